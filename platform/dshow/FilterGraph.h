// The filter graph manager (CLSID_FilterGraph): holds the filters, connects them (directly
// or through registered filters chosen by merit), drives their states downstream first,
// forwards seeking to the stream sources, and queues the events filters report.
// Applications call it from any one thread at a time; filters report events from their
// streaming threads.
#pragma once

#include "base/Mutex.h"
#include "dshow/EventQueue.h"
#include "dshow/Interfaces.h"

#include <atomic>
#include <string>
#include <vector>

namespace com {
struct TFilterRegistration;
}

class TFilterGraph final
    : public TComObject<IGraphBuilder, IMediaControl, IMediaSeeking, IMediaEventEx, IMediaEventSink, IBasicAudio,
                        IVideoWindow> {
public:
    TFilterGraph();

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter *filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter *filter) override;
    HRESULT EnumFilters(IEnumFilters **enumerator) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter **filter) override;
    HRESULT ConnectDirect(IPin *output, IPin *input, const AM_MEDIA_TYPE *type) override;
    HRESULT Disconnect(IPin *pin) override;
    HRESULT SetDefaultSyncSource() override;
    // IGraphBuilder
    HRESULT Connect(IPin *output, IPin *input) override;
    HRESULT Render(IPin *output) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter **filter) override;
    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG milliseconds, OAFilterState *state) override;
    HRESULT StopWhenReady() override;
    // IMediaSeeking
    HRESULT GetCapabilities(DWORD *capabilities) override;
    HRESULT IsFormatSupported(const GUID *format) override;
    HRESULT GetTimeFormat(GUID *format) override;
    HRESULT SetTimeFormat(const GUID *format) override;
    HRESULT GetDuration(LONGLONG *duration) override;
    HRESULT GetStopPosition(LONGLONG *stop) override;
    HRESULT GetCurrentPosition(LONGLONG *current) override;
    HRESULT ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                              const GUID *sourceFormat) override;
    HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG *current, LONGLONG *stop) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double *rate) override;
    // IMediaEventEx
    HRESULT GetEvent(LONG *code, LONG_PTR *param1, LONG_PTR *param2, LONG milliseconds) override;
    HRESULT WaitForCompletion(LONG milliseconds, LONG *code) override;
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;
    HRESULT SetNotifyFlags(LONG flags) override;
    HRESULT GetNotifyFlags(LONG *flags) override;
    // IMediaEventSink
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    // IBasicAudio, forwarded to the filters that offer it
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG *volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG *balance) override;
    // IVideoWindow, forwarded to the first filter that offers it
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT put_AutoShow(LONG autoShow) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG *visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT SetWindowForeground(LONG focus) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) override;

private:
    ~TFilterGraph() override;

    struct TEntry {
        ComPtr<IBaseFilter> Filter;
        std::u16string Name;
    };

    // Filters ordered so that every filter comes before those upstream of it.
    std::vector<ComPtr<IBaseFilter>> DownstreamFirst() REQUIRES(FLock);
    HRESULT ChangeState(FILTER_STATE target, REFERENCE_TIME start) REQUIRES(FLock);
    void StopAll();
    // The clock of the first filter that keeps time (an audio renderer), else the system's.
    void ChooseClock() REQUIRES(FLock);
    std::vector<ComPtr<IBasicAudio>> AudioRenderers();
    ComPtr<IVideoWindow> VideoRenderer();
    int CountRenderers() REQUIRES(FLock);
    REFERENCE_TIME ClockTime() REQUIRES(FLock);
    REFERENCE_TIME StreamTime() REQUIRES(FLock);
    // The pins that answer seeking for each stream source feeding a renderer, one per filter.
    std::vector<ComPtr<IMediaSeeking>> SeekingPins() REQUIRES(FLock);
    HRESULT ToMediaTime(LONGLONG value, const GUID &format, LONGLONG *mediaTime) REQUIRES(FLock);
    HRESULT FromMediaTime(LONGLONG mediaTime, LONGLONG *value) REQUIRES(FLock);
    // The media time a seek goes to (relative to the current position, in the graph's
    // format), never before 0.
    HRESULT SeekTarget(LONGLONG requested, DWORD mode, LONGLONG *target) REQUIRES(FLock);
    // Positions one stream source in media time: at `target` when given, and its stop.
    HRESULT PositionSource(IMediaSeeking *pin, const LONGLONG *target, const LONGLONG *stop, DWORD stopFlags)
        REQUIRES(FLock);
    // Head room when running starts, so the first samples are not already late.
    static constexpr REFERENCE_TIME kStartLatency = 10 * 10000;

    HRESULT ConnectThrough(IPin *output, IPin *input, int depth) REQUIRES(FLock);
    // Connects `output` to an unconnected input of `filter` and one of the filter's outputs
    // on to `input`; on failure the filter's pins are left as they were.
    bool ConnectVia(IBaseFilter *filter, IPin *output, IPin *input, int depth) REQUIRES(FLock);
    // The filters of the graph a connection from `output` may go through: neither the
    // filter of `output` nor one upstream of it, nor the filter of `input` (none: any).
    std::vector<ComPtr<IBaseFilter>> FiltersToTry(IPin *output, IPin *input) REQUIRES(FLock);
    HRESULT RenderFrom(IPin *output, int depth) REQUIRES(FLock);
    // Creates a registered filter and adds it to the graph; null when either fails.
    ComPtr<IBaseFilter> AddCandidate(const com::TFilterRegistration &candidate) REQUIRES(FLock);
    bool IsUpstreamOf(IBaseFilter *candidate, IPin *pin);
    void RemoveAndDisconnect(IBaseFilter *filter) REQUIRES(FLock);

    TRecursiveMutex FLock;
    std::vector<TEntry> FFilters GUARDED_BY(FLock);
    ComPtr<IReferenceClock> FClock GUARDED_BY(FLock);
    bool FSystemClock GUARDED_BY(FLock) = true; // FClock is the graph's own system clock
    FILTER_STATE FState GUARDED_BY(FLock) = State_Stopped;
    REFERENCE_TIME FRunStart GUARDED_BY(FLock) = 0;         // clock time of stream time 0 while running
    REFERENCE_TIME FPausedStreamTime GUARDED_BY(FLock) = 0; // stream time frozen by a pause
    LONGLONG FStartPosition GUARDED_BY(FLock) = 0;          // media time at stream time 0
    LONGLONG FStopPosition GUARDED_BY(FLock) = -1;          // -1: the end
    GUID FTimeFormat GUARDED_BY(FLock) = TIME_FORMAT_MEDIA_TIME;
    double FRate GUARDED_BY(FLock) = 1.0;
    // Counted from streaming threads, which must never wait for the graph's lock.
    std::atomic<int> FRenderers{0};
    std::atomic<int> FCompleted{0};
    TEventQueue FEvents;
};
