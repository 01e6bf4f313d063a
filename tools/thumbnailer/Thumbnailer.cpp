#include "Thumbnailer.h"

#include "FilmStrip.h"

#include "keyframes/ThreadSafeGraph.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include "dshow/MediaType.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

namespace thumbnailer {

namespace {

struct TProbe {
    LONGLONG Duration = 0; // media time
    int Width = 0, Height = 0;
};

// Builds the puller's extraction graph for the file (the grab then reuses it) and reads
// what it tells.
bool Probe(TVxFolderKeyframePuller &puller, const QString &file, TProbe &probe)
{
    TThreadSafeGraph *graph = puller.GraphFor(file);
    if (!graph)
        return false;
    IGraphBuilder *builder = graph->GraphBuilder();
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

bool MakeThumbnail(const TOptions &options, QString &error)
{
    TVxFolderKeyframePuller puller(nullptr);
    // The graph is built in the time format it seeks in, so that comes first.
    puller.SetTimeFormat(TimeFormatOf(options.Unit));
    TProbe probe;
    if (!Probe(puller, options.Input, probe)) {
        error = QStringLiteral("%1: no video this program can decode").arg(options.Input);
        return false;
    }
    int width, height;
    ThumbnailSize(options, probe.Width, probe.Height, width, height);
    puller.SetWidth(std::uint32_t(width));
    puller.SetHeight(std::uint32_t(height));

    qint64 position = qint64(options.Position);
    if (options.Unit == TPositionUnit::Percent) {
        // Half a second before the end at most, so 100% still finds a frame.
        const LONGLONG last = std::max<LONGLONG>(0, probe.Duration - 5000000);
        position = std::min<LONGLONG>(last, LONGLONG(double(probe.Duration) * options.Position / 100));
    }

    vcl::TBitmap *bitmap = nullptr;
    const bool grabbed = puller.GetKeyFrame(options.Input, position, bitmap);
    std::unique_ptr<vcl::TBitmap> owned(bitmap);
    if (!grabbed || !bitmap) {
        error = QStringLiteral("%1: no frame at that position").arg(options.Input);
        return false;
    }
    QImage picture = bitmap->Image().convertToFormat(QImage::Format_RGB32);
    if (options.FilmStrip)
        DrawFilmStrip(picture);
    const bool jpeg = options.Format == "jpeg";
    if (!picture.save(options.Output, jpeg ? "JPEG" : "PNG", jpeg ? options.Quality * 10 : -1)) {
        error = QStringLiteral("%1: could not be written").arg(options.Output);
        return false;
    }
    return true;
}

} // namespace thumbnailer
