// The Sample Grabber: an in-place filter that passes samples through unchanged while it
// keeps a copy of the last one and calls the application's callback, on the upstream
// streaming thread. The application reads the copy from its own thread.
#pragma once

#include "StockFilters.h"

#include "base/Mutex.h"
#include "dshow/TransformFilter.h"

#include <optional>
#include <vector>

class TSampleGrabber final : public TTransformFilter, public ISampleGrabber {
public:
    TSampleGrabber();
    PVR_FORWARD_UNKNOWN(TTransformFilter)

    HRESULT SetOneShot(BOOL oneShot) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE *type) override;
    HRESULT GetConnectedMediaType(AM_MEDIA_TYPE *type) override;
    HRESULT SetBufferSamples(BOOL bufferThem) override;
    HRESULT GetCurrentBuffer(LONG *size, LONG *buffer) override;
    HRESULT GetCurrentSample(IMediaSample **sample) override;
    HRESULT SetCallback(ISampleGrabberCB *callback, LONG whichMethod) override;

    HRESULT Stop() override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT Receive(IMediaSample *sample) override;
    void EndFlush() override;
    bool WorksWithoutOutput() const override { return true; }

private:
    TMutex FGrabLock; // the copy and the settings, shared with the application's thread
    std::optional<TMediaType> FWanted GUARDED_BY(FGrabLock);
    bool FBufferSamples GUARDED_BY(FGrabLock) = false;
    bool FOneShot GUARDED_BY(FGrabLock) = false;
    bool FShotTaken GUARDED_BY(FGrabLock) = false;
    std::vector<BYTE> FBuffer GUARDED_BY(FGrabLock);
    bool FHasBuffer GUARDED_BY(FGrabLock) = false;
    ComPtr<ISampleGrabberCB> FCallback GUARDED_BY(FGrabLock);
    LONG FWhich GUARDED_BY(FGrabLock) = 0;
};
