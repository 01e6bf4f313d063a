#include "dshow/BaseFilter.h"

#include "dshow/Enumerators.h"

#include <algorithm>

void CopyName(WCHAR *target, std::size_t capacity, const std::u16string &text)
{
    const std::size_t n = std::min(capacity - 1, text.size());
    std::copy_n(text.data(), n, target);
    target[n] = 0;
}

TBaseFilter::TBaseFilter(const CLSID &clsid) : FClsid(clsid) {}

TBaseFilter::~TBaseFilter() = default;

void TBaseFilter::AddPin(TBasePin *pin)
{
    TLockGuard lock(FLock);
    FPins.emplace_back(pin);
}

int TBaseFilter::PinCount()
{
    TLockGuard lock(FLock);
    return static_cast<int>(FPins.size());
}

TBasePin *TBaseFilter::Pin(int index)
{
    TLockGuard lock(FLock);
    return index >= 0 && index < static_cast<int>(FPins.size()) ? FPins[static_cast<std::size_t>(index)].get() : nullptr;
}

HRESULT TBaseFilter::GetClassID(CLSID *clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = FClsid;
    return S_OK;
}

HRESULT TBaseFilter::Stop()
{
    TLockGuard lock(FLock);
    if (FState == State_Stopped)
        return S_OK;
    FState = State_Stopped;
    for (int i = 0; i < PinCount(); ++i)
        if (TBasePin *pin = Pin(i); pin->IsConnected())
            pin->Inactive();
    return S_OK;
}

HRESULT TBaseFilter::Pause()
{
    TLockGuard lock(FLock);
    if (FState == State_Stopped) {
        for (int i = 0; i < PinCount(); ++i) {
            TBasePin *pin = Pin(i);
            if (!pin->IsConnected())
                continue;
            const HRESULT hr = pin->Active();
            if (FAILED(hr))
                return hr;
        }
    }
    FState = State_Paused;
    return S_OK;
}

HRESULT TBaseFilter::Run(REFERENCE_TIME start)
{
    TLockGuard lock(FLock);
    FStart = start;
    if (FState == State_Stopped) {
        const HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    FState = State_Running;
    return S_OK;
}

HRESULT TBaseFilter::GetState(DWORD, FILTER_STATE *state)
{
    if (!state)
        return E_POINTER;
    *state = FState;
    return S_OK;
}

HRESULT TBaseFilter::SetSyncSource(IReferenceClock *clock)
{
    TLockGuard lock(FLock);
    FClock = clock;
    return S_OK;
}

HRESULT TBaseFilter::GetSyncSource(IReferenceClock **clock)
{
    if (!clock)
        return E_POINTER;
    TLockGuard lock(FLock);
    return FClock.CopyTo(clock);
}

ComPtr<IReferenceClock> TBaseFilter::Clock()
{
    TLockGuard lock(FLock);
    return FClock;
}

HRESULT TBaseFilter::EnumPins(IEnumPins **enumerator)
{
    if (!enumerator)
        return E_POINTER;
    std::vector<ComPtr<IPin>> pins;
    {
        TLockGuard lock(FLock);
        for (int i = 0; i < PinCount(); ++i)
            pins.emplace_back(Pin(i));
    }
    *enumerator = MakeComObject<TEnumPins>(std::move(pins)).Detach();
    return S_OK;
}

HRESULT TBaseFilter::FindPin(LPCWSTR id, IPin **pin)
{
    if (!id || !pin)
        return E_POINTER;
    *pin = nullptr;
    TLockGuard lock(FLock);
    for (int i = 0; i < PinCount(); ++i) {
        TBasePin *p = Pin(i);
        if (p->Name() == id) {
            *pin = p;
            p->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT TBaseFilter::QueryFilterInfo(FILTER_INFO *info)
{
    if (!info)
        return E_POINTER;
    TLockGuard lock(FLock);
    CopyName(info->achName, 128, FName);
    info->pGraph = FGraph;
    if (FGraph)
        FGraph->AddRef();
    return S_OK;
}

HRESULT TBaseFilter::JoinFilterGraph(IFilterGraph *graph, LPCWSTR name)
{
    TLockGuard lock(FLock);
    FGraph = graph;
    FName = name ? std::u16string(name) : std::u16string();
    FSink = nullptr;
    if (graph) {
        // The sink lives as long as the graph, which outlives its membership here.
        ComPtr<IMediaEventSink> sink;
        if (SUCCEEDED(graph->QueryInterface(IID_PPV_ARGS(&sink))))
            FSink = sink.Get();
    }
    return S_OK;
}

void TBaseFilter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    IMediaEventSink *sink;
    {
        TLockGuard lock(FLock);
        sink = FSink;
    }
    if (sink)
        sink->Notify(code, param1, param2);
}

TBasePin::TBasePin(TBaseFilter *filter, PIN_DIRECTION direction, std::u16string name)
    : FFilter(filter), FDirection(direction), FName(std::move(name))
{
}

TBasePin::~TBasePin() = default;

HRESULT TBasePin::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IidOf<IPin>())
        *object = static_cast<IPin *>(this);
    else if (!QueryPinInterface(iid, object))
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT TBasePin::GetMediaType(int, TMediaType *) { return VFW_S_NO_MORE_ITEMS; }

HRESULT TBasePin::SetMediaType(const TMediaType &type)
{
    FMediaType = type;
    return S_OK;
}

HRESULT TBasePin::CheckConnect(IPin *peer)
{
    PIN_DIRECTION direction;
    if (FAILED(peer->QueryDirection(&direction)))
        return E_FAIL;
    return direction == FDirection ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT TBasePin::CompleteConnect(IPin *) { return S_OK; }

HRESULT TBasePin::TryConnection(IPin *receivePin, const TMediaType &type)
{
    if (FAILED(CheckMediaType(type)))
        return VFW_E_TYPE_NOT_ACCEPTED;
    HRESULT hr = SetMediaType(type);
    if (FAILED(hr))
        return hr;
    const AM_MEDIA_TYPE view = type.View();
    hr = receivePin->ReceiveConnection(this, &view);
    if (FAILED(hr)) {
        FMediaType = TMediaType();
        return hr;
    }
    FConnected = receivePin;
    hr = CompleteConnect(receivePin);
    if (FAILED(hr)) {
        receivePin->Disconnect();
        FConnected = nullptr;
        BreakConnect();
        FMediaType = TMediaType();
    }
    return hr;
}

HRESULT TBasePin::Connect(IPin *receivePin, const AM_MEDIA_TYPE *type)
{
    if (!receivePin)
        return E_POINTER;
    TLockGuard lock(FFilter->FilterLock());
    if (FDirection != PINDIR_OUTPUT)
        return E_UNEXPECTED;
    if (FConnected)
        return VFW_E_ALREADY_CONNECTED;
    if (FFilter->State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(receivePin);
    if (FAILED(hr))
        return hr;
    const TMediaType pattern = type ? TMediaType(*type) : TMediaType(GUID_NULL, GUID_NULL, GUID_NULL);
    const bool complete = type && type->majortype != GUID_NULL && type->subtype != GUID_NULL && type->formattype != GUID_NULL;
    if (complete)
        return TryConnection(receivePin, pattern);

    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    // Our own types first, then those the receiver proposes.
    TMediaType candidate;
    for (int i = 0; GetMediaType(i, &candidate) == S_OK; ++i) {
        if (!candidate.MatchesPartial(pattern))
            continue;
        hr = TryConnection(receivePin, candidate);
        if (SUCCEEDED(hr))
            return hr;
        last = hr;
    }
    ComPtr<IEnumMediaTypes> theirs;
    if (SUCCEEDED(receivePin->EnumMediaTypes(&theirs)) && theirs) {
        AM_MEDIA_TYPE *item = nullptr;
        while (theirs->Next(1, &item, nullptr) == S_OK) {
            const TMediaType proposed(*item);
            DeleteMediaType(item);
            if (!proposed.MatchesPartial(pattern))
                continue;
            hr = TryConnection(receivePin, proposed);
            if (SUCCEEDED(hr))
                return hr;
            last = hr;
        }
    }
    return last;
}

HRESULT TBasePin::ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *type)
{
    if (!connector || !type)
        return E_POINTER;
    TLockGuard lock(FFilter->FilterLock());
    if (FDirection != PINDIR_INPUT)
        return E_UNEXPECTED;
    if (FConnected)
        return VFW_E_ALREADY_CONNECTED;
    if (FFilter->State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(connector);
    if (FAILED(hr))
        return hr;
    const TMediaType proposed(*type);
    if (FAILED(CheckMediaType(proposed)))
        return VFW_E_TYPE_NOT_ACCEPTED;
    hr = SetMediaType(proposed);
    if (FAILED(hr))
        return hr;
    FConnected = connector;
    hr = CompleteConnect(connector);
    if (FAILED(hr)) {
        FConnected = nullptr;
        BreakConnect();
        FMediaType = TMediaType();
    }
    return hr;
}

HRESULT TBasePin::Disconnect()
{
    TLockGuard lock(FFilter->FilterLock());
    if (FFilter->State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!FConnected)
        return S_FALSE;
    FConnected = nullptr;
    BreakConnect();
    FMediaType = TMediaType();
    return S_OK;
}

HRESULT TBasePin::ConnectedTo(IPin **pin)
{
    if (!pin)
        return E_POINTER;
    TLockGuard lock(FFilter->FilterLock());
    *pin = nullptr;
    if (!FConnected)
        return VFW_E_NOT_CONNECTED;
    return FConnected.CopyTo(pin);
}

HRESULT TBasePin::ConnectionMediaType(AM_MEDIA_TYPE *type)
{
    if (!type)
        return E_POINTER;
    TLockGuard lock(FFilter->FilterLock());
    if (!FConnected) {
        *type = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    return FMediaType.CopyTo(type);
}

HRESULT TBasePin::QueryPinInfo(PIN_INFO *info)
{
    if (!info)
        return E_POINTER;
    info->pFilter = FFilter;
    FFilter->AddRef();
    info->dir = FDirection;
    CopyName(info->achName, 128, FName);
    return S_OK;
}

HRESULT TBasePin::QueryDirection(PIN_DIRECTION *direction)
{
    if (!direction)
        return E_POINTER;
    *direction = FDirection;
    return S_OK;
}

HRESULT TBasePin::QueryAccept(const AM_MEDIA_TYPE *type)
{
    if (!type)
        return E_POINTER;
    return SUCCEEDED(CheckMediaType(TMediaType(*type))) ? S_OK : S_FALSE;
}

HRESULT TBasePin::EnumMediaTypes(IEnumMediaTypes **enumerator)
{
    if (!enumerator)
        return E_POINTER;
    std::vector<TMediaType> types;
    TMediaType type;
    for (int i = 0; GetMediaType(i, &type) == S_OK; ++i)
        types.push_back(type);
    *enumerator = MakeComObject<TEnumMediaTypes>(std::move(types)).Detach();
    return S_OK;
}

HRESULT TBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    FSegmentStart = start;
    FSegmentStop = stop;
    FSegmentRate = rate;
    return S_OK;
}
