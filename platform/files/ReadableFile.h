// Opening inputs without the risk of blocking: a named pipe, a terminal or a socket named
// like a recording or an index would make a plain open or read wait until someone writes
// to it. Inputs are regular files; disc readers may also accept block devices.
#pragma once

#include <QByteArray>
#include <QString>

namespace files {

enum class TInputKinds { RegularFiles, RegularFilesAndBlockDevices };

// A read-only descriptor (close-on-exec, blocking reads) of `path`, or -1 with errno set:
// ENOENT for a missing file, EISDIR for a folder, EINVAL for any other kind of file that
// `kinds` does not allow, and whatever open reports otherwise.
int OpenInput(const QString &path, TInputKinds kinds = TInputKinds::RegularFiles);

// True when `path` names a file OpenInput would open; the descriptor is not kept.
bool IsOpenableInput(const QString &path, TInputKinds kinds = TInputKinds::RegularFiles);

// The most the programs read of a file they keep (settings, bookmarks, the sites file):
// anything larger is not theirs, and reading it whole would cost its size in memory.
inline constexpr qint64 kKeptFileLimit = 16 * 1024 * 1024;

// Reads all of the regular file `path`, opened without blocking, when it holds at most
// `limit` bytes. Otherwise false with a one-line reason in `error` ("Not a regular file",
// "Larger than 16 MiB", or the system's own, such as "No such file or directory") and
// errno set (ENOENT for a missing file, EFBIG for one too large); nothing larger than the
// limit is read.
bool ReadWholeFile(const QString &path, qint64 limit, QByteArray &bytes, QString &error);
// The same checks without the read, for readers that open the file themselves.
bool CheckWholeFile(const QString &path, qint64 limit, QString &error);

} // namespace files
