#include "PictureScaler.h"

#include "filters/ffmpeg/StreamFormat.h"
#include "filters/ffmpeg/VideoConverter.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstdlib>
#include <vector>

struct TPictureScaler::TState {
    ff::VideoConverter Converter;
    AVPixelFormat Format = AV_PIX_FMT_NONE;
    bool FullRange = false;
    int Width = 0, Height = 0;
};

TPictureScaler::TPictureScaler() : F(std::make_unique<TState>()) {}

TPictureScaler::~TPictureScaler() = default;

bool TPictureScaler::SetInputType(const TMediaType &type)
{
    const BITMAPINFOHEADER *header = type.BitmapHeader();
    AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED;
    if (type.majortype != MEDIATYPE_Video || !header ||
        !ff::ParseRawVideoSubtype(type.subtype, &F->Format, &F->FullRange, &colourSpace))
        return false;
    F->Width = header->biWidth;
    F->Height = std::abs(header->biHeight);
    F->Converter.SetColourSpace(colourSpace);
    return F->Width > 0 && F->Height > 0;
}

QImage TPictureScaler::Scale(const BYTE *data, std::size_t size, int width, int height)
{
    const int needed = av_image_get_buffer_size(F->Format, F->Width, F->Height, 1);
    if (!data || needed <= 0 || size < static_cast<std::size_t>(needed) || width <= 0 || height <= 0)
        return {};
    const uint8_t *planes[4];
    int strides[4];
    if (av_image_fill_arrays(const_cast<uint8_t **>(planes), strides, data, F->Format, F->Width, F->Height, 1) < 0)
        return {};
    // libswscale may write a little past the last row: the picture gets its slack.
    const int stride = width * 4;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(stride) * height + ff::kConverterSlack);
    uint8_t *dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {stride, 0, 0, 0};
    if (!F->Converter.Scale(planes, strides, F->Width, F->Height, F->Format, F->FullRange, dst, dstStride, width, height,
                            AV_PIX_FMT_BGRA))
        return {};
    return QImage(pixels.data(), width, height, stride, QImage::Format_RGB32).copy();
}
