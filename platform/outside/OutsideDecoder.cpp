#include "outside/OutsideDecoder.h"

#include <numeric>

namespace outside {

namespace {

// The picture aspect is the picture's shape on the display: its size times the shape of
// one pixel, so an anamorphic 720 x 576 recording reads 16:9, not 5:4.
TMediaType WithVideoInfo2(const TMediaType &plain, AVRational sampleAspect) {
    const VIDEOINFOHEADER *info = plain.FormatAs<VIDEOINFOHEADER>();
    TMediaType type = plain;
    type.formattype = FORMAT_VideoInfo2;
    VIDEOINFOHEADER2 info2{};
    if (info) {
        info2.rcSource = info->rcSource;
        info2.rcTarget = info->rcTarget;
        info2.dwBitRate = info->dwBitRate;
        info2.dwBitErrorRate = info->dwBitErrorRate;
        info2.AvgTimePerFrame = info->AvgTimePerFrame;
        info2.bmiHeader = info->bmiHeader;
        const bool shaped = sampleAspect.num > 0 && sampleAspect.den > 0;
        const int64_t width = int64_t(info->bmiHeader.biWidth) * (shaped ? sampleAspect.num : 1);
        const int64_t height = int64_t(std::abs(info->bmiHeader.biHeight)) * (shaped ? sampleAspect.den : 1);
        const int64_t divisor = std::max<int64_t>(1, std::gcd(width, height));
        info2.dwPictAspectRatioX = static_cast<DWORD>(width / divisor);
        info2.dwPictAspectRatioY = static_cast<DWORD>(height / divisor);
    }
    type.SetFormat(&info2, sizeof info2);
    return type;
}

} // namespace

HRESULT TOutsideDecoder::GetOutputType(int index, TMediaType *type) {
    if (PlainVideoInfo() || index > 0) return TVideoDecoder::GetOutputType(PlainVideoInfo() ? index : index - 1, type);
    TMediaType plain;
    const HRESULT hr = TVideoDecoder::GetOutputType(0, &plain);
    if (hr == S_OK) *type = WithVideoInfo2(plain, SampleAspect());
    return hr;
}

bool TOutsideDecoder::KeepPicture(const AVFrame &frame) {
    const ULONG shown = PictureTypesShown();
    switch (frame.pict_type) {
    case AV_PICTURE_TYPE_I: return shown & kShowI;
    case AV_PICTURE_TYPE_P: return shown & kShowP;
    case AV_PICTURE_TYPE_B: return shown & kShowB;
    default: return true;
    }
}

void TOutsideDecoder::OutputSize(int &width, int &height) {
    if (HalfSize()) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    FWidth = width;
    FHeight = height;
}

const AVFrame *TOutsideDecoder::ShapePicture(const AVFrame *frame, int64_t) {
    return FShaper.Shape(frame, FWidth, FHeight, Deinterlace());
}

} // namespace outside
