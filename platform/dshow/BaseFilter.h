// Base classes every filter of the engine is built from: TBaseFilter (state, clock,
// graph membership, pin list) and TBasePin (connection, media type negotiation, segment).
// Pins share their filter's reference count, so a pin pointer keeps its filter alive.
// State changes come from the graph's thread; pins are also called on streaming threads.
#pragma once

#include "base/Mutex.h"
#include "dshow/Interfaces.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// More results of this layer.
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT E_FILE_NOT_FOUND = MakeHResult(0x80070002);

class TBasePin;

// Forwards IUnknown of a class that adds interfaces to a COM base, so all its interfaces
// share one identity and one count.
#define PVR_FORWARD_UNKNOWN(Base)                                                                 \
    HRESULT QueryInterface(REFIID iid, void **object) override { return Base::QueryInterface(iid, object); } \
    ULONG AddRef() override { return Base::AddRef(); }                                            \
    ULONG Release() override { return Base::Release(); }

class TBaseFilter : public TComObject<IBaseFilter> {
public:
    HRESULT GetClassID(CLSID *clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD milliseconds, FILTER_STATE *state) override;
    HRESULT SetSyncSource(IReferenceClock *clock) override;
    HRESULT GetSyncSource(IReferenceClock **clock) override;

    HRESULT EnumPins(IEnumPins **enumerator) override;
    HRESULT FindPin(LPCWSTR id, IPin **pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO *info) override;
    HRESULT JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) override;

    FILTER_STATE State() const { return FState.load(); }
    REFERENCE_TIME StreamStart() const { return FStart.load(); }
    ComPtr<IReferenceClock> Clock();
    TRecursiveMutex &FilterLock() RETURN_CAPABILITY(FLock) { return FLock; }
    // Queues an event in the graph that holds this filter (no-op outside a graph).
    void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);

    virtual int PinCount();
    virtual TBasePin *Pin(int index);

protected:
    explicit TBaseFilter(const CLSID &clsid);
    ~TBaseFilter() override;
    void AddPin(TBasePin *pin); // takes ownership

    TRecursiveMutex FLock;
    std::atomic<FILTER_STATE> FState{State_Stopped};
    std::atomic<REFERENCE_TIME> FStart{0};

private:
    CLSID FClsid;
    std::vector<std::unique_ptr<TBasePin>> FPins GUARDED_BY(FLock);
    ComPtr<IReferenceClock> FClock GUARDED_BY(FLock);
    IFilterGraph *FGraph GUARDED_BY(FLock) = nullptr; // weak: the graph holds the filter
    IMediaEventSink *FSink GUARDED_BY(FLock) = nullptr;
    std::u16string FName GUARDED_BY(FLock);
};

class TBasePin : public IPin {
public:
    TBasePin(TBaseFilter *filter, PIN_DIRECTION direction, std::u16string name);
    virtual ~TBasePin();
    TBasePin(const TBasePin &) = delete;
    TBasePin &operator=(const TBasePin &) = delete;

    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override { return FFilter->AddRef(); }
    ULONG Release() override { return FFilter->Release(); }

    HRESULT Connect(IPin *receivePin, const AM_MEDIA_TYPE *type) override;
    HRESULT ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin **pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE *type) override;
    HRESULT QueryPinInfo(PIN_INFO *info) override;
    HRESULT QueryDirection(PIN_DIRECTION *direction) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE *type) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes **enumerator) override;
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    bool IsConnected() const { return FConnected != nullptr; }
    IPin *Peer() const { return FConnected.Get(); }
    const TMediaType &MediaType() const { return FMediaType; }
    TBaseFilter *Filter() const { return FFilter; }
    PIN_DIRECTION Direction() const { return FDirection; }
    const std::u16string &Name() const { return FName; }

    // The types this pin proposes, in order of preference; VFW_S_NO_MORE_ITEMS past the end.
    virtual HRESULT GetMediaType(int index, TMediaType *type);
    // Called by the filter on state changes (allocators, queues).
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }

protected:
    virtual HRESULT CheckMediaType(const TMediaType &type) = 0;
    virtual HRESULT SetMediaType(const TMediaType &type);
    virtual HRESULT CheckConnect(IPin *peer);
    virtual HRESULT CompleteConnect(IPin *peer);
    virtual void BreakConnect() {}
    // Extra interfaces of the pin (IMemInputPin, IMediaSeeking, IAsyncReader).
    virtual bool QueryPinInterface(REFIID, void **) { return false; }

    TBaseFilter *FFilter;
    ComPtr<IPin> FConnected;
    TMediaType FMediaType;
    REFERENCE_TIME FSegmentStart = 0, FSegmentStop = 0;
    double FSegmentRate = 1.0;

private:
    HRESULT TryConnection(IPin *receivePin, const TMediaType &type);

    PIN_DIRECTION FDirection;
    std::u16string FName;
};

// Copies text into a fixed WCHAR array, cut to fit with its terminator.
void CopyName(WCHAR *target, std::size_t capacity, const std::u16string &text);
