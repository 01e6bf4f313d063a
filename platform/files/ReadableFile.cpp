#include "files/ReadableFile.h"

#include "base/Trace.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <unistd.h>

namespace files {

int OpenInput(const QString &path, TInputKinds kinds) {
    // O_NONBLOCK lets a pipe open without a writer; the kind is checked before any read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno; // the caller reads it
        PVR_TRACE(Files, "%s not opened: %s", qUtf8Printable(path), std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat info {};
    int refusal = 0;
    if (::fstat(fd, &info) != 0)
        refusal = errno;
    else if (S_ISDIR(info.st_mode))
        refusal = EISDIR;
    else if (!S_ISREG(info.st_mode) &&
             !(S_ISBLK(info.st_mode) && kinds == TInputKinds::RegularFilesAndBlockDevices))
        refusal = EINVAL;
    const int flags = refusal ? -1 : ::fcntl(fd, F_GETFL);
    if (!refusal && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) refusal = errno;
    if (refusal) {
        PVR_TRACE(Files, "%s refused: %s", qUtf8Printable(path),
                  refusal == EINVAL ? "not a regular file" : std::strerror(refusal));
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

bool IsOpenableInput(const QString &path, TInputKinds kinds) {
    const int fd = OpenInput(path, kinds);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

namespace {

QString LimitText(qint64 limit) {
    return limit % (1024 * 1024) == 0 ? QStringLiteral("Larger than %1 MiB").arg(limit / (1024 * 1024))
                                      : QStringLiteral("Larger than %1 bytes").arg(limit);
}

// An open descriptor of the file once every check passed, or -1 with `error` and errno.
int OpenWhole(const QString &path, qint64 limit, qint64 &size, QString &error) {
    const int fd = OpenInput(path);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int failure = errno;
        if (fd >= 0) ::close(fd);
        error = failure == EINVAL ? QStringLiteral("Not a regular file") : QString::fromLocal8Bit(std::strerror(failure));
        errno = failure;
        return -1;
    }
    if (info.st_size > limit) {
        ::close(fd);
        error = LimitText(limit);
        errno = EFBIG;
        return -1;
    }
    size = info.st_size;
    return fd;
}

} // namespace

bool ReadWholeFile(const QString &path, qint64 limit, QByteArray &bytes, QString &error) {
    qint64 size = 0;
    const int fd = OpenWhole(path, limit, size, error);
    if (fd < 0) return false;
    // One byte more than the size seen shows a file that grew past the limit since.
    QByteArray read(std::min(size, limit) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, static_cast<size_t>(read.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int failure = errno;
            ::close(fd);
            error = QString::fromLocal8Bit(std::strerror(failure));
            errno = failure;
            return false;
        }
        if (n == 0) break;
        got += n;
        if (got == read.size() && got <= limit) read.resize(std::min<qint64>(limit + 1, read.size() * 2));
    }
    ::close(fd);
    if (got > limit) {
        error = LimitText(limit);
        errno = EFBIG;
        return false;
    }
    read.truncate(got);
    bytes = std::move(read);
    return true;
}

bool CheckWholeFile(const QString &path, qint64 limit, QString &error) {
    qint64 size = 0;
    const int fd = OpenWhole(path, limit, size, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace files
