// Playback benchmark: plays a 720 x 576 MPEG-2 recording, and 1920 x 1080 H.264 ones at 25
// and 50 frames a second, with sound from start to end, once through each video renderer
// (file source, splitter, decoder, renderer, audio renderer) and once with ffplay, each as
// its own process the way a user starts a player, in windows of the same size (720 x 576
// for SD, 960 x 540 for HD), and reports CPU seconds per played second with the frames
// drawn, dropped and late. Our player runs Qt's event loop as a program does, and reads
// the graph's events on a timer. Run it under an X server, for example:
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tools/bench/playback/pvr_playback_bench [seconds] [folder]
//
// Without a folder the recordings (default 60 seconds) are made with ffmpeg in a
// temporary folder. ffplay gets SDL's dummy sound output when the machine has no sound
// device, as our audio renderer then paces by its clock.
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Events.h"
#include "dshow/Uuids.h"
#include "dshow/VideoInterfaces.h"
#include "filters/render/Renderers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TRenderer {
    const char *Name;
    GUID Clsid;
};
const TRenderer kRenderers[] = {{"Video Renderer", CLSID_VideoRenderer},
                                {"VMR 7", CLSID_VideoMixingRenderer},
                                {"VMR 9", CLSID_VideoMixingRenderer9}};

// The window every player gets for a recording: SD at its own size, HD at half.
QSize WindowSize(const QString &file)
{
    return file.contains(QLatin1String("pal")) ? QSize(720, 576) : QSize(960, 540);
}

// Child process: plays `file` through renderer `index` to its end and prints
// "drawn dropped late played-seconds".
int Play(const QString &file, int index)
{
    com::TComInitializer com;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> renderer;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph))) ||
        FAILED(CoCreateInstance(kRenderers[index].Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer))))
        return 2;
    graph->AddFilter(renderer.Get(), u"Video Renderer");
    const std::u16string path = file.toStdU16String();
    if (FAILED(graph->RenderFile(path.c_str(), nullptr)))
        return 3;
    auto control = graph.As<IMediaControl>();
    auto events = graph.As<IMediaEvent>();
    if (auto window = graph.As<IVideoWindow>()) {
        const QSize size = WindowSize(file);
        window->SetWindowPosition(0, 0, size.width(), size.height());
    }
    LONGLONG duration = 0;
    graph.As<IMediaSeeking>()->GetDuration(&duration);
    QElapsedTimer timer;
    timer.start();
    control->Run();
    bool complete = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            complete |= code == EC_COMPLETE || code == EC_ERRORABORT;
            events->FreeEventParams(code, p1, p2);
        }
        if (complete || timer.elapsed() > duration / 10000 + 20000)
            QCoreApplication::quit();
    });
    poll.start(100);
    QCoreApplication::exec();
    const double played = timer.elapsed() / 1000.0;
    int drawn = 0, dropped = 0, late = 0;
    renderer.As<IQualProp>()->get_FramesDrawn(&drawn);
    renderer.As<IQualProp>()->get_FramesDroppedInRenderer(&dropped);
    renderer.As<IVideoLateness>()->get_FramesLate(&late);
    control->Stop();
    std::printf("%d %d %d %.2f\n", drawn, dropped, late, played);
    return complete ? 0 : 4;
}

struct TRun {
    double Cpu = 0, Wall = 0;
    QString Output;
    int Status = -1;
};

// Runs a program to its end, with its CPU time (user and system) and what it printed.
TRun Measure(const QString &program, const QStringList &arguments, const QStringList &environment = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        for (const QString &setting : environment)
            putenv(strdup(setting.toLocal8Bit().constData()));
        std::vector<QByteArray> args{program.toLocal8Bit()};
        for (const QString &a : arguments)
            args.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    QByteArray output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Wall = timer.elapsed() / 1000.0;
    run.Cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    run.Output = QString::fromLocal8Bit(output);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool MakeRecordings(const QString &folder, int seconds)
{
    const QString length = QString::number(seconds);
    const QStringList common{"-nostdin", "-loglevel", "error", "-y"};
    const auto source = [&](const char *size, int rate) {
        return QStringList{"-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(length),
                           "-f", "lavfi", "-i", QString("sine=f=440:d=%1").arg(length)};
    };
    const QStringList mpeg2 = common + source("720x576", 25) +
                              QStringList{"-c:v", "mpeg2video", "-b:v", "6M", "-c:a", "mp2", "-f", "vob", folder + "/pal.mpg"};
    const QStringList x264{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    const QStringList hd25 = common + source("1920x1080", 25) + x264 + QStringList{folder + "/hd25.mp4"};
    const QStringList hd50 = common + source("1920x1080", 50) + x264 + QStringList{folder + "/hd50.mp4"};
    return QProcess::execute("ffmpeg", mpeg2) == 0 && QProcess::execute("ffmpeg", hd25) == 0 &&
           QProcess::execute("ffmpeg", hd50) == 0;
}

// ffplay prints "fd=   N" (frames dropped) in its status line.
int FfplayDrops(const QString &output)
{
    int drops = -1;
    const QRegularExpression pattern("fd=\\s*(\\d+)");
    for (auto it = pattern.globalMatch(output); it.hasNext();)
        drops = it.next().captured(1).toInt();
    return drops;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--play") {
        QApplication app(argc, argv);
        return Play(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    QTemporaryDir temporary;
    QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (argc <= 2 && !MakeRecordings(folder, seconds)) {
        std::fprintf(stderr, "could not make the recordings with ffmpeg\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        std::fprintf(stderr, "no DISPLAY: run under an X server (xvfb-run -a ...)\n");
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%-8s %-15s %8s %8s %9s %6s %7s %5s\n", "file", "player", "played", "cpu s", "cpu/play", "drawn",
                "dropped", "late");
    for (const char *name : {"pal.mpg", "hd25.mp4", "hd50.mp4"}) {
        const QString file = folder + "/" + name;
        for (int i = 0; i < 3; ++i) {
            const TRun run = Measure(self, {"--play", file, QString::number(i)}, {"QT_QPA_PLATFORM=xcb"});
            const QStringList figures = run.Output.trimmed().split('\n').last().split(' ');
            if (run.Status != 0 || figures.size() != 4) {
                std::printf("%-8s %-15s failed (%d): %s\n", name, kRenderers[i].Name, run.Status, qPrintable(run.Output.trimmed()));
                continue;
            }
            const double played = figures[3].toDouble();
            std::printf("%-8s %-15s %8.1f %8.2f %9.3f %6s %7s %5s\n", name, kRenderers[i].Name, played, run.Cpu,
                        run.Cpu / played, qPrintable(figures[0]), qPrintable(figures[1]), qPrintable(figures[2]));
        }
        QStringList environment;
        if (!QDir("/dev/snd").exists())
            environment << "SDL_AUDIODRIVER=dummy";
        const QSize size = WindowSize(file);
        const TRun ffplay = Measure("ffplay", {"-autoexit", "-stats", "-loglevel", "info", "-x", QString::number(size.width()),
                                               "-y", QString::number(size.height()), file},
                                    environment);
        std::printf("%-8s %-15s %8.1f %8.2f %9.3f %6s %7d %5s\n", name, "ffplay", ffplay.Wall, ffplay.Cpu,
                    ffplay.Cpu / ffplay.Wall, "-", FfplayDrops(ffplay.Output), "-");
    }
    return 0;
}
