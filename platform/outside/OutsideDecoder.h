// The base of the outside video decoder stand-ins: the stock libavcodec decoder, passing on
// only the picture types its settings ask for, at full or half size, deinterlaced or not,
// described by a VIDEOINFOHEADER2 (with the picture aspect) offered before the plain
// VIDEOINFOHEADER, or by the plain header alone.
// Settings are read when the input connects (size) and per picture (the rest), on the
// streaming thread.
#pragma once

#include "filters/VideoDecoder.h"
#include "outside/PictureShaper.h"

namespace outside {

// Picture types as bits of a decoding-quality mask.
inline constexpr ULONG kShowI = 1, kShowP = 2, kShowB = 4, kShowAll = kShowI | kShowP | kShowB;

class TOutsideDecoder : public TVideoDecoder {
public:
    explicit TOutsideDecoder(const CLSID &clsid) : TVideoDecoder(clsid) {}

protected:
    virtual ULONG PictureTypesShown() { return kShowAll; }
    virtual bool HalfSize() { return false; }
    virtual bool Deinterlace() { return false; }
    virtual bool PlainVideoInfo() { return false; }
    // True once the output is agreed, after which the picture size is fixed.
    bool OutputConnected() { return Output()->IsConnected(); }

    HRESULT GetOutputType(int index, TMediaType *type) override;
    bool KeepPicture(const AVFrame &frame) override;
    void OutputSize(int &width, int &height) override;
    const AVFrame *ShapePicture(const AVFrame *frame, int64_t time) override;

private:
    TPictureShaper FShaper;
    int FWidth = 0, FHeight = 0;
};

} // namespace outside
