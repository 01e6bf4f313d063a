// Messages a user understands for inputs that give no thumbnail: a missing file says it is
// missing, an unreadable one that it cannot be read, a file without video that it has none.
#pragma once

#include <QString>

namespace thumbnailer {

// True when `input` is a regular file this process may read; otherwise false with
// "INPUT: no such file", "INPUT: cannot be read (Permission denied)", "INPUT: is a
// folder" or "INPUT: is not a regular file" in `error`. Named pipes and devices are
// refused before anything opens them for reading, so they cannot make a run wait.
bool CheckInput(const QString &input, QString &error);

// Why a readable input gives no extraction graph: "INPUT: is not a recording (...)",
// "INPUT: has no video", or "INPUT: its video cannot be decoded (CODEC)".
QString DiagnoseUnplayable(const QString &input);

} // namespace thumbnailer
