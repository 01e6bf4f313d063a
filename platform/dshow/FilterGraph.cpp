#include "dshow/FilterGraph.h"

#include "dshow/Enumerators.h"
#include "dshow/Events.h"
#include "dshow/GraphUtil.h"
#include "dshow/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <set>

TFilterGraph::TFilterGraph() : FClock(MakeComObject<TSystemClock>()) {}

TFilterGraph::~TFilterGraph()
{
    StopAll();
    // Connections hold references both ways; breaking them lets every filter go.
    while (!FFilters.empty())
        RemoveAndDisconnect(FFilters.back().Filter.Get());
}

HRESULT TFilterGraph::AddFilter(IBaseFilter *filter, LPCWSTR name)
{
    if (!filter)
        return E_POINTER;
    TLockGuard lock(FLock);
    for (const TEntry &entry : FFilters)
        if (entry.Filter.Get() == filter)
            return VFW_E_DUPLICATE_NAME;
    const std::u16string base = name ? std::u16string(name) : std::u16string(u"Filter");
    const auto taken = [this](const std::u16string &n) REQUIRES(FLock) {
        return std::any_of(FFilters.begin(), FFilters.end(), [&](const TEntry &e) { return e.Name == n; });
    };
    // A taken name gets a number, as " 0001".
    std::u16string chosen = base;
    HRESULT result = S_OK;
    for (int i = 1; taken(chosen); ++i) {
        const std::string digits = std::to_string(10000 + i).substr(1);
        chosen = base + u" " + std::u16string(digits.begin(), digits.end());
        result = VFW_S_DUPLICATE_NAME;
    }
    HRESULT hr = filter->JoinFilterGraph(this, chosen.c_str());
    if (FAILED(hr))
        return hr;
    filter->SetSyncSource(FClock.Get());
    FFilters.push_back({ComPtr<IBaseFilter>(filter), chosen});
    return result;
}

void TFilterGraph::RemoveAndDisconnect(IBaseFilter *filter)
{
    ComPtr<IBaseFilter> keep(filter);
    FILTER_STATE state;
    if (SUCCEEDED(filter->GetState(0, &state)) && state != State_Stopped)
        filter->Stop();
    for (const ComPtr<IPin> &pin : PinsOf(filter)) {
        if (ComPtr<IPin> peer = PeerOf(pin.Get())) {
            peer->Disconnect();
            pin->Disconnect();
        }
    }
    filter->JoinFilterGraph(nullptr, nullptr);
    filter->SetSyncSource(nullptr);
    std::erase_if(FFilters, [filter](const TEntry &e) { return e.Filter.Get() == filter; });
}

HRESULT TFilterGraph::RemoveFilter(IBaseFilter *filter)
{
    if (!filter)
        return E_POINTER;
    TLockGuard lock(FLock);
    const bool present = std::any_of(FFilters.begin(), FFilters.end(), [filter](const TEntry &e) { return e.Filter.Get() == filter; });
    if (!present)
        return VFW_E_NOT_FOUND;
    RemoveAndDisconnect(filter);
    return S_OK;
}

HRESULT TFilterGraph::EnumFilters(IEnumFilters **enumerator)
{
    if (!enumerator)
        return E_POINTER;
    TLockGuard lock(FLock);
    std::vector<ComPtr<IBaseFilter>> filters;
    for (const TEntry &entry : FFilters)
        filters.push_back(entry.Filter);
    *enumerator = MakeComObject<TEnumFilters>(std::move(filters)).Detach();
    return S_OK;
}

HRESULT TFilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter **filter)
{
    if (!name || !filter)
        return E_POINTER;
    *filter = nullptr;
    TLockGuard lock(FLock);
    for (const TEntry &entry : FFilters)
        if (entry.Name == name)
            return entry.Filter.CopyTo(filter);
    return VFW_E_NOT_FOUND;
}

HRESULT TFilterGraph::ConnectDirect(IPin *output, IPin *input, const AM_MEDIA_TYPE *type)
{
    if (!output || !input)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return output->Connect(input, type);
}

HRESULT TFilterGraph::Disconnect(IPin *pin)
{
    if (!pin)
        return E_POINTER;
    TLockGuard lock(FLock);
    return pin->Disconnect();
}

HRESULT TFilterGraph::SetDefaultSyncSource()
{
    TLockGuard lock(FLock);
    if (FState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    ChooseClock();
    return S_OK;
}

void TFilterGraph::ChooseClock()
{
    // A renderer that keeps time (an audio device) drives presentation; else the system clock.
    ComPtr<IReferenceClock> clock;
    for (const TEntry &entry : FFilters)
        if (SUCCEEDED(entry.Filter->QueryInterface(IID_PPV_ARGS(&clock))))
            break;
    if (!clock && FSystemClock)
        return; // the system clock stays
    const bool fromFilter = clock != nullptr;
    if (!clock)
        clock = MakeComObject<TSystemClock>();
    const bool changed = clock != FClock;
    FClock = clock;
    FSystemClock = !fromFilter;
    for (const TEntry &entry : FFilters)
        entry.Filter->SetSyncSource(FClock.Get());
    if (changed)
        FEvents.Push(EC_CLOCK_CHANGED, 0, 0);
}

std::vector<ComPtr<IBaseFilter>> TFilterGraph::DownstreamFirst()
{
    std::vector<ComPtr<IBaseFilter>> pending, ordered;
    for (const TEntry &entry : FFilters)
        pending.push_back(entry.Filter);
    std::set<IBaseFilter *> done;
    while (!pending.empty()) {
        bool progressed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool ready = true;
            for (const ComPtr<IPin> &out : PinsOf(it->Get(), PINDIR_OUTPUT)) {
                ComPtr<IBaseFilter> next = FilterOf(PeerOf(out.Get()).Get());
                if (next && !done.count(next.Get()) && next.Get() != it->Get()) {
                    ready = false;
                    break;
                }
            }
            if (ready) {
                done.insert(it->Get());
                ordered.push_back(*it);
                it = pending.erase(it);
                progressed = true;
            } else {
                ++it;
            }
        }
        if (!progressed) { // a cycle cannot be ordered; take the rest as they are
            ordered.insert(ordered.end(), pending.begin(), pending.end());
            break;
        }
    }
    return ordered;
}

int TFilterGraph::CountRenderers()
{
    int count = 0;
    for (const TEntry &entry : FFilters) {
        bool connectedInput = false, anyOutput = false;
        for (const ComPtr<IPin> &pin : PinsOf(entry.Filter.Get())) {
            PIN_DIRECTION d;
            pin->QueryDirection(&d);
            if (d == PINDIR_OUTPUT)
                anyOutput = true;
            else if (PeerOf(pin.Get()))
                connectedInput = true;
        }
        if (connectedInput && !anyOutput)
            ++count;
    }
    return count;
}

REFERENCE_TIME TFilterGraph::ClockTime()
{
    REFERENCE_TIME now = 0;
    if (FClock)
        FClock->GetTime(&now);
    return now;
}

REFERENCE_TIME TFilterGraph::StreamTime()
{
    if (FState == State_Running)
        return std::max<REFERENCE_TIME>(0, ClockTime() - FRunStart);
    return FPausedStreamTime;
}

HRESULT TFilterGraph::ChangeState(FILTER_STATE target, REFERENCE_TIME start)
{
    HRESULT result = S_OK;
    for (const ComPtr<IBaseFilter> &filter : DownstreamFirst()) {
        HRESULT hr = target == State_Running ? filter->Run(start)
                     : target == State_Paused ? filter->Pause()
                                               : filter->Stop();
        if (FAILED(hr))
            return hr;
        if (hr == S_FALSE)
            result = S_FALSE;
    }
    return result;
}

void TFilterGraph::StopAll()
{
    TLockGuard lock(FLock);
    ChangeState(State_Stopped, 0);
    FState = State_Stopped;
    FPausedStreamTime = 0;
}

HRESULT TFilterGraph::Pause()
{
    TLockGuard lock(FLock);
    if (FState == State_Paused)
        return S_OK;
    if (FState == State_Running)
        FPausedStreamTime = StreamTime();
    else {
        FPausedStreamTime = 0;
        FEvents.ResetCompletion();
        FCompleted = 0;
        ChooseClock();
    }
    FRenderers = CountRenderers();
    const HRESULT hr = ChangeState(State_Paused, 0);
    if (FAILED(hr)) {
        ChangeState(State_Stopped, 0);
        FState = State_Stopped;
        return hr;
    }
    FState = State_Paused;
    return hr;
}

HRESULT TFilterGraph::Run()
{
    TLockGuard lock(FLock);
    if (FState == State_Running)
        return S_OK;
    if (FState == State_Stopped) {
        const HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    FRunStart = ClockTime() + kStartLatency - FPausedStreamTime;
    const HRESULT hr = ChangeState(State_Running, FRunStart);
    if (FAILED(hr)) {
        ChangeState(State_Stopped, 0);
        FState = State_Stopped;
        return hr;
    }
    FState = State_Running;
    return S_OK;
}

HRESULT TFilterGraph::Stop()
{
    TLockGuard lock(FLock);
    const LONGLONG advanced = FState != State_Stopped ? static_cast<LONGLONG>(static_cast<double>(StreamTime()) * FRate) : 0;
    ChangeState(State_Stopped, 0);
    FState = State_Stopped;
    FPausedStreamTime = 0;
    if (advanced > 0) {
        // The next pause resumes where playback stopped.
        FStartPosition += advanced;
        for (const auto &pin : SeekingPins()) {
            LONGLONG position = FStartPosition;
            const GUID mediaTime = TIME_FORMAT_MEDIA_TIME;
            GUID format;
            pin->GetTimeFormat(&format);
            pin->SetTimeFormat(&mediaTime);
            pin->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            pin->SetTimeFormat(&format);
        }
    }
    return S_OK;
}

HRESULT TFilterGraph::GetState(LONG milliseconds, OAFilterState *state)
{
    if (!state)
        return E_POINTER;
    std::vector<ComPtr<IBaseFilter>> filters;
    {
        TLockGuard lock(FLock);
        *state = FState;
        for (const TEntry &entry : FFilters)
            filters.push_back(entry.Filter);
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max<LONG>(0, milliseconds));
    HRESULT result = S_OK;
    for (const ComPtr<IBaseFilter> &filter : filters) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const DWORD wait = milliseconds < 0 ? 0xFFFFFFFF : static_cast<DWORD>(std::max<long long>(0, left));
        FILTER_STATE filterState;
        const HRESULT hr = filter->GetState(wait, &filterState);
        if (FAILED(hr))
            return hr;
        if (hr == VFW_S_STATE_INTERMEDIATE)
            result = VFW_S_STATE_INTERMEDIATE;
    }
    return result;
}

HRESULT TFilterGraph::StopWhenReady()
{
    const HRESULT hr = Pause();
    if (FAILED(hr))
        return hr;
    OAFilterState state;
    GetState(10000, &state);
    return Stop();
}
