#include "FrameScaler.h"

#include "filters/ffmpeg/StreamFormat.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

bool Describe(const TMediaType &type, AVPixelFormat *format, bool *fullRange, bool *bottomUp, QSize *size,
              AVColorSpace *colourSpace = nullptr)
{
    const BITMAPINFOHEADER *header = type.BitmapHeader();
    if (type.majortype != MEDIATYPE_Video || !header)
        return false;
    if (type.subtype == MEDIASUBTYPE_RGB32) {
        *format = AV_PIX_FMT_BGRA;
        *fullRange = true;
        *bottomUp = header->biHeight > 0;
    } else if (ff::ParseRawVideoSubtype(type.subtype, format, fullRange, colourSpace)) {
        *bottomUp = false;
    } else {
        return false;
    }
    const LONG width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !sws_isSupportedInput(*format))
        return false;
    *size = QSize(width, height);
    return true;
}

} // namespace

bool TFrameScaler::Accepts(const TMediaType &type, QSize *size)
{
    AVPixelFormat format;
    bool fullRange, bottomUp;
    return Describe(type, &format, &fullRange, &bottomUp, size);
}

bool TFrameScaler::SetInput(const TMediaType &type)
{
    QSize size;
    FColourSpace = AVCOL_SPC_UNSPECIFIED;
    if (!Describe(type, &FFormat, &FFullRange, &FBottomUp, &size, &FColourSpace))
        return false;
    FWidth = size.width();
    FHeight = size.height();
    FContext.reset();
    return true;
}

QImage &TFrameScaler::FreeImage(QSize size)
{
    for (QImage &image : FImages)
        if (image.size() == size && image.isDetached())
            return image;
    // None free at this size: replace one that is free, or else the first (whoever holds
    // it keeps its own copy).
    QImage *slot = &FImages[0];
    for (QImage &image : FImages)
        if (image.isNull() || image.isDetached()) {
            slot = &image;
            break;
        }
    *slot = QImage(size, QImage::Format_RGB32);
    return *slot;
}

QImage TFrameScaler::Scale(const BYTE *data, long length, const QRect &source, QSize target)
{
    const QRect whole(0, 0, FWidth, FHeight);
    const QRect part = source.intersected(whole);
    if (part.isEmpty() || target.isEmpty() || length < av_image_get_buffer_size(FFormat, FWidth, FHeight, 1))
        return {};
    uint8_t *planes[4];
    int strides[4];
    if (av_image_fill_arrays(planes, strides, data, FFormat, FWidth, FHeight, 1) < 0)
        return {};
    if (FBottomUp) {
        planes[0] += static_cast<ptrdiff_t>(strides[0]) * (FHeight - 1);
        strides[0] = -strides[0];
    }
    // Crop by moving the plane pointers; chroma planes move by their subsampled share
    // (the line size of `left` pixels already counts a plane's subsampling).
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(FFormat);
    for (int i = 0; i < 4 && planes[i]; ++i) {
        const bool chroma = (i == 1 || i == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
        const int y = chroma ? part.top() >> desc->log2_chroma_h : part.top();
        const int bytes = part.left() > 0 ? av_image_get_linesize(FFormat, part.left(), i) : 0;
        planes[i] += static_cast<ptrdiff_t>(strides[i]) * y + (bytes > 0 ? bytes : 0);
    }
    const int flags = part.size() == target ? SWS_POINT : SWS_FAST_BILINEAR;
    SwsContext *const before = FContext.get();
    FContext.reset(sws_getCachedContext(FContext.release(), part.width(), part.height(), FFormat, target.width(),
                                        target.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
    if (!FContext)
        return {};
    // Setting the colour details rebuilds the conversion tables: only for a new context.
    if (FContext.get() != before) {
        const int *coefficients = sws_getCoefficients(FColourSpace);
        sws_setColorspaceDetails(FContext.get(), coefficients, FFullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    QImage &image = FreeImage(target);
    if (image.isNull())
        return {};
    uint8_t *out[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int outStrides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(FContext.get(), planes, strides, 0, part.height(), out, outStrides) <= 0)
        return {};
    return image;
}
