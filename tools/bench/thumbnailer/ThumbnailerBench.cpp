// pvr-thumbnailer as file managers run it, beside ffmpegthumbnailer in the same run, on a
// generated folder of 24 recordings (BenchMedia.h, 25 to 27 seconds each): one 160-wide
// thumbnail at 10 s per file.
//
// - One process per file, from process start to exit: the two tools in turn on each file,
//   every round; the folder's wall and CPU seconds and the largest peak memory of one
//   process, medians over the rounds.
// - The help alone (-h), the cost of starting the program.
// - A whole folder at once: pvr-thumbnailer -d with one worker per processor against
//   ffmpegthumbnailer run that many at a time (as xargs -P runs it), in turn.
// - Frames: each thumbnail is matched against FFmpeg's decode of frames 240 to 260
//   scaled to the thumbnail's size by its own scaler; it is exact when the nearest is frame
//   250. Our thumbnails are also checked to be that frame pixel for pixel (mean difference
//   <= 0.5).
//
// The machine's load is printed before and after, since other work on it skews both tools.
//
// Usage: thumbnailer_bench [folder [rounds]]   (default ./thumbnailer-bench-media, 5)
// PVR_THUMBNAILER in the environment runs that pvr-thumbnailer instead of the built one.
#include "BenchMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kFrame = 250;
const QString kPeer = QStringLiteral("ffmpegthumbnailer");

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double CpuSeconds(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A started process, its output thrown away.
pid_t Spawn(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct TProcessRun {
    double Wall = 0, Cpu = 0;
    long PeakKiB = 0;
    bool Ok = false;
};

TProcessRun RunOne(const QString &program, const QStringList &args)
{
    TProcessRun run;
    const double start = Now();
    const pid_t pid = Spawn(program, args);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Wall = Now() - start;
    run.Cpu = CpuSeconds(usage);
    run.PeakKiB = usage.ru_maxrss;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs every command with at most `parallel` at a time, as xargs -P does.
TProcessRun RunPool(const std::vector<std::pair<QString, QStringList>> &commands, int parallel)
{
    TProcessRun total;
    total.Ok = true;
    const double start = Now();
    std::size_t next = 0;
    int running = 0;
    while (next < commands.size() || running > 0) {
        while (running < parallel && next < commands.size()) {
            if (Spawn(commands[next].first, commands[next].second) < 0)
                total.Ok = false;
            else
                ++running;
            ++next;
        }
        int status = 0;
        rusage usage{};
        if (wait4(-1, &status, 0, &usage) <= 0)
            break;
        --running;
        total.Cpu += CpuSeconds(usage);
        total.PeakKiB = std::max(total.PeakKiB, usage.ru_maxrss);
        total.Ok = total.Ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    total.Wall = Now() - start;
    return total;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QStringList OursArgs(const QString &in, const QString &out) { return {"-i", in, "-o", out, "-s", "160", "-t", "10"}; }
QStringList PeerArgs(const QString &in, const QString &out) { return {"-i", in, "-o", out, "-s", "160", "-t", "00:00:10"}; }

struct TFrameCheck {
    int Exact = 0;      // nearest reference is frame 250
    int PixelExact = 0; // and matches it pixel for pixel
    int Missing = 0;
};

// Checks the thumbnails in `folder` named by `nameOf`.
TFrameCheck CheckFrames(const QStringList &files, const std::function<QString(int)> &nameOf)
{
    TFrameCheck check;
    for (int i = 0; i < files.size(); ++i) {
        const QImage picture(nameOf(i));
        if (picture.isNull()) {
            ++check.Missing;
            continue;
        }
        const QList<QImage> refs =
            bench::ScaledReferenceFrames(files[i], kFrame - 10, kFrame + 10, picture.width(), picture.height());
        int nearest = -1;
        double best = 256;
        for (int r = 0; r < refs.size(); ++r)
            if (const double d = bench::MeanDifference(picture, refs[r]); d < best) {
                best = d;
                nearest = kFrame - 10 + r;
            }
        if (nearest == kFrame) {
            ++check.Exact;
            if (best <= 0.5)
                ++check.PixelExact;
        }
    }
    return check;
}

void Row(const char *figure, double ours, double peer, const char *goal)
{
    std::printf("%-44s %12.3f %12.3f %8.2f   %s\n", figure, ours, peer, peer > 0 ? ours / peer : 0.0, goal);
}

void PrintLoad(const char *when)
{
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average %s: %.2f %.2f %.2f (%u processors)\n", when, load[0], load[1], load[2],
                std::thread::hardware_concurrency());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath() + "/thumbnailer-bench-media";
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // PVR_THUMBNAILER names another build of the tool (a copy kept from before a change).
    const QString ours = qEnvironmentVariable("PVR_THUMBNAILER", QStringLiteral(THUMBNAILER_TOOL));
    const QStringList files = bench::MakeRecordings(folder, 25);
    if (files.isEmpty()) {
        std::fprintf(stderr, "thumbnailer_bench: could not make the recordings in %s\n", qPrintable(folder));
        return 1;
    }
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    QTemporaryDir out;
    const QString oursDir = out.filePath("ours"), peerDir = out.filePath("peer"), oursFolderDir = out.filePath("folder"),
                  peerPoolDir = out.filePath("pool");
    for (const QString &d : {oursDir, peerDir, oursFolderDir, peerPoolDir})
        QDir().mkpath(d);
    const auto pictureIn = [&](const QString &dir, int i) { return QStringLiteral("%1/%2.png").arg(dir, QFileInfo(files[i]).fileName()); };

    PrintLoad("before");
    std::printf("%d recordings in %s, 160-wide thumbnail at 10 s, %d rounds, medians\n\n", int(files.size()),
                qPrintable(folder), rounds);

    // One process per file, the two tools in turn on each file.
    std::vector<double> oursWall, oursCpu, peerWall, peerCpu;
    long oursPeak = 0, peerPeak = 0;
    int oursFailed = 0, peerFailed = 0;
    std::map<QString, std::pair<std::vector<double>, std::vector<double>>> byKind; // per-file walls
    for (int round = 0; round < rounds; ++round) {
        double ow = 0, oc = 0, pw = 0, pc = 0;
        for (int i = 0; i < files.size(); ++i) {
            const TProcessRun o = RunOne(ours, OursArgs(files[i], pictureIn(oursDir, i)));
            const TProcessRun p = RunOne(kPeer, PeerArgs(files[i], pictureIn(peerDir, i)));
            ow += o.Wall, oc += o.Cpu, pw += p.Wall, pc += p.Cpu;
            oursPeak = std::max(oursPeak, o.PeakKiB);
            peerPeak = std::max(peerPeak, p.PeakKiB);
            oursFailed += !o.Ok;
            peerFailed += !p.Ok;
            byKind[bench::KindOf(files[i])].first.push_back(o.Wall);
            byKind[bench::KindOf(files[i])].second.push_back(p.Wall);
        }
        oursWall.push_back(ow), oursCpu.push_back(oc), peerWall.push_back(pw), peerCpu.push_back(pc);
    }

    // The help alone.
    std::vector<double> oursHelp, peerHelp;
    for (int i = 0; i < 20; ++i) {
        oursHelp.push_back(RunOne(ours, {"-h"}).Wall);
        peerHelp.push_back(RunOne(kPeer, {"-h"}).Wall);
    }

    // The whole folder at once.
    std::vector<double> folderWall, folderCpu, poolWall, poolCpu;
    long folderPeak = 0, poolPeak = 0;
    std::vector<std::pair<QString, QStringList>> poolCommands;
    for (int i = 0; i < files.size(); ++i)
        poolCommands.push_back({kPeer, PeerArgs(files[i], pictureIn(peerPoolDir, i))});
    for (int round = 0; round < rounds; ++round) {
        const TProcessRun f = RunOne(ours, {"-d", folder, "-o", oursFolderDir, "-s", "160", "-t", "10", "-j",
                                            QString::number(processors)});
        const TProcessRun p = RunPool(poolCommands, processors);
        folderWall.push_back(f.Wall), folderCpu.push_back(f.Cpu), poolWall.push_back(p.Wall), poolCpu.push_back(p.Cpu);
        folderPeak = std::max(folderPeak, f.PeakKiB);
        poolPeak = std::max(poolPeak, p.PeakKiB);
        oursFailed += !f.Ok;
        peerFailed += !p.Ok;
    }
    PrintLoad("after the timed runs");

    const TFrameCheck oursFrames = CheckFrames(files, [&](int i) { return pictureIn(oursDir, i); });
    const TFrameCheck folderFrames = CheckFrames(files, [&](int i) { return pictureIn(oursFolderDir, i); });
    const TFrameCheck peerFrames = CheckFrames(files, [&](int i) { return pictureIn(peerDir, i); });

    std::printf("\n%-44s %12s %12s %8s   %s\n", "figure", "pvr-thumb.", "peer", "ratio", "goal");
    Row("one process per file: wall s (folder)", Median(oursWall), Median(peerWall), "<= 0.67");
    Row("one process per file: CPU s (folder)", Median(oursCpu), Median(peerCpu), "<= 1");
    Row("peak memory of one process, MiB", oursPeak / 1024.0, peerPeak / 1024.0, "<= 1");
    Row("-h, ms", Median(oursHelp) * 1000, Median(peerHelp) * 1000, "ours < 20 ms");
    char parallel[64];
    std::snprintf(parallel, sizeof parallel, "whole folder, %d at a time: wall s", processors);
    Row(parallel, Median(folderWall), Median(poolWall), "<= 1");
    Row("whole folder: CPU s", Median(folderCpu), Median(poolCpu), "");
    Row("whole folder: peak memory, MiB (ours: one process)", folderPeak / 1024.0, poolPeak / 1024.0, "");
    std::printf("%-44s %8d / %d %8d / %d\n", "frames at 10 s (nearest is frame 250)", oursFrames.Exact, int(files.size()),
                peerFrames.Exact, int(files.size()));
    std::printf("%-44s %8d / %d\n", "  ours pixel for pixel, one process per file", oursFrames.PixelExact, int(files.size()));
    std::printf("%-44s %8d / %d\n", "  ours pixel for pixel, whole folder", folderFrames.PixelExact, int(files.size()));
    std::printf("%-44s %12d %12d\n", "failed runs", oursFailed, peerFailed);

    std::printf("\n%-28s %12s %12s %8s\n", "by kind: ms per file", "pvr-thumb.", "peer", "ratio");
    for (const auto &[kind, walls] : byKind) {
        const double o = Median(walls.first) * 1000, p = Median(walls.second) * 1000;
        std::printf("%-28s %12.1f %12.1f %8.2f\n", qPrintable(kind), o, p, o / p);
    }
    return 0;
}
