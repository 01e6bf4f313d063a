// Seeking through the graph: the stream sources feeding the renderers do the work; the
// graph keeps the time format, the rate and the position that stream time maps to.
#include "dshow/FilterGraph.h"

#include "dshow/GraphUtil.h"

#include <set>

std::vector<ComPtr<IMediaSeeking>> TFilterGraph::SeekingPins()
{
    // From every sink (a filter with connected inputs and no connected outputs) walk
    // upstream to the first output pin that answers seeking.
    std::vector<ComPtr<IMediaSeeking>> result;
    std::set<IBaseFilter *> sources;
    std::vector<ComPtr<IPin>> frontier;
    for (const TEntry &entry : FFilters) {
        bool connectedOutput = false;
        for (const ComPtr<IPin> &out : PinsOf(entry.Filter.Get(), PINDIR_OUTPUT))
            connectedOutput = connectedOutput || PeerOf(out.Get());
        if (connectedOutput)
            continue;
        for (const ComPtr<IPin> &in : PinsOf(entry.Filter.Get(), PINDIR_INPUT))
            if (ComPtr<IPin> up = PeerOf(in.Get()))
                frontier.push_back(up);
    }
    for (int guard = 0; !frontier.empty() && guard < 256; ++guard) {
        ComPtr<IPin> out = frontier.back();
        frontier.pop_back();
        ComPtr<IBaseFilter> filter = FilterOf(out.Get());
        ComPtr<IMediaSeeking> seeking;
        if (SUCCEEDED(out.As(&seeking))) {
            if (sources.insert(filter.Get()).second)
                result.push_back(seeking);
            continue;
        }
        for (const ComPtr<IPin> &in : PinsOf(filter.Get(), PINDIR_INPUT))
            if (ComPtr<IPin> up = PeerOf(in.Get()))
                frontier.push_back(up);
    }
    return result;
}

HRESULT TFilterGraph::GetCapabilities(DWORD *capabilities)
{
    if (!capabilities)
        return E_POINTER;
    TLockGuard lock(FLock);
    const auto pins = SeekingPins();
    if (pins.empty()) {
        *capabilities = 0;
        return E_NOTIMPL;
    }
    DWORD all = ~DWORD(0);
    for (const auto &pin : pins) {
        DWORD c = 0;
        pin->GetCapabilities(&c);
        all &= c;
    }
    *capabilities = all;
    return S_OK;
}

HRESULT TFilterGraph::IsFormatSupported(const GUID *format)
{
    if (!format)
        return E_POINTER;
    TLockGuard lock(FLock);
    const auto pins = SeekingPins();
    if (pins.empty())
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    for (const auto &pin : pins)
        if (pin->IsFormatSupported(format) != S_OK)
            return S_FALSE;
    return S_OK;
}

HRESULT TFilterGraph::GetTimeFormat(GUID *format)
{
    if (!format)
        return E_POINTER;
    TLockGuard lock(FLock);
    *format = FTimeFormat;
    return S_OK;
}

HRESULT TFilterGraph::SetTimeFormat(const GUID *format)
{
    if (!format)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    const auto pins = SeekingPins();
    if (pins.empty())
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_NOTIMPL;
    for (const auto &pin : pins) {
        const HRESULT hr = pin->SetTimeFormat(format);
        if (FAILED(hr)) {
            for (const auto &p : pins)
                p->SetTimeFormat(&FTimeFormat);
            return hr;
        }
    }
    FTimeFormat = *format;
    return S_OK;
}

HRESULT TFilterGraph::ToMediaTime(LONGLONG value, const GUID &format, LONGLONG *mediaTime)
{
    if (format == TIME_FORMAT_MEDIA_TIME) {
        *mediaTime = value;
        return S_OK;
    }
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    return pins.front()->ConvertTimeFormat(mediaTime, &TIME_FORMAT_MEDIA_TIME, value, &format);
}

HRESULT TFilterGraph::FromMediaTime(LONGLONG mediaTime, LONGLONG *value)
{
    if (FTimeFormat == TIME_FORMAT_MEDIA_TIME) {
        *value = mediaTime;
        return S_OK;
    }
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    return pins.front()->ConvertTimeFormat(value, &FTimeFormat, mediaTime, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT TFilterGraph::GetDuration(LONGLONG *duration)
{
    if (!duration)
        return E_POINTER;
    TLockGuard lock(FLock);
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    // The longest stream decides.
    LONGLONG longest = 0;
    HRESULT result = E_NOTIMPL;
    for (const auto &pin : pins) {
        LONGLONG d = 0;
        if (SUCCEEDED(pin->GetDuration(&d))) {
            longest = std::max(longest, d);
            result = S_OK;
        }
    }
    *duration = longest;
    return result;
}

HRESULT TFilterGraph::GetStopPosition(LONGLONG *stop)
{
    if (!stop)
        return E_POINTER;
    TLockGuard lock(FLock);
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    return pins.front()->GetStopPosition(stop);
}

HRESULT TFilterGraph::GetCurrentPosition(LONGLONG *current)
{
    if (!current)
        return E_POINTER;
    TLockGuard lock(FLock);
    LONGLONG position = FStartPosition + static_cast<LONGLONG>(static_cast<double>(StreamTime()) * FRate);
    LONGLONG duration = 0;
    const auto pins = SeekingPins();
    if (!pins.empty()) {
        LONGLONG d = 0;
        if (SUCCEEDED(pins.front()->GetDuration(&d)) &&
            SUCCEEDED(ToMediaTime(d, FTimeFormat, &duration)) && duration > 0)
            position = std::min(position, duration);
    }
    return FromMediaTime(position, current);
}

HRESULT TFilterGraph::ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                                        const GUID *sourceFormat)
{
    if (!target)
        return E_POINTER;
    TLockGuard lock(FLock);
    const GUID &to = targetFormat ? *targetFormat : FTimeFormat;
    const GUID &from = sourceFormat ? *sourceFormat : FTimeFormat;
    if (to == from) {
        *target = source;
        return S_OK;
    }
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    return pins.front()->ConvertTimeFormat(target, &to, source, &from);
}

HRESULT TFilterGraph::SeekTarget(LONGLONG requested, DWORD mode, LONGLONG *target)
{
    if (mode == AM_SEEKING_RelativePositioning) {
        LONGLONG now = 0;
        GetCurrentPosition(&now);
        requested += now;
    }
    const HRESULT hr = ToMediaTime(requested, FTimeFormat, target);
    if (SUCCEEDED(hr) && *target < 0)
        *target = 0;
    return hr;
}

HRESULT TFilterGraph::PositionSource(IMediaSeeking *pin, const LONGLONG *target, const LONGLONG *stop, DWORD stopFlags)
{
    LONGLONG pinCurrent = target ? *target : 0;
    LONGLONG pinStop = stop ? *stop : 0;
    // Sources take media time here, whatever the graph's format.
    const GUID mediaTime = TIME_FORMAT_MEDIA_TIME;
    GUID pinFormat;
    pin->GetTimeFormat(&pinFormat);
    if (pinFormat != mediaTime)
        pin->SetTimeFormat(&mediaTime);
    if ((stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning && stop)
        ToMediaTime(*stop, FTimeFormat, &pinStop);
    const HRESULT hr = pin->SetPositions(target ? &pinCurrent : nullptr, target ? AM_SEEKING_AbsolutePositioning : 0,
                                         stop ? &pinStop : nullptr,
                                         stop ? (stopFlags & ~AM_SEEKING_RelativePositioning) : 0);
    if (pinFormat != mediaTime)
        pin->SetTimeFormat(&pinFormat);
    return hr;
}

HRESULT TFilterGraph::SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags)
{
    TLockGuard lock(FLock);
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const bool seeks = currentMode != AM_SEEKING_NoPositioning;
    if (seeks && !current)
        return E_POINTER;
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;

    LONGLONG target = 0;
    if (seeks) {
        const HRESULT hr = SeekTarget(*current, currentMode, &target);
        if (FAILED(hr))
            return hr;
    }

    // Running graphs pause around the seek so the new segment starts at stream time 0.
    const bool wasRunning = FState == State_Running;
    if (wasRunning) {
        FPausedStreamTime = StreamTime();
        ChangeState(State_Paused, 0);
        FState = State_Paused;
    }
    HRESULT result = S_OK;
    for (const auto &pin : pins)
        if (const HRESULT hr = PositionSource(pin.Get(), seeks ? &target : nullptr, stop, stopFlags); FAILED(hr))
            result = hr;
    if (seeks && SUCCEEDED(result)) {
        FStartPosition = target;
        FPausedStreamTime = 0;
        FCompleted = 0;
        FEvents.ResetCompletion();
    }
    if (stop && (stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning)
        FStopPosition = *stop;
    if (wasRunning) {
        FRunStart = ClockTime() + kStartLatency - FPausedStreamTime;
        ChangeState(State_Running, FRunStart);
        FState = State_Running;
    }
    return result;
}

HRESULT TFilterGraph::GetPositions(LONGLONG *current, LONGLONG *stop)
{
    HRESULT hr = S_OK;
    if (current)
        hr = GetCurrentPosition(current);
    if (SUCCEEDED(hr) && stop)
        hr = GetStopPosition(stop);
    return hr;
}

HRESULT TFilterGraph::SetRate(double rate)
{
    if (rate <= 0)
        return E_INVALIDARG;
    TLockGuard lock(FLock);
    const auto pins = SeekingPins();
    if (pins.empty())
        return E_NOTIMPL;
    LONGLONG position = FStartPosition + static_cast<LONGLONG>(static_cast<double>(StreamTime()) * FRate);
    for (const auto &pin : pins) {
        const HRESULT hr = pin->SetRate(rate);
        if (FAILED(hr))
            return hr;
    }
    FRate = rate;
    if (FState == State_Stopped) {
        FStartPosition = position;
        return S_OK;
    }
    // The new rate takes effect from the current position, as a new segment.
    const GUID format = FTimeFormat;
    FTimeFormat = TIME_FORMAT_MEDIA_TIME;
    const HRESULT hr = SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    FTimeFormat = format;
    return hr;
}

HRESULT TFilterGraph::GetRate(double *rate)
{
    if (!rate)
        return E_POINTER;
    TLockGuard lock(FLock);
    *rate = FRate;
    return S_OK;
}
