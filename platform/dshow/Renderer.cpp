#include "dshow/Renderer.h"

#include "dshow/Events.h"
#include "dshow/GraphUtil.h"
#include "base/TimedWait.h"
#include "base/Trace.h"

#include <chrono>

class TBaseRenderer::TInput final : public TInputPin {
public:
    explicit TInput(TBaseRenderer *filter) : TInputPin(filter, u"In"), FOwner(filter) {}

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return FOwner->CheckMediaType(type); }
    HRESULT OnReceive(IMediaSample *sample) override { return FOwner->ReceiveSample(sample); }
    HRESULT OnEndOfStream() override { return FOwner->ReceiveEndOfStream(); }
    void OnBeginFlush() override { FOwner->Flushing(true); }
    void OnEndFlush() override { FOwner->Flushing(false); }

private:
    TBaseRenderer *FOwner;
};

TBaseRenderer::TBaseRenderer(const CLSID &clsid) : TBaseFilter(clsid), FInput(std::make_unique<TInput>(this)) {}

TBaseRenderer::~TBaseRenderer() = default;

TBasePin *TBaseRenderer::Pin(int index) { return index == 0 ? FInput.get() : nullptr; }

HRESULT TBaseRenderer::Stop()
{
    {
        TLockGuard lock(FRenderLock);
        TBaseFilter::Stop();
        FCued = false;
        FEndOfStream = false;
        FCompleteSent = false;
        FChanged.notify_all();
    }
    FInput->WaitForStreaming();
    return S_OK;
}

HRESULT TBaseRenderer::Pause()
{
    TLockGuard lock(FRenderLock);
    const bool fromStopped = State() == State_Stopped;
    const HRESULT hr = TBaseFilter::Pause();
    if (FAILED(hr))
        return hr;
    if (fromStopped) {
        FCued = false;
        FEndOfStream = false;
        FCompleteSent = false;
    }
    FChanged.notify_all();
    // Unconnected renderers have nothing to wait for.
    return FCued || FEndOfStream || !FInput->IsConnected() ? S_OK : S_FALSE;
}

HRESULT TBaseRenderer::Run(REFERENCE_TIME start)
{
    TLockGuard lock(FRenderLock);
    const HRESULT hr = TBaseFilter::Run(start);
    FChanged.notify_all();
    SendCompleteIfDue();
    return hr;
}

HRESULT TBaseRenderer::GetState(DWORD milliseconds, FILTER_STATE *state)
{
    if (!state)
        return E_POINTER;
    TLockGuard lock(FRenderLock);
    *state = State();
    if (*state != State_Paused || !FInput->IsConnected())
        return S_OK;
    const bool ready = WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(milliseconds),
                                       [this]() REQUIRES(FRenderLock) { return FCued || FEndOfStream || State() != State_Paused; });
    *state = State();
    return ready ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

void TBaseRenderer::SendCompleteIfDue()
{
    if (FEndOfStream && !FCompleteSent && State() == State_Running) {
        FCompleteSent = true;
        PVR_TRACE(Renderer, "%s: the stream is complete", qUtf8Printable(NameOf(this)));
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter *>(this)));
    }
}

HRESULT TBaseRenderer::ReceiveSample(IMediaSample *sample)
{
    TLockGuard lock(FRenderLock);
    const auto interrupted = [this] { return FInput->IsFlushing() || State() == State_Stopped; };
    if (interrupted())
        return FInput->IsFlushing() ? S_FALSE : VFW_E_WRONG_STATE;
    // Any sample in hand lets a pause complete, also one that arrived while running.
    if (!FCued) {
        FCued = true;
        PVR_TRACE(Renderer, "%s: cued by a sample %s", qUtf8Printable(NameOf(this)),
                  State() == State_Paused ? "while paused" : "while running");
        if (State() == State_Paused)
            OnCueSample(sample);
        FChanged.notify_all();
    }
    // Held while paused; Run, Stop and flushing wake the wait.
    while (State() == State_Paused && !interrupted())
        WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(50), [&] { return State() != State_Paused || interrupted(); });
    if (interrupted())
        return FInput->IsFlushing() ? S_FALSE : VFW_E_WRONG_STATE;

    REFERENCE_TIME start = 0, stop = 0;
    ComPtr<IReferenceClock> clock = Clock();
    if (SyncToClock() && clock && SUCCEEDED(sample->GetTime(&start, &stop))) {
        // One timed wait until the sample is due, rounded up to a whole millisecond so one
        // wake-up suffices; a pause, stop or flush ends it early. The clock need not be the
        // system clock, so the time is read again after the wait, and a wait is at most
        // half a second.
        for (;;) {
            if (interrupted())
                return FInput->IsFlushing() ? S_FALSE : VFW_E_WRONG_STATE;
            if (State() == State_Paused) {
                WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(50), [&] { return State() != State_Paused || interrupted(); });
                continue;
            }
            const double rate = FInput->SegmentRate() > 0 ? FInput->SegmentRate() : 1.0;
            const REFERENCE_TIME due = StreamStart() + static_cast<REFERENCE_TIME>(static_cast<double>(start) / rate);
            REFERENCE_TIME now = 0;
            clock->GetTime(&now);
            if (now >= due)
                break;
            const auto wait = std::chrono::milliseconds(std::min<REFERENCE_TIME>((due - now + 9999) / 10000, 500));
            WaitWithTimeout(FChanged, lock, wait, [&] { return interrupted() || State() == State_Paused; });
        }
    }
    return DoRenderSample(sample);
}

HRESULT TBaseRenderer::ReceiveEndOfStream()
{
    TLockGuard lock(FRenderLock);
    PVR_TRACE(Renderer, "%s: end of stream", qUtf8Printable(NameOf(this)));
    FEndOfStream = true;
    FChanged.notify_all();
    SendCompleteIfDue();
    return S_OK;
}

void TBaseRenderer::Flushing(bool begin)
{
    TLockGuard lock(FRenderLock);
    PVR_TRACE(Renderer, "%s: flush %s", qUtf8Printable(NameOf(this)), begin ? "begins" : "ends");
    // A flush ends the old segment: only a sample (or the end) of the new one cues.
    FCued = false;
    if (begin)
        FCompleteSent = false;
    else
        FEndOfStream = false;
    FChanged.notify_all();
}
