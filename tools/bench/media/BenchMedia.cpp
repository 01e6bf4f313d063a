#include "BenchMedia.h"

#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace bench {

bool RunQuietly(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList MakeRecordings(const QString &folder, int firstSeconds)
{
    QDir().mkpath(folder);
    QStringList files;
    struct TContainer {
        const char *Ext;
        QStringList Codec;
    } containers[] = {
        {"mpg", {"-c:v", "mpeg2video", "-g", "12", "-b:v", "6M", "-c:a", "mp2", "-f", "vob"}},
        {"ts", {"-c:v", "mpeg2video", "-g", "12", "-b:v", "6M", "-c:a", "mp2", "-f", "mpegts"}},
        {"mp4", {"-c:v", "libx264", "-preset", "veryfast", "-g", "48", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"mkv", {"-c:v", "libx264", "-preset", "veryfast", "-g", "48", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
    };
    for (const char *size : {"720x576", "1920x1080"}) {
        for (const TContainer &c : containers) {
            for (int variant = 0; variant < 3; ++variant) {
                const int seconds = firstSeconds + variant;
                const QString file = QStringLiteral("%1/rec_%2_%3_%4.%5").arg(folder, size, c.Ext).arg(variant).arg(c.Ext);
                files << file;
                if (QFile::exists(file))
                    continue;
                std::printf("making %s\n", qPrintable(QFileInfo(file).fileName()));
                std::fflush(stdout);
                QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds), "-f",
                                 "lavfi", "-i", QStringLiteral("sine=f=%1:d=%2").arg(440 + 110 * variant).arg(seconds)};
                args << c.Codec << file + ".part." + c.Ext;
                if (!RunQuietly("ffmpeg", args) || !QFile::rename(file + ".part." + c.Ext, file))
                    return {};
            }
        }
    }
    return files;
}

QString KindOf(const QString &recording) { return QFileInfo(recording).completeBaseName().section(u'_', 1, 1) + u'_' + QFileInfo(recording).suffix(); }

namespace {

// Frames first..last of `file` as FFmpeg decodes them through the filter chain `filter`.
QList<QImage> DecodedFrames(const QString &file, int first, int last, const QString &filter)
{
    QTemporaryDir dir;
    QString chain = QStringLiteral("select=between(n\\,%1\\,%2)").arg(first).arg(last);
    if (!filter.isEmpty())
        chain += u',' + filter;
    QList<QImage> frames;
    if (!RunQuietly("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", file, "-vf", chain, "-vsync", "passthrough",
                               "-frames:v", QString::number(last - first + 1), dir.filePath("ref%03d.png")}))
        return frames;
    for (int i = 0; i <= last - first; ++i)
        frames << QImage(dir.filePath(QStringLiteral("ref%1.png").arg(i + 1, 3, 10, QChar(u'0'))))
                      .convertToFormat(QImage::Format_RGB32);
    return frames;
}

} // namespace

QList<QImage> ReferenceFrames(const QString &file, int first, int last, int width, int height, const QString &filter)
{
    QList<QImage> frames;
    for (const QImage &decoded : DecodedFrames(file, first, last, filter)) {
        if (decoded.isNull()) {
            frames << QImage();
            continue;
        }
        vcl::TBitmap frame;
        frame.SetImage(decoded);
        vcl::TBitmap thumb;
        thumb.SetSize(width, height);
        thumb.Canvas()->StretchDraw(vcl::TRect{0, 0, width, height}, &frame);
        frames << thumb.Image().convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

QList<QImage> ScaledReferenceFrames(const QString &file, int first, int last, int width, int height)
{
    return DecodedFrames(file, first, last, QStringLiteral("scale=%1:%2:flags=bicubic").arg(width).arg(height));
}

double MeanDifference(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 4; ++i)
            if (i % 4 != 3)
                total += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return total / (x.width() * x.height() * 3.0);
}

} // namespace bench
