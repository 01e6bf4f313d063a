// The graph manager's state, clock, seeking and event behaviour on real recordings:
// pause cueing, running against the clock and at other rates, seeking while running,
// several streams at once, and event notification to a window.
#include "GrabGraph.h"
#include "MediaFixtures.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/FilterRegistry.h"
#include "dshow/Events.h"
#include "dshow/Pins.h"
#include "dshow/Renderer.h"
#include "dshow/Uuids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr LONG WM_GRAPHNOTIFY = 0x8000 + 4;

// A window that receives the graph's notification as a posted event, as a player does.
class TNotifyWidget final : public QWidget, public IWindowTarget {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 4);
    struct TNotifyEvent : QEvent {
        TNotifyEvent(LONG message, LONG_PTR instance) : QEvent(kType), Message(message), Instance(instance) {}
        LONG Message;
        LONG_PTR Instance;
    };
    void PostNotification(LONG message, LONG_PTR instanceData) override
    {
        QCoreApplication::postEvent(this, new TNotifyEvent(message, instanceData));
    }
    QWidget *Widget() override { return this; }
    bool event(QEvent *e) override
    {
        if (e->type() != kType)
            return QWidget::event(e);
        auto *n = static_cast<TNotifyEvent *>(e);
        LastMessage = n->Message;
        LastInstance = n->Instance;
        ++Posts;
        return true;
    }
    int Posts = 0;
    LONG LastMessage = 0;
    LONG_PTR LastInstance = 0;
};

// Drains the graph's events until `code` arrives or `timeout` passes; returns its param1.
bool WaitForEvent(IMediaEventEx *events, LONG code, std::chrono::milliseconds timeout, LONG_PTR *param1 = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        LONG c = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (events->GetEvent(&c, &p1, &p2, 50) == S_OK) {
            events->FreeEventParams(c, p1, p2);
            if (c == code) {
                if (param1)
                    *param1 = p1;
                return true;
            }
        }
    }
    return false;
}

class GraphControlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(fixtures::Folder().isEmpty()); }
    com::TComInitializer FCom;
};

TEST_F(GraphControlTest, CompletionIsQueuedAndPostedToTheNotifyWindow)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("h264.mp4")), S_OK);
    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(graph.Graph.As(&events), S_OK);
    TNotifyWidget window;
    ASSERT_EQ(events->SetNotifyFlags(0), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(&window, WM_GRAPHNOTIFY, 1234), S_OK);

    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 20), E_ABORT); // nothing yet, and the wait is bounded

    LONGLONG nearEnd = 115000000; // 11.5 s of 12
    ASSERT_EQ(graph.Seeking->SetPositions(&nearEnd, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(graph.Control->Run(), S_OK);
    LONG final = 0;
    ASSERT_EQ(events->WaitForCompletion(10000, &final), S_OK);
    EXPECT_EQ(final, EC_COMPLETE);

    QElapsedTimer timer;
    timer.start();
    while (window.Posts == 0 && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(window.Posts, 1);
    EXPECT_EQ(window.LastMessage, WM_GRAPHNOTIFY);
    EXPECT_EQ(window.LastInstance, 1234);
    EXPECT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 1000ms, &p1));
    EXPECT_EQ(p1, S_OK);

    // With notifications off, events still queue but nothing is posted.
    ASSERT_EQ(graph.Control->Stop(), S_OK);
    events->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY);
    const int posts = window.Posts;
    ASSERT_EQ(graph.Seeking->SetPositions(&nearEnd, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(graph.Control->Run(), S_OK);
    EXPECT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 10000ms));
    QApplication::processEvents();
    EXPECT_EQ(window.Posts, posts);
    graph.Control->Stop();
    events->SetNotifyWindow(nullptr, 0, 0);
}

TEST_F(GraphControlTest, RunningPresentsAgainstTheClockScaledByRate)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("mpeg2.mpg")), S_OK);
    ComPtr<IMediaEventEx> events;
    graph.Graph.As(&events);

    struct TCase {
        double Rate;
        LONGLONG From;
        double MinSeconds, MaxSeconds; // wall time to play from `From` to the end
    };
    // 1.5 s of media: real time at rate 1, a quarter of it at rate 4.
    for (const TCase &c : {TCase{1.0, 105000000, 1.3, 60.0}, TCase{4.0, 105000000, 0.3, 1.2}}) {
        SCOPED_TRACE(c.Rate);
        ASSERT_EQ(graph.Seeking->SetRate(c.Rate), S_OK);
        LONGLONG from = c.From;
        ASSERT_EQ(graph.Seeking->SetPositions(&from, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        ASSERT_TRUE(SUCCEEDED(graph.Control->Pause()));
        OAFilterState state;
        ASSERT_EQ(graph.Control->GetState(10000, &state), S_OK);
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(graph.Control->Run(), S_OK);
        std::this_thread::sleep_for(200ms);
        LONGLONG position = 0;
        ASSERT_EQ(graph.Seeking->GetCurrentPosition(&position), S_OK);
        EXPECT_GT(position, from);
        ASSERT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 60000ms));
        const double seconds = timer.elapsed() / 1000.0;
        EXPECT_GE(seconds, c.MinSeconds);
        EXPECT_LE(seconds, c.MaxSeconds);
        ASSERT_EQ(graph.Control->Stop(), S_OK);
    }
}

TEST_F(GraphControlTest, SeekingWhileRunningFlushesAndRestartsAtTheTarget)
{
    TGrabGraph graph;
    const QString file = fixtures::Path("mpeg2.ts");
    ASSERT_EQ(graph.Build(file), S_OK);
    ASSERT_EQ(graph.Control->Run(), S_OK);
    std::this_thread::sleep_for(300ms);
    OAFilterState state;
    ASSERT_EQ(graph.Control->GetState(1000, &state), S_OK);
    EXPECT_EQ(state, State_Running);

    LONGLONG target = 100000000; // frame 250
    ASSERT_EQ(graph.Seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    std::this_thread::sleep_for(200ms);
    LONGLONG position = 0;
    ASSERT_EQ(graph.Seeking->GetCurrentPosition(&position), S_OK);
    EXPECT_GE(position, target);
    EXPECT_LT(position, target + 10000000);
    ASSERT_EQ(graph.Control->GetState(1000, &state), S_OK);
    EXPECT_EQ(state, State_Running);

    // Pausing now holds a frame at or just after the target.
    ASSERT_TRUE(SUCCEEDED(graph.Control->Pause()));
    ASSERT_EQ(graph.Control->GetState(5000, &state), S_OK);
    LONGLONG paused = 0;
    graph.Seeking->GetCurrentPosition(&paused);
    EXPECT_GE(paused, target);
    graph.Control->Stop();
}

TEST_F(GraphControlTest, PauseReportsIntermediateUntilTheFirstSampleArrives)
{
    // A renderer fed by nothing never cues; GetState says so within its time-out.
    class TIdleSource final : public TBaseFilter {
    public:
        class TOut final : public TOutputPin {
        public:
            explicit TOut(TBaseFilter *f) : TOutputPin(f, u"Out") {}
            HRESULT GetMediaType(int i, TMediaType *t) override
            {
                if (i)
                    return VFW_S_NO_MORE_ITEMS;
                *t = TMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB32, FORMAT_None);
                return S_OK;
            }
            HRESULT Push()
            {
                IMediaSample *s = nullptr;
                HRESULT hr = GetDeliveryBuffer(&s);
                if (FAILED(hr))
                    return hr;
                const REFERENCE_TIME start = 0, stop = 1;
                s->SetTime(&start, &stop);
                hr = Deliver(s);
                s->Release();
                return hr;
            }

        protected:
            HRESULT CheckMediaType(const TMediaType &) override { return S_OK; }
            void DecideBufferSize(ALLOCATOR_PROPERTIES *p) override
            {
                p->cBuffers = 1;
                p->cbBuffer = 16;
            }
        };
        TIdleSource() : TBaseFilter(GUID_NULL) { AddPin(Out = new TOut(this)); }
        TOut *Out;
    };

    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    auto source = MakeComObject<TIdleSource>();
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer)), S_OK);
    graph->AddFilter(source.Get(), u"Idle");
    graph->AddFilter(renderer.Get(), u"Null");
    ASSERT_EQ(graph->Render(source->Out), S_OK);
    ComPtr<IMediaControl> control;
    graph.As(&control);

    EXPECT_EQ(control->Pause(), S_FALSE); // the pause goes on in the background
    OAFilterState state = -1;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(control->GetState(100, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 2000);

    // The first sample completes the pause; the renderer holds it on this thread, so push
    // from another one as a streaming thread would.
    std::thread pusher([&] { source->Out->Push(); });
    EXPECT_EQ(control->GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    EXPECT_EQ(control->Stop(), S_OK);
    pusher.join();
}

// A renderer registered for the test so Render can finish both streams of a recording.
template <int Kind>
class TCountingRenderer final : public TBaseRenderer {
public:
    TCountingRenderer() : TBaseRenderer(Clsid()) {}
    static CLSID Clsid()
    {
        return Kind == 0 ? PVR_GUID("{0D7F2B2E-2C1B-4C53-9F1E-2B7B7C1A0001}")
                         : PVR_GUID("{0D7F2B2E-2C1B-4C53-9F1E-2B7B7C1A0002}");
    }
    static std::atomic<int> Rendered;

protected:
    HRESULT CheckMediaType(const TMediaType &t) override
    {
        if (Kind == 0)
            return t.majortype == MEDIATYPE_Video && t.subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return t.majortype == MEDIATYPE_Audio && t.subtype == MEDIASUBTYPE_PCM ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DoRenderSample(IMediaSample *) override
    {
        ++Rendered;
        return S_OK;
    }
};
template <int Kind>
std::atomic<int> TCountingRenderer<Kind>::Rendered{0};

com::TFilterRegistration RendererRegistration(const CLSID &clsid, const GUID &major, const GUID &sub, const char *name)
{
    com::TFilterRegistration r;
    r.Clsid = clsid;
    r.FriendlyName = name;
    r.Merit = MERIT_NORMAL;
    com::TRegFilterPin pin;
    pin.Rendered = true;
    pin.MediaTypes.push_back({major, sub});
    r.Pins.push_back(pin);
    return r;
}

TEST_F(GraphControlTest, RenderFileBuildsEveryStreamAndBothRenderersFinish)
{
    using TVideo = TCountingRenderer<0>;
    using TAudio = TCountingRenderer<1>;
    com::TScopedFilterRegistration video(RendererRegistration(TVideo::Clsid(), MEDIATYPE_Video, MEDIASUBTYPE_RGB32, "Test Video"),
                                         com::ClassFactoryOf<TVideo>());
    com::TScopedFilterRegistration audio(RendererRegistration(TAudio::Clsid(), MEDIATYPE_Audio, MEDIASUBTYPE_PCM, "Test Audio"),
                                         com::ClassFactoryOf<TAudio>());
    for (const char *name : {"mpeg2.mpg", "h264.mkv", "wmv2.wmv", "mjpeg.avi"}) {
        SCOPED_TRACE(name);
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
        ASSERT_EQ(graph->RenderFile(fixtures::Path(name).toStdU16String().c_str(), nullptr), S_OK);
        ComPtr<IBaseFilter> found;
        EXPECT_EQ(graph->FindFilterByName(u"Test Video", &found), S_OK);
        EXPECT_EQ(graph->FindFilterByName(u"Test Audio", &found), S_OK);

        ComPtr<IMediaControl> control;
        ComPtr<IMediaSeeking> seeking;
        ComPtr<IMediaEventEx> events;
        graph.As(&control);
        graph.As(&seeking);
        graph.As(&events);
        LONGLONG from = 110000000;
        ASSERT_EQ(seeking->SetPositions(&from, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        TVideo::Rendered = 0;
        TAudio::Rendered = 0;
        control->Pause();
        OAFilterState state;
        ASSERT_EQ(control->GetState(10000, &state), S_OK); // both renderers cued
        ASSERT_EQ(control->Run(), S_OK);
        EXPECT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 20000ms)); // one completion for both
        EXPECT_GT(TVideo::Rendered.load(), 10);
        EXPECT_GT(TAudio::Rendered.load(), 5);
        control->Stop();
    }
}

TEST_F(GraphControlTest, RenderFileReportsStreamsItCouldNotRenderAndLeavesNoStrayFilters)
{
    const std::u16string file = fixtures::Path("mpeg2.mpg").toStdU16String();
    {
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
        EXPECT_EQ(graph->RenderFile(file.c_str(), nullptr), VFW_E_CANNOT_RENDER); // no renderer is registered
        EXPECT_TRUE(FilterNames(graph.Get()).empty());
    }
    using TVideo = TCountingRenderer<0>;
    com::TScopedFilterRegistration video(RendererRegistration(TVideo::Clsid(), MEDIATYPE_Video, MEDIASUBTYPE_RGB32, "Test Video"),
                                         com::ClassFactoryOf<TVideo>());
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    EXPECT_EQ(graph->RenderFile(file.c_str(), nullptr), VFW_S_PARTIAL_RENDER); // the sound has nowhere to go
    const std::vector<std::u16string> expected{file, u"Stream Splitter", u"Video Decoder", u"Color Space Converter",
                                               u"Test Video"};
    EXPECT_EQ(FilterNames(graph.Get()), expected);
}

TEST_F(GraphControlTest, TimeFormatsDurationAndFramePositions)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("mjpeg.avi")), S_OK);
    GUID format = GUID_NULL;
    graph.Seeking->GetTimeFormat(&format);
    EXPECT_EQ(format, TIME_FORMAT_MEDIA_TIME);
    LONGLONG duration = 0;
    ASSERT_EQ(graph.Seeking->GetDuration(&duration), S_OK);
    EXPECT_NEAR(static_cast<double>(duration), 120000000.0, 400000.0);
    EXPECT_EQ(graph.Seeking->IsFormatSupported(&TIME_FORMAT_FRAME), S_OK);
    ASSERT_EQ(graph.Seeking->SetTimeFormat(&TIME_FORMAT_FRAME), S_OK);
    ASSERT_EQ(graph.Seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 300);
    LONGLONG mediaTime = 0;
    ASSERT_EQ(graph.Seeking->ConvertTimeFormat(&mediaTime, &TIME_FORMAT_MEDIA_TIME, 250, nullptr), S_OK);
    EXPECT_EQ(mediaTime, 100000000);
    LONGLONG frame = 120;
    ASSERT_EQ(graph.Seeking->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    LONGLONG current = 0;
    ASSERT_EQ(graph.Seeking->GetCurrentPosition(&current), S_OK);
    EXPECT_EQ(current, 120);
    // The time format changes only while stopped.
    graph.Control->Pause();
    EXPECT_EQ(graph.Seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME), VFW_E_NOT_STOPPED);
    graph.Control->Stop();
}

TEST_F(GraphControlTest, AFilterThatKeepsTimeBecomesTheGraphClock)
{
    // Stands for an audio renderer whose device runs at twice the speed of the wall clock.
    class TFastClockFilter final : public TBaseRenderer, public IReferenceClock {
    public:
        TFastClockFilter() : TBaseRenderer(GUID_NULL) {}
        PVR_FORWARD_UNKNOWN(TBaseRenderer)
        HRESULT GetTime(REFERENCE_TIME *time) override
        {
            using namespace std::chrono;
            *time = 2 * duration_cast<duration<REFERENCE_TIME, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
            return S_OK;
        }

    protected:
        HRESULT CheckMediaType(const TMediaType &) override { return VFW_E_TYPE_NOT_ACCEPTED; }
        bool QueryExtraInterface(REFIID iid, void **object) override
        {
            if (iid != IidOf<IReferenceClock>())
                return false;
            *object = static_cast<IReferenceClock *>(this);
            return true;
        }
    };

    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("mpeg2.mpg")), S_OK);
    auto clock = MakeComObject<TFastClockFilter>();
    ASSERT_EQ(graph.Graph->AddFilter(clock.Get(), u"Clock"), S_OK);
    ComPtr<IMediaEventEx> events;
    graph.Graph.As(&events);
    LONGLONG from = 100000000; // 2 s of media before the end
    ASSERT_EQ(graph.Seeking->SetPositions(&from, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_TRUE(SUCCEEDED(graph.Control->Pause()));
    OAFilterState state;
    ASSERT_EQ(graph.Control->GetState(10000, &state), S_OK);
    ComPtr<IReferenceClock> used;
    ASSERT_EQ(graph.Renderer->GetSyncSource(&used), S_OK);
    EXPECT_EQ(used.Get(), static_cast<IReferenceClock *>(clock.Get()));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(graph.Control->Run(), S_OK);
    ASSERT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 20000ms));
    EXPECT_LT(timer.elapsed(), 1700); // two seconds of media on a clock running twice as fast
    EXPECT_GE(timer.elapsed(), 700);
    graph.Control->Stop();
}

TEST_F(GraphControlTest, PlaybackEndsAtTheStopPosition)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("h264.mkv")), S_OK);
    ComPtr<IMediaEventEx> events;
    graph.Graph.As(&events);
    LONGLONG from = 20000000, stop = 30000000;
    ASSERT_EQ(graph.Seeking->SetPositions(&from, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    LONGLONG reported = 0;
    ASSERT_EQ(graph.Seeking->GetStopPosition(&reported), S_OK);
    EXPECT_EQ(reported, stop);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(graph.Control->Run(), S_OK);
    ASSERT_TRUE(WaitForEvent(events.Get(), EC_COMPLETE, 20000ms));
    EXPECT_GE(timer.elapsed(), 800);  // one second of media, at the pace of the clock
    EXPECT_LT(timer.elapsed(), 5000); // not the nine that follow
    graph.Control->Stop();
}

TEST_F(GraphControlTest, VolumeGoesToTheFiltersThatHaveOne)
{
    class TVolumeRenderer final : public TBaseRenderer, public IBasicAudio {
    public:
        TVolumeRenderer() : TBaseRenderer(GUID_NULL) {}
        PVR_FORWARD_UNKNOWN(TBaseRenderer)
        HRESULT put_Volume(LONG v) override
        {
            Volume = v;
            return S_OK;
        }
        HRESULT get_Volume(LONG *v) override
        {
            *v = Volume;
            return S_OK;
        }
        HRESULT put_Balance(LONG b) override
        {
            Balance = b;
            return S_OK;
        }
        HRESULT get_Balance(LONG *b) override
        {
            *b = Balance;
            return S_OK;
        }
        LONG Volume = 0, Balance = 0;

    protected:
        HRESULT CheckMediaType(const TMediaType &) override { return S_OK; }
        bool QueryExtraInterface(REFIID iid, void **object) override
        {
            if (iid != IidOf<IBasicAudio>())
                return false;
            *object = static_cast<IBasicAudio *>(this);
            return true;
        }
    };

    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    ComPtr<IBasicAudio> audio;
    ASSERT_EQ(graph.As(&audio), S_OK);
    LONG volume = 1;
    EXPECT_EQ(audio->get_Volume(&volume), E_NOTIMPL);

    auto first = MakeComObject<TVolumeRenderer>();
    auto second = MakeComObject<TVolumeRenderer>();
    graph->AddFilter(first.Get(), u"One");
    graph->AddFilter(second.Get(), u"Two");
    EXPECT_EQ(audio->put_Volume(-6001), S_OK);
    EXPECT_EQ(first->Volume, -6001);
    EXPECT_EQ(second->Volume, -6001);
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -6001);
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(audio->put_Balance(-10001), E_INVALIDARG);
    EXPECT_EQ(audio->put_Balance(2500), S_OK);
    EXPECT_EQ(second->Balance, 2500);
}

TEST_F(GraphControlTest, VideoWindowCallsGoToTheVideoRenderer)
{
    class TWindowRenderer final : public TBaseRenderer, public IVideoWindow {
    public:
        TWindowRenderer() : TBaseRenderer(GUID_NULL) {}
        PVR_FORWARD_UNKNOWN(TBaseRenderer)
        HRESULT put_WindowStyle(LONG s) override { Style = s; return S_OK; }
        HRESULT put_AutoShow(LONG) override { return S_OK; }
        HRESULT put_Visible(LONG v) override { Visible = v; return S_OK; }
        HRESULT get_Visible(LONG *v) override { *v = Visible; return S_OK; }
        HRESULT put_Owner(OAHWND o) override { Owner = o; return S_OK; }
        HRESULT put_MessageDrain(OAHWND) override { return S_OK; }
        HRESULT SetWindowForeground(LONG) override { return S_OK; }
        HRESULT SetWindowPosition(LONG l, LONG t, LONG w, LONG h) override
        {
            Rect = {l, t, w, h};
            return S_OK;
        }
        HRESULT GetWindowPosition(LONG *l, LONG *t, LONG *w, LONG *h) override
        {
            *l = Rect[0], *t = Rect[1], *w = Rect[2], *h = Rect[3];
            return S_OK;
        }
        LONG Style = 0, Visible = 0;
        OAHWND Owner = nullptr;
        std::array<LONG, 4> Rect{};

    protected:
        HRESULT CheckMediaType(const TMediaType &) override { return S_OK; }
        bool QueryExtraInterface(REFIID iid, void **object) override
        {
            if (iid != IidOf<IVideoWindow>())
                return false;
            *object = static_cast<IVideoWindow *>(this);
            return true;
        }
    };

    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(graph.As(&window), S_OK);
    EXPECT_EQ(window->put_Visible(-1), E_NOINTERFACE);

    auto renderer = MakeComObject<TWindowRenderer>();
    graph->AddFilter(renderer.Get(), u"Video Renderer");
    TNotifyWidget host;
    EXPECT_EQ(window->put_Owner(&host), S_OK);
    EXPECT_EQ(renderer->Owner->Widget(), &host);
    EXPECT_EQ(window->put_WindowStyle(0x46000000), S_OK);
    EXPECT_EQ(renderer->Style, 0x46000000);
    EXPECT_EQ(window->SetWindowPosition(10, 20, 300, 200), S_OK);
    LONG l, t, w, h;
    ASSERT_EQ(window->GetWindowPosition(&l, &t, &w, &h), S_OK);
    const std::array<LONG, 4> placed{l, t, w, h}, expected{10, 20, 300, 200};
    EXPECT_EQ(placed, expected);
}

} // namespace
