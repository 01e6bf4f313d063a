#include "InputCheck.h"

#include "files/ReadableFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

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
    AVFormatContext *context = nullptr;
    const QByteArray path = QFile::encodeName(input);
    const int opened = avformat_open_input(&context, path.constData(), nullptr, nullptr);
    if (opened < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, text, sizeof text);
        return QStringLiteral("%1: is not a recording (%2)").arg(input, QString::fromUtf8(text));
    }
    QString message;
    const bool known = avformat_find_stream_info(context, nullptr) >= 0;
    const int video = known ? av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (!known)
        message = QStringLiteral("%1: is not a recording (its streams cannot be read)").arg(input);
    else if (video < 0)
        message = QStringLiteral("%1: has no video").arg(input);
    else
        message = QStringLiteral("%1: its video cannot be decoded (%2)")
                      .arg(input, QString::fromUtf8(avcodec_get_name(context->streams[video]->codecpar->codec_id)));
    avformat_close_input(&context);
    return message;
}

} // namespace thumbnailer
