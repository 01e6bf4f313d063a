// The stock video decoder: compressed pictures from the splitter in, raw pictures in the
// decoder's own pixel format out (the colour converter makes RGB from them). Runs on the
// splitter's delivery thread. After a seek it waits for a key frame and drops every
// picture before the segment start, which makes grabs frame-accurate.
#pragma once

#include "dshow/TransformFilter.h"
#include "ffmpeg/Decoder.h"
#include "ffmpeg/VideoConverter.h"

PVR_DEFINE_GUID(CLSID_StockVideoDecoder, "{F4332727-06A5-42CB-90D3-74C110A89C77}");

class TVideoDecoder final : public TTransformFilter {
public:
    TVideoDecoder();

protected:
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT OnInputConnected(const TMediaType &type) override;
    void OnInputDisconnected() override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    void EndFlush() override;
    void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    HRESULT DeliverFrames(); // drains what the decoder has ready
    HRESULT DeliverFrame(const AVFrame *frame);

    ff::Decoder FDecoder;
    ff::VideoConverter FConverter; // only for pictures that change format mid-stream
    ff::FramePtr FFrame = ff::MakeFrame();
    AVPixelFormat FFormat = AV_PIX_FMT_NONE;
    bool FFullRange = false;
    int FWidth = 0, FHeight = 0;
    AVRational FFrameRate{0, 1};
    int64_t FFrameDuration = 400000;
    int64_t FLastTime = AV_NOPTS_VALUE;
    bool FWaitForKey = true;
};
