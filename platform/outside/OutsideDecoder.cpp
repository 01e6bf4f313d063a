#include "outside/OutsideDecoder.h"

namespace outside {

HRESULT TOutsideDecoder::GetOutputType(int index, TMediaType *type) {
    return PlainVideoInfo() ? TVideoDecoder::GetOutputType(index, type) : ShapedOutputType(index, type);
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
