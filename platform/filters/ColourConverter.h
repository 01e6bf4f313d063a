// The stock colour converter: raw pictures of any decoder pixel format in, RGB32 out
// (bottom-up rows, as device-independent bitmaps keep them). Inserted by the graph when a
// decoder's output must meet a filter that wants RGB. Runs on the upstream streaming thread.
#pragma once

#include "dshow/TransformFilter.h"
#include "filters/ffmpeg/VideoConverter.h"

PVR_DEFINE_GUID(CLSID_StockColourConverter, "{86343E43-C8CF-4875-AC8B-80ADB54C69D4}");

class TColourConverter final : public TTransformFilter {
public:
    TColourConverter();

protected:
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT OnInputConnected(const TMediaType &type) override;
    HRESULT Receive(IMediaSample *sample) override;

private:
    ff::VideoConverter FConverter;
    AVPixelFormat FFormat = AV_PIX_FMT_NONE;
    bool FFullRange = false;
    int FWidth = 0, FHeight = 0;
    REFERENCE_TIME FFrameDuration = 0;
};
