// Opening inputs without the risk of blocking: a named pipe, a terminal or a socket named
// like a recording or an index would make a plain open or read wait until someone writes
// to it. Inputs are regular files; disc readers may also accept block devices.
#pragma once

#include <QString>

namespace files {

enum class TInputKinds { RegularFiles, RegularFilesAndBlockDevices };

// A read-only descriptor (close-on-exec, blocking reads) of `path`, or -1 with errno set:
// ENOENT for a missing file, EISDIR for a folder, EINVAL for any other kind of file that
// `kinds` does not allow, and whatever open reports otherwise.
int OpenInput(const QString &path, TInputKinds kinds = TInputKinds::RegularFiles);

// True when `path` names a file OpenInput would open; the descriptor is not kept.
bool IsOpenableInput(const QString &path, TInputKinds kinds = TInputKinds::RegularFiles);

} // namespace files
