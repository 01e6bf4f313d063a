// Thumbnails of a folder of recordings: one 160 x 90 picture of frame 250 per file, made by
// the key-frame puller in this process (a run over the whole list on its worker thread),
// by ffmpegthumbnailer at the same time (10 s at 25 fps), and by ffmpeg with accurate
// input seeking, in the same run on the same files. The folder holds 24 generated
// recordings (MPEG-2 program and transport streams, H.264 in MP4 and Matroska, 720 x 576
// and 1920 x 1080, 21 to 23 seconds), made once and kept. The puller's thumbnails are
// checked against FFmpeg's own decode of frame 250, stretched the same way; for the
// Moonlight set's MPEG recordings FFmpeg's decode is first shaped as that decoder shapes it.
//
// Usage: keyframe_bench [folder]   (default ./keyframe-bench-media)
#include "BenchMedia.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kFrame = 250;
constexpr int kWidth = 160, kHeight = 90;

bool Run(const QString &program, const QStringList &args) { return bench::RunQuietly(program, args); }

bool IsMpeg(const QString &file) { return file.endsWith(".mpg") || file.endsWith(".ts"); }

// What the Moonlight decoder does to an MPEG picture, as FFmpeg filters: it deinterlaces by
// blending each line with the next, and at half resolution scales by area averaging.
QString MoonlightShaping(bool half)
{
    QString blend = QStringLiteral("convolution=");
    for (int plane = 0; plane < 4; ++plane)
        blend += QStringLiteral("%1%2m='0 0 0 0 1 0 0 1 0':%2rdiv=0.5").arg(plane ? ":" : "").arg(plane);
    return half ? blend + QStringLiteral(",scale=iw/2:ih/2:flags=area") : blend;
}

// FFmpeg's decode of frame kFrame (through `filter` when given), stretched the way the
// puller draws.
QImage Reference(const QString &file, const QString &filter = QString())
{
    return bench::ReferenceFrames(file, kFrame, kFrame, kWidth, kHeight, filter).value(0);
}

using bench::MeanDifference;

struct TPullerResult {
    double Seconds = 0;
    std::vector<QImage> Pictures; // by file index; null where none came
};

TPullerResult RunPuller(const QStringList &files, TFilterSet set, bool half)
{
    TVxFolderKeyframePuller puller(nullptr);
    puller.SetMpegCodecSet(set);
    puller.SetHalfResolution(half);
    TPullerResult result;
    result.Pictures.resize(std::size_t(files.size()));
    bool done = false;
    puller.OnExtractKeyFrame = [&](vcl::TObject *, vcl::TBitmap *&bitmap, std::uint32_t index, const QString &) {
        result.Pictures[index] = bitmap->Image();
    };
    puller.OnCompleted = [&](vcl::TObject *) { done = true; };
    puller.SetFileList(files);
    QElapsedTimer timer;
    timer.start();
    puller.ExtractKeyFrames();
    // Each file's grab is bounded by the puller; the run as a whole gets a minute a file.
    const qint64 limitNs = qint64(files.size()) * 60'000'000'000LL;
    while (!done && timer.nsecsElapsed() < limitNs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!done)
        std::fprintf(stderr, "puller run did not complete in time\n");
    result.Seconds = timer.nsecsElapsed() / 1e9;
    return result;
}

double TimeEach(const QStringList &files, const std::function<QStringList(const QString &, const QString &)> &args,
                const QString &program, int &failures)
{
    QTemporaryDir out;
    QElapsedTimer timer;
    timer.start();
    failures = 0;
    for (int i = 0; i < files.size(); ++i)
        if (!Run(program, args(files[i], out.filePath(QStringLiteral("%1.png").arg(i)))))
            ++failures;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath() + "/keyframe-bench-media";
    const QStringList files = bench::MakeRecordings(folder, 21);
    if (files.isEmpty()) {
        std::fprintf(stderr, "keyframe_bench: could not make the recordings in %s\n", qPrintable(folder));
        return 1;
    }
    // Frame indexes beside the MPEG recordings, for the indexed codec set.
    for (const QString &f : files)
        if (IsMpeg(f) && !QFile::exists(QFileInfo(f).path() + "/" + QFileInfo(f).completeBaseName() + ".mlmix"))
            Run(QStringLiteral(MLMIX_INDEX_TOOL), {f});

    TBuiltInConfigLibrary library;
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);

    std::printf("%d recordings in %s, thumbnail %dx%d of frame %d\n\n", int(files.size()), qPrintable(folder), kWidth,
                kHeight, kFrame);
    struct TPullerRun {
        const char *Name;
        TFilterSet Set;
        bool Half;
    } pullerRuns[] = {{"puller, FFDShow set", TFilterSet::FFDShow, false},
                      {"puller, Moonlight set with index", TFilterSet::Moonlight, false},
                      {"puller, Moonlight set, HalfResolution", TFilterSet::Moonlight, true}};
    std::vector<TPullerResult> pullerResults;
    for (const TPullerRun &r : pullerRuns)
        pullerResults.push_back(RunPuller(files, r.Set, r.Half));

    int thumbFailures = 0, ffmpegFailures = 0;
    const double thumbSeconds = TimeEach(
        files, [](const QString &in, const QString &out) { return QStringList{"-i", in, "-o", out, "-s", "160", "-t", "00:00:10"}; },
        "ffmpegthumbnailer", thumbFailures);
    const double ffmpegSeconds = TimeEach(
        files,
        [](const QString &in, const QString &out) {
            return QStringList{"-nostdin", "-loglevel", "error", "-y", "-accurate_seek", "-ss", "10", "-i", in,
                               "-frames:v", "1", "-s", "160x90", out};
        },
        "ffmpeg", ffmpegFailures);
    // What starting the ffmpeg tool costs by itself, to tell process start-up from work.
    int none = 0;
    const double startSeconds =
        TimeEach(files, [](const QString &, const QString &) { return QStringList{"-hide_banner", "-version"}; }, "ffmpeg", none) ;

    const double n = files.size();
    std::printf("%-40s %8s %10s %10s %s\n", "", "seconds", "files/s", "vs thumb", "thumbnails / exact (mean diff <= 0.5)");
    for (std::size_t i = 0; i < pullerResults.size(); ++i) {
        int made = 0, exact = 0;
        for (int f = 0; f < files.size(); ++f) {
            const QImage &picture = pullerResults[i].Pictures[std::size_t(f)];
            if (picture.isNull())
                continue;
            ++made;
            const bool shaped = pullerRuns[i].Set == TFilterSet::Moonlight && IsMpeg(files[f]);
            const QString filter = shaped ? MoonlightShaping(pullerRuns[i].Half) : QString();
            if (MeanDifference(picture, Reference(files[f], filter)) <= 0.5)
                ++exact;
        }
        std::printf("%-40s %8.2f %10.2f %9.2fx %d / %d\n", pullerRuns[i].Name, pullerResults[i].Seconds,
                    n / pullerResults[i].Seconds, thumbSeconds / pullerResults[i].Seconds, made, exact);
    }
    std::printf("%-40s %8.2f %10.2f %9.2fx %d\n", "ffmpegthumbnailer -t 00:00:10", thumbSeconds, n / thumbSeconds, 1.0,
                int(n) - thumbFailures);
    std::printf("%-40s %8.2f %10.2f %9.2fx %d\n", "ffmpeg -accurate_seek -ss 10", ffmpegSeconds, n / ffmpegSeconds,
                thumbSeconds / ffmpegSeconds, int(n) - ffmpegFailures);
    std::printf("%-40s %8.2f %10.2f\n", "(ffmpeg -version, process start only)", startSeconds, n / startSeconds);

    // The same three ways by kind of recording (three files each), files per second.
    std::printf("\n%-28s %10s %10s %10s %10s\n", "by kind (files/s)", "puller", "thumbnailer", "ffmpeg -ss", "ratio");
    for (int group = 0; group + 3 <= files.size(); group += 3) {
        const QStringList kind = files.mid(group, 3);
        const double puller = RunPuller(kind, TFilterSet::FFDShow, false).Seconds;
        int failed = 0;
        const double thumb = TimeEach(
            kind, [](const QString &in, const QString &out) { return QStringList{"-i", in, "-o", out, "-s", "160", "-t", "00:00:10"}; },
            "ffmpegthumbnailer", failed);
        const double ffmpeg = TimeEach(
            kind,
            [](const QString &in, const QString &out) {
                return QStringList{"-nostdin", "-loglevel", "error", "-y", "-ss", "10", "-i", in, "-frames:v", "1", "-s", "160x90", out};
            },
            "ffmpeg", failed);
        const QString name = QFileInfo(kind[0]).completeBaseName().section(u'_', 1, 2);
        std::printf("%-28s %10.2f %10.2f %10.2f %9.2fx\n", qPrintable(name), 3 / puller, 3 / thumb, 3 / ffmpeg, thumb / puller);
    }
    return 0;
}
