// Pixel-format and size conversion with libswscale. The colour converter filter owns one
// and calls it on the streaming thread; the context is rebuilt only when the input changes.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

namespace ff {

// Bytes a destination buffer needs past the picture: libswscale's vector code writes whole
// blocks of pixels, so a row whose width is no multiple of the block runs a little past its
// end, and with bottom-up rows the first row written is the last one of the buffer.
inline constexpr int kConverterSlack = 256;

class VideoConverter {
public:
    VideoConverter() = default;
    VideoConverter(const VideoConverter &) = delete;
    VideoConverter &operator=(const VideoConverter &) = delete;

    // Converts `src` (planes and line sizes of a `width` x `height` picture in `format`)
    // into packed 32-bit BGRA rows of `dstStride` bytes. `bottomUp` writes the last line
    // first, as device-independent bitmaps store it. False when libswscale refuses.
    bool ToBgra(const uint8_t *const src[4], const int srcStride[4], int width, int height, AVPixelFormat format,
                bool fullRange, uint8_t *dst, int dstStride, bool bottomUp);
    // Converts between any two formats of the same size.
    bool Convert(const uint8_t *const src[4], const int srcStride[4], int width, int height, AVPixelFormat format,
                 bool fullRange, uint8_t *const dst[4], const int dstStride[4], AVPixelFormat dstFormat);
    // Converts and scales in one pass to a `dstWidth` x `dstHeight` picture.
    bool Scale(const uint8_t *const src[4], const int srcStride[4], int width, int height, AVPixelFormat format,
               bool fullRange, uint8_t *const dst[4], const int dstStride[4], int dstWidth, int dstHeight,
               AVPixelFormat dstFormat);

    // The colour matrix of the YUV pictures to convert (AVCOL_SPC_UNSPECIFIED: BT.601).
    void SetColourSpace(AVColorSpace colourSpace) { FColourSpace = colourSpace; }

private:
    SwsContextPtr FContext;
    AVColorSpace FColourSpace = AVCOL_SPC_UNSPECIFIED, FBuiltColourSpace = AVCOL_SPC_UNSPECIFIED;
    int FWidth = 0, FHeight = 0, FDstWidth = 0, FDstHeight = 0;
    AVPixelFormat FFormat = AV_PIX_FMT_NONE, FDstFormat = AV_PIX_FMT_NONE;
    bool FFullRange = false;
};

} // namespace ff
