// The stock video decoder: compressed pictures from the splitter in, raw pictures in the
// decoder's own pixel format out (the colour converter makes RGB from them). Runs on the
// splitter's delivery thread. After a seek it waits for a key frame and drops every
// picture before the segment start, which makes grabs frame-accurate.
#pragma once

#include "dshow/PropertyPages.h"
#include "dshow/TransformFilter.h"
#include "filters/ffmpeg/Decoder.h"
#include "filters/ffmpeg/VideoConverter.h"

PVR_DEFINE_GUID(CLSID_StockVideoDecoder, "{F4332727-06A5-42CB-90D3-74C110A89C77}");

// How the video decoders of this process use threads, chosen before graphs are built.
// Playback wants throughput: frame threads on every processor. A program that decodes a
// few pictures to keep one (a thumbnail) wants one thread: frame threads would decode
// pictures past the one it keeps and hold a full-size picture each, and slice threads
// gain nothing measurable on a handful of pictures. Programs that make many thumbnails
// at once run one decoder per worker instead.
enum class TVideoThreading { Playback, SinglePicture };
void SetVideoThreading(TVideoThreading threading);

// The decoder threads for a stream: how many, and whether they decode whole pictures side
// by side (frame threads) or share the slices of one.
struct TDecoderThreads {
    int Count = 1;
    bool Frames = false;
};
TDecoderThreads DecoderThreads(const AVCodecParameters &parameters, bool playback);

class TVideoDecoder : public TTransformFilter, public ISpecifyPropertyPages {
public:
    TVideoDecoder();
    PVR_FORWARD_UNKNOWN(TTransformFilter)

    // The format page: what each pin is connected with.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // Decoders built on this one (the outside decoder stand-ins) name their own class and
    // shape what is passed on through the hooks below.
    explicit TVideoDecoder(const CLSID &clsid);
    // Whether a decoded picture is passed on.
    virtual bool KeepPicture(const AVFrame &) { return true; }
    // The size of the pictures passed on, given the decoded size; asked when the input connects.
    virtual void OutputSize(int &, int &) {}
    // A picture of the output size in the decoded pixel format to pass on in place of
    // `frame`, or nullptr to drop it; valid until the next call. `time` is the time the
    // picture goes out with: its own, or for a picture without one, the time after the last.
    virtual const AVFrame *ShapePicture(const AVFrame *frame, int64_t /*time*/) { return frame; }

    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT OnInputConnected(const TMediaType &type) override;
    void OnInputDisconnected() override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    void EndFlush() override;
    void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // The shape of one decoded pixel as the stream states it ({0, 1} when it does not).
    AVRational SampleAspect() const { return FSampleAspect; }
    // The output types with the picture's shape on the display: first a VIDEOINFOHEADER2
    // whose picture aspect is the size times the pixel shape (an anamorphic 720 x 576
    // stream reads 16:9, not 5:4), then the plain type for downstream filters without it.
    HRESULT ShapedOutputType(int index, TMediaType *type);
    // Hands out every picture the decoder still holds, as before a still picture or a jump.
    HRESULT Drain();
    // Passes one decoded picture on (through ShapePicture), stamped with its own time; a
    // repaint goes without times, for the renderer to show at once instead of dropping it
    // as late (the clock runs on through a still picture).
    HRESULT DeliverFrame(const AVFrame *frame, bool repaint = false);

private:
    HRESULT DeliverFrames(); // drains what the decoder has ready

    ff::Decoder FDecoder;
    ff::VideoConverter FConverter; // only for pictures that change format mid-stream
    ff::FramePtr FFrame = ff::MakeFrame();
    AVPixelFormat FFormat = AV_PIX_FMT_NONE;
    bool FFullRange = false;
    AVColorSpace FColourSpace = AVCOL_SPC_UNSPECIFIED;
    int FWidth = 0, FHeight = 0;
    int FOutWidth = 0, FOutHeight = 0;
    AVRational FFrameRate{0, 1};
    AVRational FSampleAspect{0, 1};
    int64_t FFrameDuration = 400000;
    int64_t FLastTime = AV_NOPTS_VALUE;
    REFERENCE_TIME FSegmentStart = 0;
    bool FWaitForKey = true;
    bool FDecodingOrderTimes = false; // the stream's packets carry decoding times only
};
