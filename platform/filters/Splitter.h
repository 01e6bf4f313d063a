// The stock splitter: libavformat reading through the file source's pull pin. Connecting
// its input probes the container and makes one output pin per audio or video stream.
// While paused or running, a reader thread demuxes packets into the queue of each connected
// pin (a queued output pin), whose delivery thread pushes them downstream as time-stamped
// samples.
// Seeking (IMediaSeeking on the output pins) flushes downstream, repositions at the key
// frame before the target and starts a new segment whose time 0 is the target.
#pragma once

#include "dshow/PropertyPages.h"

#include "dshow/BaseFilter.h"
#include "dshow/QueuedOutputPin.h"
#include "filters/ffmpeg/Demuxer.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

PVR_DEFINE_GUID(CLSID_StockSplitter, "{C820A3FC-FD90-40FD-BA10-6DFE00E19CC0}");

class TSplitter : public TBaseFilter, public ISpecifyPropertyPages {
public:
    TSplitter();
    PVR_FORWARD_UNKNOWN(TBaseFilter)

    // The format page: what each pin is connected with.
    HRESULT GetPages(CAUUID *pages) override;

    HRESULT Stop() override;
    HRESULT Pause() override;
    int PinCount() override;
    TBasePin *Pin(int index) override;

    // Seeking, shared by all output pins; positions in media time unless frames are chosen.
    HRESULT GetCapabilities(DWORD *capabilities);
    HRESULT IsFormatSupported(const GUID &format);
    HRESULT SetTimeFormat(const GUID &format);
    GUID TimeFormat();
    HRESULT GetDuration(LONGLONG *duration);
    HRESULT GetStopPosition(LONGLONG *stop);
    HRESULT GetCurrentPosition(LONGLONG *current);
    HRESULT ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source, const GUID *sourceFormat);
    HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags);
    HRESULT SetRate(double rate);
    double Rate();

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // Splitters built on this one (the outside splitter stand-ins) name their own class.
    explicit TSplitter(const CLSID &clsid);
    ~TSplitter() override;
    // Packets queued ahead of each connected pin's delivery, read when streaming starts.
    virtual std::size_t QueueCapacity(bool video);
    // Positions the demuxer before streaming starts at `time` (100 ns units); by default
    // at the key frame before it, found by time stamps.
    virtual void PositionReader(ff::Demuxer &demuxer, int64_t time);

private:
    class TInput;
    class TOutput;
    class TReader;

    HRESULT OpenInput(IPin *source);
    void CloseInput();
    void StartStreaming() REQUIRES(FLock);
    void StopStreaming(bool flush) REQUIRES(FLock);
    void ReadLoop();
    HRESULT DeliverPacket(TOutput *pin, const AVPacket &packet); // on the pin's delivery thread

    std::unique_ptr<TInput> FInput;
    std::vector<std::unique_ptr<TOutput>> FOutputs;
    std::vector<std::unique_ptr<TOutput>> FRetired; // kept so old pin pointers stay valid
    std::unique_ptr<TReader> FReader;
    std::unique_ptr<ff::Demuxer> FDemuxer;
    std::thread FReadThread;
    bool FStreaming GUARDED_BY(FLock) = false;
    std::atomic<bool> FStopping{false}; // the streaming threads are being ended

    LONGLONG FPosition = 0; // media time the next segment starts at
    std::atomic<LONGLONG> FStop{-1}; // -1: to the end; the reader thread reads it
    double FRate GUARDED_BY(FLock) = 1.0;
    GUID FTimeFormat GUARDED_BY(FLock) = TIME_FORMAT_MEDIA_TIME;
};
