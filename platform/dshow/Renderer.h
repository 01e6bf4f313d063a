// Base of renderers: one input pin whose streaming thread blocks in Receive. Paused, the
// first sample is held and completes the pause (cueing); running, each sample waits for
// its presentation time on the graph's clock, scaled by the segment's rate. The end of
// the stream is reported to the graph as EC_COMPLETE once running.
#pragma once

#include "base/Mutex.h"
#include "dshow/Pins.h"

#include <memory>

class TBaseRenderer : public TBaseFilter {
public:
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD milliseconds, FILTER_STATE *state) override;
    int PinCount() override { return 1; }
    TBasePin *Pin(int index) override;

    TInputPin *Input() const { return FInput.get(); }

protected:
    explicit TBaseRenderer(const CLSID &clsid);
    ~TBaseRenderer() override;

    virtual HRESULT CheckMediaType(const TMediaType &type) = 0;
    // Shows or plays the sample (its time has come, or it is the cued one when paused).
    virtual HRESULT DoRenderSample(IMediaSample *) { return S_OK; }
    // The sample that completes a pause, before it is held.
    virtual void OnCueSample(IMediaSample *) {}
    // Whether running presentation waits for the clock (a renderer of a still grab need not).
    virtual bool SyncToClock() const { return true; }

private:
    class TInput;
    HRESULT ReceiveSample(IMediaSample *sample) EXCLUDES(FRenderLock);
    HRESULT ReceiveEndOfStream() EXCLUDES(FRenderLock);
    void Flushing(bool begin) EXCLUDES(FRenderLock);
    void SendCompleteIfDue() REQUIRES(FRenderLock);

    std::unique_ptr<TInputPin> FInput;
    TMutex FRenderLock;
    TCondition FChanged;
    bool FCued GUARDED_BY(FRenderLock) = false;
    bool FEndOfStream GUARDED_BY(FRenderLock) = false;
    bool FCompleteSent GUARDED_BY(FRenderLock) = false;
};
