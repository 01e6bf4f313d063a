#include "InputCheck.h"

#include "files/ReadableFile.h"
#include "filters/MediaProbe.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace thumbnailer {

bool CheckInput(const QString &input, QString &error)
{
    const int fd = files::OpenInput(input);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    switch (errno) {
    case ENOENT:
        error = QStringLiteral("%1: no such file").arg(input);
        break;
    case EISDIR:
        error = QStringLiteral("%1: is a folder").arg(input);
        break;
    case EINVAL:
        error = QStringLiteral("%1: is not a regular file").arg(input);
        break;
    default:
        error = QStringLiteral("%1: cannot be read (%2)").arg(input, QString::fromLocal8Bit(std::strerror(errno)));
        break;
    }
    return false;
}

QString DiagnoseUnplayable(const QString &input)
{
    const TMediaProbe probe = ProbeMedia(QFile::encodeName(input).toStdString());
    if (!probe.OpenError.empty())
        return QStringLiteral("%1: is not a recording (%2)").arg(input, QString::fromStdString(probe.OpenError));
    if (!probe.StreamsKnown)
        return QStringLiteral("%1: is not a recording (its streams cannot be read)").arg(input);
    if (probe.VideoCodec.empty())
        return QStringLiteral("%1: has no video").arg(input);
    return QStringLiteral("%1: its video cannot be decoded (%2)").arg(input, QString::fromStdString(probe.VideoCodec));
}

} // namespace thumbnailer
