// Navigator command latency: how long a menu call, a chapter jump, a button activation and
// a time search take from the call until the command has taken effect (IDvdCmd::WaitForEnd
// returns; for the button, whose call hands out no command object, until the title domain
// is reported), with the navigator running into the DVD decoders and Null Renderers, as a
// player has it. Beside it the same jump with libdvdnav alone: the call, then blocks read
// until the new position's first navigation packet.
//
//   build/tools/bench/dvd/pvr_dvd_bench [repeats] [folder made by make_dvd_fixtures.sh]
//
// Without a folder the test volumes are made in a temporary folder first.
//
// Then title playback: the 30 s title played for ten seconds at the normal rate into the
// decoders and Null Renderers, and the processor time it took (this process and, once the
// graph is gone, its children: the navigation process) per second played.
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "filters/StockFilters.h"
#include "filters/dvd/DvdAudioDecoder.h"
#include "filters/dvd/DvdVideoDecoder.h"
#include "filters/dvd/LibDvdnav.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

struct TSeries {
    const char *Name;
    std::vector<double> Ours, Library;
};

void Report(const TSeries &s)
{
    auto at = [](std::vector<double> v, double q) {
        if (v.empty())
            return -1.0;
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    std::printf("%-12s navigator median %7.2f ms  p90 %7.2f ms   libdvdnav median %7.2f ms  p90 %7.2f ms\n", s.Name,
                at(s.Ours, 0.5), at(s.Ours, 0.9), at(s.Library, 0.5), at(s.Library, 0.9));
}

ComPtr<IPin> PinNamed(IBaseFilter *filter, const char16_t *name)
{
    ComPtr<IPin> pin;
    filter->FindPin(name, &pin);
    return pin;
}

struct TPlayer {
    ComPtr<IGraphBuilder> Graph;
    ComPtr<IBaseFilter> Navigator;
    ComPtr<IDvdControl2> Control;
    ComPtr<IDvdInfo2> Info;

    ComPtr<IBaseFilter> Add(const CLSID &clsid)
    {
        ComPtr<IBaseFilter> filter;
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter));
        Graph->AddFilter(filter.Get(), nullptr);
        return filter;
    }
    bool Open(const QString &volume)
    {
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Graph));
        Navigator = Add(CLSID_DVDNavigator);
        Control = Navigator.As<IDvdControl2>();
        Info = Navigator.As<IDvdInfo2>();
        const std::u16string path = volume.toStdU16String();
        if (!Control || FAILED(Control->SetDVDDirectory(path.c_str())))
            return false;
        ComPtr<IBaseFilter> video = Add(CLSID_DvdVideoDecoder), audio = Add(CLSID_DvdAudioDecoder);
        ComPtr<IBaseFilter> r1 = Add(CLSID_NullRenderer), r2 = Add(CLSID_NullRenderer);
        Graph->ConnectDirect(PinNamed(Navigator.Get(), u"Video").Get(), PinNamed(video.Get(), u"Input").Get(), nullptr);
        Graph->ConnectDirect(PinNamed(Navigator.Get(), u"SubPicture").Get(), PinNamed(video.Get(), u"SubPicture").Get(), nullptr);
        Graph->ConnectDirect(PinNamed(video.Get(), u"Output").Get(), PinNamed(r1.Get(), u"In").Get(), nullptr);
        Graph->ConnectDirect(PinNamed(Navigator.Get(), u"Audio").Get(), PinNamed(audio.Get(), u"Input").Get(), nullptr);
        Graph->ConnectDirect(PinNamed(audio.Get(), u"Output").Get(), PinNamed(r2.Get(), u"In").Get(), nullptr);
        return SUCCEEDED(Graph.As<IMediaControl>()->Run());
    }
    bool WaitUntil(const std::function<bool()> &ready)
    {
        const auto start = TClock::now();
        while (!ready()) {
            if (Milliseconds(start) > 10000)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    DVD_DOMAIN Domain()
    {
        DVD_DOMAIN d = DVD_DOMAIN_Stop;
        Info->GetCurrentDomain(&d);
        return d;
    }
    ULONG Buttons()
    {
        ULONG n = 0, c = 0;
        Info->GetCurrentButton(&n, &c);
        return n;
    }
    // Time from the call to the end of its command.
    double Time(const std::function<HRESULT(IDvdCmd **)> &command)
    {
        const auto start = TClock::now();
        ComPtr<IDvdCmd> cmd;
        if (FAILED(command(&cmd)) || (cmd && FAILED(cmd->WaitForEnd())))
            return -1;
        return Milliseconds(start);
    }
    ~TPlayer()
    {
        if (Graph)
            Graph.As<IMediaControl>()->Stop();
    }
};

void BenchNavigator(const QString &volume, int repeats, TSeries &menu, TSeries &chapter, TSeries &button, TSeries &time)
{
    TPlayer p;
    if (!p.Open(volume) || !p.WaitUntil([&] { return p.Buttons() == 2; })) {
        std::fprintf(stderr, "the navigator did not reach the title menu\n");
        return;
    }
    for (int i = 0; i < repeats; ++i) {
        const auto start = TClock::now();
        p.Control->SelectAndActivateButton(1);
        if (p.WaitUntil([&] { return p.Domain() == DVD_DOMAIN_Title; }))
            button.Ours.push_back(Milliseconds(start));
        chapter.Ours.push_back(p.Time([&](IDvdCmd **c) { return p.Control->PlayChapterInTitle(1, 2 + i % 2, DVD_CMD_FLAG_Flush, c); }));
        DVD_HMSF_TIMECODE at{0, 0, static_cast<BYTE>(i % 2 ? 2 : 9), 0};
        time.Ours.push_back(p.Time([&](IDvdCmd **c) { return p.Control->PlayAtTime(&at, DVD_CMD_FLAG_Flush, c); }));
        menu.Ours.push_back(p.Time([&](IDvdCmd **c) { return p.Control->ShowMenu(DVD_MENU_Root, DVD_CMD_FLAG_Flush, c); }));
        p.Time([&](IDvdCmd **c) { return p.Control->ShowMenu(DVD_MENU_Title, DVD_CMD_FLAG_Flush, c); });
        p.WaitUntil([&] { return p.Buttons() == 2; });
    }
}

double ProcessorSeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// Processor time per second of title playback, in percent of one core; -1 when the title
// did not start.
double BenchPlayback(const QString &volume, int seconds)
{
    const double before = ProcessorSeconds();
    const auto start = TClock::now();
    {
        TPlayer p;
        if (!p.Open(volume) || !p.WaitUntil([&] { return p.Buttons() == 2; }))
            return -1;
        if (p.Time([&](IDvdCmd **c) { return p.Control->PlayTitle(2, DVD_CMD_FLAG_Flush, c); }) < 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
    const double wall = Milliseconds(start) / 1000;
    return 100 * (ProcessorSeconds() - before) / wall;
}

// libdvdnav alone: blocks read until an event of `kind` (with `accept` true) comes.
bool ReadUntil(dvdlib::dvdnav_t *nav, int kind, const std::function<bool()> &accept = nullptr)
{
    uint8_t block[2048];
    for (int i = 0; i < 100000; ++i) {
        int32_t event = 0, length = 0;
        if (dvdlib::dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP)
            return false;
        if (event == kind && (!accept || accept()))
            return true;
        if (event == DVDNAV_WAIT)
            dvdlib::dvdnav_wait_skip(nav);
        if (event == DVDNAV_STILL_FRAME)
            return false;
    }
    return false;
}

void BenchLibrary(const QString &volume, int repeats, TSeries &menu, TSeries &chapter, TSeries &button, TSeries &time)
{
    dvdlib::dvdnav_t *nav = nullptr;
    if (dvdlib::dvdnav_open(&nav, QFile::encodeName(volume).constData()) != DVDNAV_STATUS_OK)
        return;
    dvdlib::dvdnav_set_PGC_positioning_flag(nav, 1);
    auto inMenu = [&] { return dvdlib::dvdnav_is_domain_vmgm(nav) != 0; };
    ReadUntil(nav, DVDNAV_NAV_PACKET, inMenu);
    for (int i = 0; i < repeats; ++i) {
        auto start = TClock::now();
        dvdlib::dvdnav_button_select_and_activate(nav, dvdlib::dvdnav_get_current_nav_pci(nav), 1);
        if (ReadUntil(nav, DVDNAV_NAV_PACKET, [&] { return dvdlib::dvdnav_is_domain_vts(nav) != 0; }))
            button.Library.push_back(Milliseconds(start));
        start = TClock::now();
        dvdlib::dvdnav_part_play(nav, 1, 2 + i % 2);
        if (ReadUntil(nav, DVDNAV_NAV_PACKET))
            chapter.Library.push_back(Milliseconds(start));
        start = TClock::now();
        dvdlib::dvdnav_time_search(nav, (i % 2 ? 2 : 9) * 90000);
        if (ReadUntil(nav, DVDNAV_NAV_PACKET))
            time.Library.push_back(Milliseconds(start));
        start = TClock::now();
        dvdlib::dvdnav_menu_call(nav, dvdlib::DVD_MENU_Root);
        if (ReadUntil(nav, DVDNAV_NAV_PACKET))
            menu.Library.push_back(Milliseconds(start));
        dvdlib::dvdnav_menu_call(nav, dvdlib::DVD_MENU_Title);
        ReadUntil(nav, DVDNAV_NAV_PACKET, inMenu);
    }
    dvdlib::dvdnav_close(nav);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    com::TComInitializer com;
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir temporary;
    QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path() + "/discs";
    if (argc <= 2) {
        QProcess script;
        script.start("/bin/sh", {QStringLiteral(PVR_DVD_FIXTURE_SCRIPT), folder});
        if (!script.waitForFinished(300000) || script.exitCode() != 0) {
            std::fprintf(stderr, "could not make the test volumes\n");
            return 1;
        }
    }
    const QString volume = folder + "/DVD";
    TSeries menu{"menu", {}, {}}, chapter{"chapter", {}, {}}, button{"button", {}, {}}, time{"time search", {}, {}};
    BenchNavigator(volume, repeats, menu, chapter, button, time);
    BenchLibrary(volume, repeats, menu, chapter, button, time);
    std::printf("%d repeats on %s\n", repeats, qPrintable(volume));
    for (const TSeries *s : {&menu, &chapter, &button, &time})
        Report(*s);
    std::printf("title playback: %.1f %% of a core (this process and its children), 10 s of the 30 s title\n",
                BenchPlayback(volume, 10));
    return 0;
}
