#include "filters/ffmpeg/VideoConverter.h"

namespace ff {

namespace {

// The "J" formats are full-range aliases that libswscale wants expressed as a range flag.
AVPixelFormat PlainFormat(AVPixelFormat format, bool *fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: *fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

} // namespace

bool VideoConverter::Convert(const uint8_t *const src[4], const int srcStride[4], int width, int height,
                             AVPixelFormat format, bool fullRange, uint8_t *const dst[4], const int dstStride[4],
                             AVPixelFormat dstFormat)
{
    return Scale(src, srcStride, width, height, format, fullRange, dst, dstStride, width, height, dstFormat);
}

bool VideoConverter::Scale(const uint8_t *const src[4], const int srcStride[4], int width, int height,
                           AVPixelFormat format, bool fullRange, uint8_t *const dst[4], const int dstStride[4],
                           int dstWidth, int dstHeight, AVPixelFormat dstFormat)
{
    if (width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    if (!FContext || width != FWidth || height != FHeight || format != FFormat || fullRange != FFullRange ||
        dstFormat != FDstFormat || dstWidth != FDstWidth || dstHeight != FDstHeight ||
        FColourSpace != FBuiltColourSpace) {
        bool range = fullRange;
        const AVPixelFormat plain = PlainFormat(format, &range);
        // Same flags as FFmpeg's own command-line scaler, so frames match its decode exactly.
        SwsContext *context = sws_getContext(width, height, plain, dstWidth, dstHeight, dstFormat, SWS_BICUBIC,
                                             nullptr, nullptr, nullptr);
        if (!context)
            return false;
        // The matrix the stream names (libswscale's table is indexed by AVColorSpace);
        // BT.601 when it names none.
        const int *coefficients = sws_getCoefficients(FColourSpace);
        sws_setColorspaceDetails(context, coefficients, range ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        FContext.reset(context);
        FWidth = width;
        FHeight = height;
        FFormat = format;
        FFullRange = fullRange;
        FDstFormat = dstFormat;
        FDstWidth = dstWidth;
        FDstHeight = dstHeight;
        FBuiltColourSpace = FColourSpace;
    }
    return sws_scale(FContext.get(), src, srcStride, 0, height, dst, dstStride) == dstHeight;
}

bool VideoConverter::ToBgra(const uint8_t *const src[4], const int srcStride[4], int width, int height,
                            AVPixelFormat format, bool fullRange, uint8_t *dst, int dstStride, bool bottomUp)
{
    uint8_t *dstPlanes[4] = {dst, nullptr, nullptr, nullptr};
    int dstStrides[4] = {dstStride, 0, 0, 0};
    if (bottomUp) {
        dstPlanes[0] = dst + static_cast<ptrdiff_t>(height - 1) * dstStride;
        dstStrides[0] = -dstStride;
    }
    return Convert(src, srcStride, width, height, format, fullRange, dstPlanes, dstStrides, AV_PIX_FMT_BGRA);
}

} // namespace ff
