#include "outside/PictureShaper.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace outside {

namespace {

// A frame buffer of the given shape, reused while the shape stays.
bool Prepare(AVFrame *frame, AVPixelFormat format, int width, int height) {
    if (frame->format == format && frame->width == width && frame->height == height && frame->data[0])
        return av_frame_make_writable(frame) >= 0;
    av_frame_unref(frame);
    frame->format = format;
    frame->width = width;
    frame->height = height;
    return av_frame_get_buffer(frame, 0) >= 0;
}

} // namespace

const AVFrame *TPictureShaper::Shape(const AVFrame *frame, int width, int height, bool deinterlace) {
    const AVFrame *picture = frame;
    if (deinterlace && !(picture = Blend(picture))) return nullptr;
    if (picture->width != width || picture->height != height) picture = Scale(picture, width, height);
    return picture;
}

const AVFrame *TPictureShaper::Blend(const AVFrame *frame) {
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    // Only planar 8-bit pictures, which is what MPEG video decodes to.
    if (!d || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->comp[0].depth != 8) return frame;
    if (!Prepare(FBlended.get(), static_cast<AVPixelFormat>(frame->format), frame->width, frame->height)) return nullptr;
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(frame->height, d->log2_chroma_h) : frame->height;
        const int bytes = chroma ? AV_CEIL_RSHIFT(frame->width, d->log2_chroma_w) : frame->width;
        for (int y = 0; y < rows; ++y) {
            const uint8_t *a = frame->data[plane] + y * frame->linesize[plane];
            const uint8_t *b = y + 1 < rows ? a + frame->linesize[plane] : a;
            uint8_t *out = FBlended->data[plane] + y * FBlended->linesize[plane];
            for (int x = 0; x < bytes; ++x) out[x] = static_cast<uint8_t>((a[x] + b[x] + 1) / 2);
        }
    }
    FBlended->pts = frame->pts;
    FBlended->best_effort_timestamp = frame->best_effort_timestamp;
    FBlended->pict_type = frame->pict_type;
    return FBlended.get();
}

const AVFrame *TPictureShaper::Scale(const AVFrame *frame, int width, int height) {
    const AVPixelFormat format = static_cast<AVPixelFormat>(frame->format);
    if (!FScaler || FFromWidth != frame->width || FFromHeight != frame->height || FToWidth != width ||
        FToHeight != height || FFormat != format) {
        FScaler.reset(sws_getContext(frame->width, frame->height, format, width, height, format, SWS_AREA, nullptr,
                                     nullptr, nullptr));
        FFromWidth = frame->width;
        FFromHeight = frame->height;
        FToWidth = width;
        FToHeight = height;
        FFormat = format;
    }
    if (!FScaler || !Prepare(FScaled.get(), format, width, height)) return nullptr;
    if (sws_scale(FScaler.get(), frame->data, frame->linesize, 0, frame->height, FScaled->data, FScaled->linesize) <= 0)
        return nullptr;
    FScaled->pts = frame->pts;
    FScaled->best_effort_timestamp = frame->best_effort_timestamp;
    FScaled->pict_type = frame->pict_type;
    return FScaled.get();
}

} // namespace outside
