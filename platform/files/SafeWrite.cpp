#include "files/SafeWrite.h"

#include "base/Trace.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes everything or reports the first failure in errno.
bool WriteAll(int fd, QByteArrayView bytes) {
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool WriteInPlace(const QByteArray &path, QByteArrayView bytes, QString &error) {
    // O_NONBLOCK makes opening a pipe without a reader fail (ENXIO) instead of waiting.
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = CloseChecked(fd);
    if (!written || !closed) {
        error = SystemError(written ? errno : writeErrno);
        return false;
    }
    return true;
}

// A name beside the target that no other writer uses.
QByteArray TemporaryName(const QByteArray &target) {
    static std::atomic<unsigned> counter{0};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.first(slash + 1);
    const QByteArray name = target.sliced(slash + 1);
    return folder + '.' + name + '.' + QByteArray::number(::getpid()) + '.' +
           QByteArray::number(counter.fetch_add(1)) + ".part";
}

bool WriteBeside(const QByteArray &target, const struct stat *old, QByteArrayView bytes, QString &error) {
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        // Made anew, never opened through a link someone left at the name.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    if (old) (void)::fchmod(fd, old->st_mode & 07777); // the replacement keeps the old permissions
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int failure = errno;
    if (!CloseChecked(fd) && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        error = SystemError(failure);
    }
    return ok;
}

bool Replace(const QString &path, QByteArrayView bytes, QString &error) {
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    if (::lstat(target.constData(), &old) == 0) {
        // A link is replaced by the new file; what it named is never written.
        if (S_ISLNK(old.st_mode)) return WriteBeside(target, nullptr, bytes, error);
        if (S_ISDIR(old.st_mode)) {
            error = SystemError(EISDIR);
            return false;
        }
        if (!S_ISREG(old.st_mode)) return WriteInPlace(target, bytes, error);
        return WriteBeside(target, &old, bytes, error);
    }
    return WriteBeside(target, nullptr, bytes, error);
}

} // namespace

bool ReplaceFile(const QString &path, QByteArrayView bytes, QString &error) {
    const bool replaced = Replace(path, bytes, error);
    PVR_TRACE(Files, "%s: %s%s", qUtf8Printable(path), replaced ? "written" : "not written: ",
              replaced ? "" : qUtf8Printable(error));
    return replaced;
}

} // namespace files
