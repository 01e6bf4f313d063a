#include "Thumbnailer.h"

#include "FilmStrip.h"
#include "InputCheck.h"

#include "keyframes/ThreadSafeGraph.h"

#include "dshow/MediaType.h"
#include "files/SafeWrite.h"
#include "vcl/SysUtils.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace thumbnailer {

namespace {

struct TProbe {
    LONGLONG Duration = 0; // media time
    int Width = 0, Height = 0;
};

// Reads what a built extraction graph tells: the duration and the grabbed frame's size.
bool Probe(TThreadSafeGraph &graph, TProbe &probe)
{
    IGraphBuilder *builder = graph.GraphBuilder();
    if (!builder)
        return false;
    if (ComPtr<IMediaSeeking> seeking = ComPtr<IGraphBuilder>(builder).As<IMediaSeeking>())
        seeking->GetDuration(&probe.Duration);
    ComPtr<IBaseFilter> grabberFilter;
    if (FAILED(builder->FindFilterByName(u"Sample Grabber", &grabberFilter)))
        return false;
    ComPtr<ISampleGrabber> grabber = grabberFilter.As<ISampleGrabber>();
    AM_MEDIA_TYPE type{};
    if (!grabber || FAILED(grabber->GetConnectedMediaType(&type)))
        return false;
    const TMediaType owned(type);
    FreeMediaType(type);
    if (const BITMAPINFOHEADER *header = owned.BitmapHeader()) {
        probe.Width = header->biWidth;
        probe.Height = std::abs(header->biHeight);
    }
    return probe.Width > 0 && probe.Height > 0;
}

TTimeFormat TimeFormatOf(TPositionUnit unit)
{
    switch (unit) {
    case TPositionUnit::Milliseconds:
        return tfMilliSec;
    case TPositionUnit::Frames:
        return tfFrames;
    case TPositionUnit::Percent:
        break;
    }
    return tfMediaTime;
}

} // namespace

void ThumbnailSize(const TOptions &options, int frameWidth, int frameHeight, int &width, int &height)
{
    if (options.ExactWidth > 0) {
        width = options.ExactWidth;
        height = options.ExactHeight;
    } else if (options.BoxSize == 0) {
        width = frameWidth;
        height = frameHeight;
    } else {
        const double scale = double(options.BoxSize) / std::max(frameWidth, frameHeight);
        width = int(std::lround(frameWidth * scale));
        height = int(std::lround(frameHeight * scale));
    }
    width = std::clamp(width, 16, 1920);
    height = std::clamp(height, 16, 1080);
}

TThumbnailMaker::TThumbnailMaker(const TOptions &options) : FOptions(options)
{
    // Graphs are built in the time format they seek in.
    FPuller.SetTimeFormat(TimeFormatOf(options.Unit));
}

bool TThumbnailMaker::Make(const QString &input, QImage &picture, QString &error)
{
    // A graph that cannot be set up (no semaphore, no COM) fails this input alone.
    try {
        return MakeOrThrow(input, picture, error);
    } catch (const vcl::Exception &e) {
        error = QStringLiteral("%1: %2").arg(input, e.Message());
    } catch (const std::exception &e) {
        error = QStringLiteral("%1: %2").arg(input, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TThumbnailMaker::MakeOrThrow(const QString &input, QImage &picture, QString &error)
{
    if (!CheckInput(input, error))
        return false;
    // The decoder's pictures go straight to the thumbnail's size, one scaling step.
    TThreadSafeGraph graph(&FPuller, input, FPuller.IndexNameFor(input), FPuller.MpegCodecSet(), TGrabFormat::Decoded);
    graph.SetStopOnNewFrame(true);
    graph.SetCopyDelayMs(0); // each picture comes from a graph of its own
    TProbe probe;
    if (!Probe(graph, probe)) {
        error = DiagnoseUnplayable(input);
        return false;
    }
    int width, height;
    ThumbnailSize(FOptions, probe.Width, probe.Height, width, height);

    qint64 position = qint64(FOptions.Position);
    if (FOptions.Unit == TPositionUnit::Percent) {
        // Half a second before the end at most, so 100% still finds a frame.
        const LONGLONG last = std::max<LONGLONG>(0, probe.Duration - 5000000);
        position = std::min<LONGLONG>(last, LONGLONG(double(probe.Duration) * FOptions.Position / 100));
    }

    if (!graph.GetPicture(position, width, height, picture)) {
        error = QStringLiteral("%1: no frame at that position").arg(input);
        return false;
    }
    if (FOptions.FilmStrip)
        DrawFilmStrip(picture);
    return true;
}

bool WritePicture(const QImage &picture, const QString &path, const TOptions &options, const TPictureText &text,
                  QString &error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = options.Format == "jpeg";
    QImageWriter writer(&buffer, jpeg ? "JPEG" : "PNG");
    if (jpeg)
        writer.setQuality(options.Quality * 10);
    // Text set on the picture reaches the PNG chunks as it is; the writer's own text would
    // split keys at their colons ("Thumb::URI").
    QImage withText = picture;
    for (const auto &[key, value] : text)
        withText.setText(key, value);
    QString reason;
    if (!writer.write(withText))
        reason = writer.errorString();
    else if (files::ReplaceFile(path, bytes, reason))
        return true;
    error = QStringLiteral("%1: could not be written (%2)").arg(path, reason);
    return false;
}

bool MakeThumbnail(const TOptions &options, QString &error)
{
    TThumbnailMaker maker(options);
    QImage picture;
    return maker.Make(options.Inputs.value(0), picture, error) && WritePicture(picture, options.Output, options, {}, error);
}

} // namespace thumbnailer
