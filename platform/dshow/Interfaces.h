// The interfaces of the filter-graph engine: filters, pins, samples, allocators, clocks,
// and the graph manager's control, seeking and event interfaces. Identifiers are the
// usual ones so code that names them by value keeps working.
#pragma once

#include "com/Com.h"
#include "com/Persist.h"
#include "dshow/MediaType.h"

using OAFilterState = LONG;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;

enum _PinDirection { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
using PIN_DIRECTION = _PinDirection;

enum _FilterState { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
using FILTER_STATE = _FilterState;

constexpr LONG INFINITE_TIMEOUT = -1;

class IFilterGraph;
class IBaseFilter;
class IPin;

struct PIN_INFO {
    IBaseFilter *pFilter; // holds a reference the receiver releases
    PIN_DIRECTION dir;
    WCHAR achName[128];
};

struct FILTER_INFO {
    WCHAR achName[128];
    IFilterGraph *pGraph; // holds a reference the receiver releases
};

struct ALLOCATOR_PROPERTIES {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};

class IReferenceClock : public IUnknown {
public:
    PVR_COM_INTERFACE(IReferenceClock, IUnknown, "{56A86897-0AD4-11CE-B03A-0020AF0BA770}")
    // Current time in 100-ns units; it never runs backwards.
    virtual HRESULT GetTime(REFERENCE_TIME *time) = 0;
};

class IMediaSample : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaSample, IUnknown, "{56A8689A-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT GetPointer(BYTE **buffer) = 0;
    virtual LONG GetSize() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME *start, REFERENCE_TIME *stop) = 0;
    virtual HRESULT SetTime(const REFERENCE_TIME *start, const REFERENCE_TIME *stop) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL value) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL value) = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // S_FALSE and nullptr when the type has not changed since the previous sample.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE **type) = 0;
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL value) = 0;
    // A second time stamp; compressed streams carry their decoding time in it.
    virtual HRESULT GetMediaTime(LONGLONG *start, LONGLONG *stop) = 0;
    virtual HRESULT SetMediaTime(const LONGLONG *start, const LONGLONG *stop) = 0;
};

class IMemAllocator : public IUnknown {
public:
    PVR_COM_INTERFACE(IMemAllocator, IUnknown, "{56A8689C-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT SetProperties(const ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES *props) = 0;
    virtual HRESULT Commit() = 0;
    virtual HRESULT Decommit() = 0;
    // Waits for a free sample; VFW_E_NOT_COMMITTED once decommitted.
    virtual HRESULT GetBuffer(IMediaSample **sample, REFERENCE_TIME *start, REFERENCE_TIME *stop, DWORD flags) = 0;
    virtual HRESULT ReleaseBuffer(IMediaSample *sample) = 0;
};

class IMemInputPin : public IUnknown {
public:
    PVR_COM_INTERFACE(IMemInputPin, IUnknown, "{56A8689D-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT GetAllocator(IMemAllocator **allocator) = 0;
    virtual HRESULT NotifyAllocator(IMemAllocator *allocator, BOOL readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES *props) = 0;
    virtual HRESULT Receive(IMediaSample *sample) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;
};

class IEnumMediaTypes : public IUnknown {
public:
    PVR_COM_INTERFACE(IEnumMediaTypes, IUnknown, "{89C31040-846B-11CE-97D3-00AA0055595A}")
    // Each type handed out is the receiver's, freed with DeleteMediaType.
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes **clone) = 0;
};

class IPin : public IUnknown {
public:
    PVR_COM_INTERFACE(IPin, IUnknown, "{56A86891-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Connect(IPin *receivePin, const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT ReceiveConnection(IPin *connector, const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin **pin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO *info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION *direction) = 0;
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes **enumerator) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

class IEnumPins : public IUnknown {
public:
    PVR_COM_INTERFACE(IEnumPins, IUnknown, "{56A86892-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Next(ULONG count, IPin **pins, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins **clone) = 0;
};

class IMediaFilter : public IPersist {
public:
    PVR_COM_INTERFACE(IMediaFilter, IPersist, "{56A86899-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // `start` is the reference time that corresponds to stream time 0.
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    // VFW_S_STATE_INTERMEDIATE while a pause is still cueing after `milliseconds`.
    virtual HRESULT GetState(DWORD milliseconds, FILTER_STATE *state) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock *clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock **clock) = 0;
};

class IBaseFilter : public IMediaFilter {
public:
    PVR_COM_INTERFACE(IBaseFilter, IMediaFilter, "{56A86895-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT EnumPins(IEnumPins **enumerator) = 0;
    virtual HRESULT FindPin(LPCWSTR id, IPin **pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO *info) = 0;
    virtual HRESULT JoinFilterGraph(IFilterGraph *graph, LPCWSTR name) = 0;
};

class IEnumFilters : public IUnknown {
public:
    PVR_COM_INTERFACE(IEnumFilters, IUnknown, "{56A86893-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Next(ULONG count, IBaseFilter **filters, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters **clone) = 0;
};

class IFilterGraph : public IUnknown {
public:
    PVR_COM_INTERFACE(IFilterGraph, IUnknown, "{56A8689F-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT AddFilter(IBaseFilter *filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter *filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters **enumerator) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter **filter) = 0;
    virtual HRESULT ConnectDirect(IPin *output, IPin *input, const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT Disconnect(IPin *pin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};

class IGraphBuilder : public IFilterGraph {
public:
    PVR_COM_INTERFACE(IGraphBuilder, IFilterGraph, "{56A868A9-0AD4-11CE-B03A-0020AF0BA770}")
    // Connects directly or through filters found in the registry by merit.
    virtual HRESULT Connect(IPin *output, IPin *input) = 0;
    // Builds the rest of the graph from an output pin down to renderers.
    virtual HRESULT Render(IPin *output) = 0;
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter **filter) = 0;
};

class IMediaControl : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaControl, IUnknown, "{56A868B1-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG milliseconds, OAFilterState *state) = 0;
    virtual HRESULT StopWhenReady() = 0;
};

constexpr DWORD AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr DWORD AM_SEEKING_CanSeekForwards = 0x2;
constexpr DWORD AM_SEEKING_CanSeekBackwards = 0x4;
constexpr DWORD AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr DWORD AM_SEEKING_CanGetStopPos = 0x10;
constexpr DWORD AM_SEEKING_CanGetDuration = 0x20;

constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;
constexpr DWORD AM_SEEKING_RelativePositioning = 0x2;
constexpr DWORD AM_SEEKING_IncrementalPositioning = 0x3;
constexpr DWORD AM_SEEKING_PositioningBitsMask = 0x3;

class IMediaSeeking : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaSeeking, IUnknown, "{36B73880-C2C8-11CF-8B46-00805F6CEF60}")
    virtual HRESULT GetCapabilities(DWORD *capabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID *format) = 0;
    virtual HRESULT GetTimeFormat(GUID *format) = 0;
    virtual HRESULT SetTimeFormat(const GUID *format) = 0;
    virtual HRESULT GetDuration(LONGLONG *duration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG *stop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG *current) = 0;
    virtual HRESULT ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                                      const GUID *sourceFormat) = 0;
    virtual HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags) = 0;
    virtual HRESULT GetPositions(LONGLONG *current, LONGLONG *stop) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double *rate) = 0;
};

class QWidget;

// A window of the GUI layer as the engine sees it (what a window handle is elsewhere): a
// graph posts its event notification to it, and a video renderer shows its picture in the
// widget behind it. The engine calls PostNotification from any thread; the implementer
// posts an event to its own loop (a QEvent to the control's widget).
class IWindowTarget {
public:
    virtual void PostNotification(LONG message, LONG_PTR instanceData) = 0;
    virtual QWidget *Widget() = 0;

protected:
    ~IWindowTarget() = default;
};
using OAHWND = IWindowTarget *;

constexpr LONG AM_MEDIAEVENT_NONOTIFY = 1;

class IMediaEvent : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaEvent, IUnknown, "{56A868B6-0AD4-11CE-B03A-0020AF0BA770}")
    // E_ABORT when no event arrives within `milliseconds`.
    virtual HRESULT GetEvent(LONG *code, LONG_PTR *param1, LONG_PTR *param2, LONG milliseconds) = 0;
    // Waits for EC_COMPLETE (or an abort) while running; E_ABORT on time-out.
    virtual HRESULT WaitForCompletion(LONG milliseconds, LONG *code) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IMediaEventEx : public IMediaEvent {
public:
    PVR_COM_INTERFACE(IMediaEventEx, IMediaEvent, "{56A868C0-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;
    virtual HRESULT SetNotifyFlags(LONG flags) = 0;
    virtual HRESULT GetNotifyFlags(LONG *flags) = 0;
};

// How filters report events to the graph that holds them.
class IMediaEventSink : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaEventSink, IUnknown, "{56A868A2-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// Volume and balance of an audio renderer (hundredths of a decibel, -10000 silence to
// 0; balance -10000 left to 10000 right). The graph forwards it to its audio renderers.
class IBasicAudio : public IUnknown {
public:
    PVR_COM_INTERFACE(IBasicAudio, IUnknown, "{56A868B3-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG *volume) = 0;
    virtual HRESULT put_Balance(LONG balance) = 0;
    virtual HRESULT get_Balance(LONG *balance) = 0;
};

// The window a video renderer shows its picture in. The graph forwards it to the first
// filter that has it; E_NOINTERFACE when none has.
class IVideoWindow : public IUnknown {
public:
    PVR_COM_INTERFACE(IVideoWindow, IUnknown, "{56A868B4-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT put_AutoShow(LONG autoShow) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG *visible) = 0;
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
    virtual HRESULT SetWindowForeground(LONG focus) = 0;
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) = 0;
};

// The pull pin of a source: random-access reads of the underlying bytes.
class IAsyncReader : public IUnknown {
public:
    PVR_COM_INTERFACE(IAsyncReader, IUnknown, "{56A868AA-0AD4-11CE-B03A-0020AF0BA770}")
    // S_FALSE when fewer than `length` bytes were available.
    virtual HRESULT SyncRead(LONGLONG position, LONG length, BYTE *buffer) = 0;
    virtual HRESULT Length(LONGLONG *total, LONGLONG *available) = 0;
};

class IFileSourceFilter : public IUnknown {
public:
    PVR_COM_INTERFACE(IFileSourceFilter, IUnknown, "{56A868A6-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT Load(LPCWSTR fileName, const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT GetCurFile(LPWSTR *fileName, AM_MEDIA_TYPE *type) = 0;
};
