// The push-model pins. TInputPin receives samples on an upstream streaming thread and
// hands them to its filter; TOutputPin owns the allocator its filter fills and delivers
// into the connected input pin, on the thread that calls Deliver.
#pragma once

#include "base/Mutex.h"
#include "dshow/BaseFilter.h"
#include "dshow/MediaSample.h"

#include <atomic>

class TInputPin : public TBasePin, public IMemInputPin {
public:
    TInputPin(TBaseFilter *filter, std::u16string name);

    HRESULT QueryInterface(REFIID iid, void **object) override { return TBasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return TBasePin::AddRef(); }
    ULONG Release() override { return TBasePin::Release(); }

    HRESULT GetAllocator(IMemAllocator **allocator) override;
    HRESULT NotifyAllocator(IMemAllocator *allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES *props) override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT ReceiveCanBlock() override { return S_OK; }

    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    HRESULT Inactive() override;
    bool IsFlushing() const { return FFlushing; }
    double SegmentRate() const { return FSegmentRate; }
    // Waits until no sample is being processed on this pin (used by Stop and flushing).
    void WaitForStreaming() EXCLUDES(FStreamLock) { TLockGuard lock(FStreamLock); }

protected:
    bool QueryPinInterface(REFIID iid, void **object) override;
    // The filter's handling, called on the streaming thread under the streaming lock.
    virtual HRESULT OnReceive(IMediaSample *sample) = 0;
    virtual HRESULT OnEndOfStream() { return S_OK; }
    virtual void OnBeginFlush() {}
    virtual void OnEndFlush() {}
    virtual void OnNewSegment(REFERENCE_TIME, REFERENCE_TIME, double) {}

    TMutex FStreamLock;
    std::atomic<bool> FFlushing{false};
    std::atomic<bool> FEndOfStream{false};
};

class TOutputPin : public TBasePin {
public:
    TOutputPin(TBaseFilter *filter, std::u16string name);

    HRESULT Active() override;
    HRESULT Inactive() override;

    HRESULT GetDeliveryBuffer(IMediaSample **sample);
    HRESULT Deliver(IMediaSample *sample);
    HRESULT DeliverEndOfStream();
    HRESULT DeliverBeginFlush();
    HRESULT DeliverEndFlush();
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

protected:
    // Buffer count and size this pin's samples need, for the connected type.
    virtual void DecideBufferSize(ALLOCATOR_PROPERTIES *props) = 0;
    HRESULT CheckConnect(IPin *peer) override;
    HRESULT CompleteConnect(IPin *peer) override;
    void BreakConnect() override;

    ComPtr<IMemInputPin> FInput;
    ComPtr<TMemAllocator> FAllocator;
};
