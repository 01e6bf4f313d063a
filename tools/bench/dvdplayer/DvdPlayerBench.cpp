// The DVD player as a user meets it: how long from PlayDVD until the first picture is on
// the screen (a fresh player each time, so the graph is built and rendered as at program
// start), and from a chapter or menu command until the new picture. Pictures count when the
// video renderer has painted them. Beside it, in the same run, the ffmpeg command-line tool
// decoding the first picture of the same title as its own process, start to exit.
//
//   QT_QPA_PLATFORM=offscreen build/tools/bench/dvdplayer/pvr_dvdplayer_bench [repeats] [folder]
//
// The folder is one made by make_dvd_fixtures.sh; without one the volumes are made first.
// The command figures are given both from the call and from the call's return, since a
// command blocks until the navigator has taken it. tools/bench/navidisc measures the same
// on the screen, from key to picture.
#include "player/VxDvdPlayerLib.h"

#include "dshow/VideoInterfaces.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int FramesDrawn(TVxDvdPlayer *player)
{
    ComPtr<IQualProp> quality;
    int drawn = 0;
    if (player->VideoRenderer() && SUCCEEDED(player->VideoRenderer()->QueryInterface(IID_PPV_ARGS(&quality))))
        quality->get_FramesDrawn(&drawn);
    return drawn;
}

// Runs the GUI thread until `done` holds (true) or ten seconds pass (false).
bool PumpUntil(const std::function<bool()> &done)
{
    const auto start = TClock::now();
    while (!done()) {
        if (Ms(start) > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

DVD_PLAYBACK_LOCATION2 Location(TVxDvdPlayer *player)
{
    DVD_PLAYBACK_LOCATION2 where{};
    player->DvdInfo2()->GetCurrentLocation(&where);
    return where;
}

DVD_DOMAIN Domain(TVxDvdPlayer *player)
{
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    player->DvdInfo2()->GetCurrentDomain(&domain);
    return domain;
}

// The time from `command` until `shown` holds: the navigator's location and domain report
// what the renderer shows.
void Measure(const std::function<void()> &command, const std::function<bool()> &shown,
             std::vector<double> &fromCall, std::vector<double> &fromReturn)
{
    const auto called = TClock::now();
    command();
    const auto returned = TClock::now();
    if (!PumpUntil(shown)) return;
    fromCall.push_back(Ms(called));
    fromReturn.push_back(Ms(returned));
}

double PeerFirstPicture(const QString &vob)
{
    const auto start = TClock::now();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-i", vob, "-frames:v", "1", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) return -1;
    return Ms(start);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vcl::SetMessageBoxHook([](const vcl::TMessageBox &box) { std::fprintf(stderr, "%s\n", qPrintable(box.Text)); });
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path() + "/discs";
    if (argc <= 2) {
        QProcess script;
        script.start("/bin/sh", {QStringLiteral(PVR_DVD_FIXTURE_SCRIPT), folder});
        if (!script.waitForFinished(300000) || script.exitCode() != 0) {
            std::fprintf(stderr, "the DVD volumes could not be made\n");
            return 1;
        }
    }
    const QString volume = folder + "/DVD";

    std::vector<double> open, chapterCall, chapterReturn, menuCall, menuReturn, peer;
    for (int i = 0; i < repeats; ++i) {
        vcl::TForm form(nullptr);
        form.SetBounds(0, 0, 640, 400);
        form.Show();
        auto *player = new TVxDvdPlayer(&form);
        QString text;
        const auto start = TClock::now();
        if (!player->PlayDVD(volume, text)) {
            std::fprintf(stderr, "PlayDVD failed: %s\n", qPrintable(text));
            return 1;
        }
        player->Play();
        if (PumpUntil([&] { return FramesDrawn(player) > 0; })) open.push_back(Ms(start));

        // Into the long title, then one chapter on and the title menu.
        ComPtr<IDvdControl2> control;
        player->DvdInfo2()->QueryInterface(IID_PPV_ARGS(&control));
        ComPtr<IDvdCmd> cmd;
        if (control->PlayTitle(2, DVD_CMD_FLAG_Flush, &cmd) == S_OK && cmd) cmd->WaitForEnd();
        PumpUntil([&] { return player->TimelineValid(); });
        const ULONG chapter = Location(player).ChapterNum;
        Measure([&] { player->NextChapter(); }, [&] { return Location(player).ChapterNum == chapter + 1; },
                chapterCall, chapterReturn);
        Measure([&] { player->TitleMenu(); },
                [&] { return Domain(player) == DVD_DOMAIN_VideoManagerMenu; }, menuCall, menuReturn);
        player->Free();
        peer.push_back(PeerFirstPicture(volume + "/VIDEO_TS/VTS_02_1.VOB"));
    }
    std::printf("DVD player, %d runs (medians)\n", repeats);
    std::printf("  PlayDVD to first picture          %8.1f ms\n", Median(open));
    std::printf("  next chapter to new picture       %8.1f ms from the call, %8.1f ms from its return\n",
                Median(chapterCall), Median(chapterReturn));
    std::printf("  title menu to new picture         %8.1f ms from the call, %8.1f ms from its return\n",
                Median(menuCall), Median(menuReturn));
    std::printf("  ffmpeg first picture of the title %8.1f ms (own process, start to exit)\n", Median(peer));
    return 0;
}
