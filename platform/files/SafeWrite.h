// Replacing a file's contents so that a failed write never costs the old contents: the new
// bytes go to a temporary file beside the target, every write, the flush to disk and the
// close are checked, and only then does the temporary file take the target's name. A full
// disk, a file-size limit or a vanished folder therefore leave the old file as it was.
//
// The temporary file is created exclusively and never through a link (O_EXCL, O_NOFOLLOW).
// A symbolic link at the target is replaced by the new file, never written through, so a
// link left where a kept file goes cannot send its bytes elsewhere.
//
// A target that exists and is not a regular file (a character device such as /dev/null or
// /dev/full, a named pipe) is written in place instead, since renaming over it would
// replace the device node itself; its writes and close are checked the same way, and a
// pipe without a reader fails at once rather than waiting for one.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace files {

// True when all of `bytes` reached `path`; otherwise false with a one-line reason
// ("No space left on device", ...) in `error`, and the old file untouched.
bool ReplaceFile(const QString &path, QByteArrayView bytes, QString &error);

} // namespace files
