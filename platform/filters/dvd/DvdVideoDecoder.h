// The MPEG-2 video decoder of the DVD graph: the stock video decoder with a second input
// for the navigator's subpicture stream. Subpicture units and the control records between
// them (colour table, shown or not, the highlighted button) arrive on that pin's streaming
// thread; each picture leaving the decoder gets the subpicture due at its time and the
// button highlight blended in. When the highlight changes during a still, the last picture
// goes out again with the new highlight. An empty sample on the video input is a drain:
// the pictures the decoder holds come out (a still or a jump follows).
#pragma once

#include "Subpicture.h"

#include "filters/VideoDecoder.h"

#include <deque>
#include <memory>
#include <mutex>

PVR_DEFINE_GUID(CLSID_DvdVideoDecoder, "{6F3C2E4B-8D5A-4B1E-9C73-0E5A2D91B6C8}");

namespace dvd {

class TDvdVideoDecoder final : public TVideoDecoder {
public:
    TDvdVideoDecoder();

    int PinCount() override { return 3; }
    TBasePin *Pin(int index) override;

protected:
    ~TDvdVideoDecoder() override;
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override { return ShapedOutputType(index, type); }
    HRESULT Receive(IMediaSample *sample) override;
    void EndFlush() override;
    const AVFrame *ShapePicture(const AVFrame *frame, int64_t time) override;

private:
    class TSubpictureInput;
    friend class TSubpictureInput;

    void ReceiveSubpicture(IMediaSample *sample) EXCLUDES(FSubLock, FDeliverLock); // on the subpicture pin's thread
    void FlushSubpictures() EXCLUDES(FSubLock);
    const TSubpicture *Due(REFERENCE_TIME time) REQUIRES(FSubLock);

    std::unique_ptr<TSubpictureInput> FSubpictureInput;
    TMutex FDeliverLock; // one picture at a time goes downstream
    TMutex FSubLock ACQUIRED_AFTER(FDeliverLock); // the subpictures and the control
    std::deque<TSubpicture> FSubpictures GUARDED_BY(FSubLock);
    TSubpictureControl FControl GUARDED_BY(FSubLock);
    ff::FramePtr FLast GUARDED_BY(FSubLock) = ff::MakeFrame(); // the last picture as decoded, for a repaint
    ff::FramePtr FBlended = ff::MakeFrame(); // the picture handed out with its overlay
};

} // namespace dvd
