// Grab benchmark: for each recording, build file source → Sample Grabber (RGB32) → Null
// Renderer, seek to frame 250, pause and copy the frame; then time the ffmpeg tool
// doing the same accurate seek and decode (`ffmpeg -ss 10 -i FILE -frames:v 1 -f null -`)
// on the same file in the same run. Prints per-file medians and the ratio.
//
// Usage: pvr_engine_bench [folder-with-recordings] [runs]
// Without a folder, the test recordings are generated into a temporary folder.
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Interfaces.h"
#include "dshow/Uuids.h"
#include "filters/StockFilters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

ComPtr<IPin> FirstPin(IBaseFilter *filter, PIN_DIRECTION direction)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    ComPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        pin->QueryDirection(&d);
        if (d == direction)
            return pin;
    }
    return nullptr;
}

// One grab, from creating the graph to holding the copied frame. False on any failure.
bool GrabFrame250(const QString &file, std::vector<BYTE> &pixels)
{
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, grabber, renderer;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph))) ||
        FAILED(CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source))) ||
        FAILED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&grabber))) ||
        FAILED(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer))))
        return false;
    ComPtr<IFileSourceFilter> load = source.As<IFileSourceFilter>();
    ComPtr<ISampleGrabber> sampleGrabber = grabber.As<ISampleGrabber>();
    if (FAILED(load->Load(file.toStdU16String().c_str(), nullptr)))
        return false;
    graph->AddFilter(source.Get(), u"Source Filter");
    graph->AddFilter(grabber.Get(), u"Sample Grabber");
    graph->AddFilter(renderer.Get(), u"Null Renderer");
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB32;
    sampleGrabber->SetMediaType(&wanted);
    sampleGrabber->SetBufferSamples(TRUE);
    if (FAILED(graph->Connect(FirstPin(source.Get(), PINDIR_OUTPUT).Get(), FirstPin(grabber.Get(), PINDIR_INPUT).Get())) ||
        FAILED(graph->Render(FirstPin(grabber.Get(), PINDIR_OUTPUT).Get())))
        return false;
    ComPtr<IMediaSeeking> seeking = graph.As<IMediaSeeking>();
    ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    LONGLONG frame = 250;
    if (FAILED(seeking->SetTimeFormat(&TIME_FORMAT_FRAME)) ||
        FAILED(seeking->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)) ||
        FAILED(control->Pause()))
        return false;
    OAFilterState state;
    if (control->GetState(10000, &state) != S_OK)
        return false;
    LONG size = 0;
    if (FAILED(sampleGrabber->GetCurrentBuffer(&size, nullptr)) || size <= 0)
        return false;
    pixels.resize(static_cast<std::size_t>(size));
    const bool ok = SUCCEEDED(sampleGrabber->GetCurrentBuffer(&size, reinterpret_cast<LONG *>(pixels.data())));
    control->Stop();
    return ok;
}

bool RunFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-loglevel", "error"} + arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

bool RunFfmpeg(const QString &file) { return RunFfmpeg({"-ss", "10", "-i", file, "-frames:v", "1", "-f", "null", "-"}); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    com::TComInitializer com(COINIT_MULTITHREADED);
    const QStringList args = app.arguments();
    QTemporaryDir temporary;
    QString folder = args.size() > 1 ? args[1] : QString();
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 7;
    if (folder.isEmpty()) {
        folder = temporary.path();
        QProcess script;
        script.start("/bin/sh", {QStringLiteral(PVR_FIXTURE_SCRIPT), folder});
        if (!script.waitForFinished(300000) || script.exitCode() != 0) {
            std::fprintf(stderr, "could not make the recordings\n");
            return 1;
        }
    }
    const char *files[] = {"mpeg2.mpg", "mpeg2.ts", "mpeg1.mpg", "mjpeg.avi", "h264.mp4",
                           "h264.mkv", "wmv2.wmv", "flv1.flv", "pal.dv"};
    // What starting the tool costs without any file, to read its figures net of it.
    std::vector<double> startup;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        RunFfmpeg({"-f", "lavfi", "-i", "color=s=16x16", "-frames:v", "1", "-f", "null", "-"});
        startup.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double start = Median(startup);
    std::printf("ffmpeg start-up without a file: %.1f ms\n", start);
    std::printf("%-12s %12s %12s %8s %16s\n", "file", "engine ms", "ffmpeg ms", "ratio", "ratio net of it");
    double engineTotal = 0, ffmpegTotal = 0;
    int failures = 0;
    for (const char *name : files) {
        const QString file = QDir(folder).filePath(name);
        std::vector<double> engine, tool;
        std::vector<BYTE> pixels;
        bool ok = true;
        for (int i = 0; i < runs && ok; ++i) {
            QElapsedTimer timer;
            timer.start();
            ok = GrabFrame250(file, pixels);
            engine.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            ok = RunFfmpeg(file) && ok;
            tool.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (!ok) {
            std::printf("%-12s failed\n", name);
            ++failures;
            continue;
        }
        const double e = Median(engine), f = Median(tool);
        engineTotal += e;
        ffmpegTotal += f;
        std::printf("%-12s %12.1f %12.1f %8.2f %16.2f\n", name, e, f, e / f, e / std::max(0.1, f - start));
    }
    const double netTotal = std::max(0.1, ffmpegTotal - start * (std::size(files) - failures));
    std::printf("%-12s %12.1f %12.1f %8.2f %16.2f\n", "all", engineTotal, ffmpegTotal, engineTotal / ffmpegTotal,
                engineTotal / netTotal);
    return failures ? 1 : 0;
}
