#include "files/ReadableFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

int OpenInput(const QString &path, TInputKinds kinds) {
    // O_NONBLOCK lets a pipe open without a writer; the kind is checked before any read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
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

} // namespace files
