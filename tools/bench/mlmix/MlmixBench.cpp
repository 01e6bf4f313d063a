// Two measurements. A large index: 500,000 frames (about 5.5 hours at 25 fps, groups of
// 12): the time to open it with TIndexReader (server creation, reading and checking the
// 12 MB file), the memory it takes, FrameCount, and the mean cost of frame and I-frame
// searches at random frames. A real recording: a generated 60-second MPEG-2 program
// stream: making its index with
// mlmix-index, then finding the I-frame before 1,000 random frames through the index,
// against listing the key frames with ffprobe (what one would run without an index).
//
// Usage: mlmix_bench [runs]   (default 5; the median run is reported)
#include "com/Apartment.h"
#include "graph/IndexReader.h"
#include "outside/MlmixFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 500000;
constexpr int kSearches = 10000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(int runs, const std::function<double()> &run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long ResidentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

void WriteLargeIndex(const QString &path) {
    static const char gop[] = "IBBPBBPBBPBB";
    mlmix::TFile file;
    file.MediaFileName = "long.mpg";
    file.MediaFileTypeCode = "mpeg";
    file.Indexes.resize(1);
    file.Indexes[0].TypeCode = "video";
    auto &entries = file.Indexes[0].Entries;
    entries.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i)
        entries.push_back({i, true, true, true, gop[i % 12], std::int64_t(i) * 400000, std::int64_t(i) * 20000});
    if (FAILED(mlmix::Save(path, file))) qFatal("cannot write %s", qPrintable(path));
}

bool Run(const QString &program, const QStringList &args, QByteArray *out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000)) {
        p.kill();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void LargeIndex(const QString &folder, int runs) {
    const QString path = folder + "/long.mlmix";
    WriteLargeIndex(path);
    std::printf("index of %d frames, %.1f MB\n", kFrames, QFile(path).size() / 1e6);

    const long before = ResidentKiB();
    long grown = 0;
    const double open = Median(runs, [&] {
        const auto start = Clock::now();
        TIndexReader reader(path);
        const double s = Seconds(Clock::now() - start);
        grown = ResidentKiB() - before;
        if (reader.FrameCount() != kFrames) qFatal("wrong frame count");
        return s;
    });
    std::printf("  open:                 %8.1f ms, resident memory +%.1f MB\n", open * 1e3, grown / 1024.0);

    TIndexReader reader(path);
    const double count = Median(runs, [&] {
        const auto start = Clock::now();
        if (reader.FrameCount() != kFrames) qFatal("wrong frame count");
        return Seconds(Clock::now() - start);
    });
    std::printf("  FrameCount:           %8.1f us\n", count * 1e6);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> frame(0, kFrames - 14);
    std::vector<int> targets(kSearches);
    for (int &t : targets) t = frame(random);
    const double frameSearch = Median(runs, [&] {
        const auto start = Clock::now();
        for (int t : targets) {
            int indexNum = 0;
            qint64 frameNum = 0;
            TFrameType type = ftI;
            reader.GetNextFrameTime(t, 1, indexNum, type, frameNum);
            if (frameNum != t + 1) qFatal("frame search missed");
        }
        return Seconds(Clock::now() - start) / kSearches;
    });
    const double iSearch = Median(runs, [&] {
        const auto start = Clock::now();
        for (int t : targets) {
            int indexNum = 0;
            qint64 frameNum = 0;
            if (reader.GetNextIFrameTime(t, drReverse, indexNum, frameNum) < 0 || frameNum % 12 != 0)
                qFatal("I-frame search missed");
        }
        return Seconds(Clock::now() - start) / kSearches;
    });
    std::printf("  GetNextFrameTime:     %8.2f us a search\n", frameSearch * 1e6);
    std::printf("  GetNextIFrameTime:    %8.2f us a search\n", iSearch * 1e6);
}

void Recording(const QString &folder, int runs) {
    const QString recording = folder + "/rec.mpg";
    if (!Run("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=720x576:rate=25:duration=60", "-c:v", "mpeg2video", "-g", "12", "-bf", "2",
                        "-f", "vob", recording})) {
        std::printf("ffmpeg is not available: the recording measurement is skipped\n");
        return;
    }
    std::printf("60 s MPEG-2 program stream, 720x576, %.1f MB\n", QFile(recording).size() / 1e6);
    const double build = Median(runs, [&] {
        const auto start = Clock::now();
        if (!Run(MLMIX_INDEX_TOOL, {recording})) qFatal("mlmix-index failed");
        return Seconds(Clock::now() - start);
    });
    const double probe = Median(runs, [&] {
        const auto start = Clock::now();
        QByteArray out;
        if (!Run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-skip_frame", "nokey", "-show_entries",
                             "frame=best_effort_timestamp_time", "-of", "csv=p=0", recording}, &out))
            qFatal("ffprobe failed");
        return Seconds(Clock::now() - start);
    });
    TIndexReader reader(folder + "/rec.mlmix");
    std::mt19937 random(11);
    std::uniform_int_distribution<int> frame(12, reader.FrameCount() - 1);
    const double lookups = Median(runs, [&] {
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            int indexNum = 0;
            qint64 frameNum = 0;
            reader.GetNextIFrameTime(frame(random), drReverse, indexNum, frameNum);
        }
        return Seconds(Clock::now() - start);
    });
    std::printf("  mlmix-index (once):   %8.1f ms\n", build * 1e3);
    std::printf("  1000 I-frame look-ups through the index: %8.2f ms\n", lookups * 1e3);
    std::printf("  ffprobe key-frame list (each time):      %8.1f ms\n", probe * 1e3);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    com::TComInitializer comInit;
    QTemporaryDir dir;
    if (!dir.isValid()) qFatal("no temporary folder");
    LargeIndex(dir.path(), runs);
    Recording(dir.path(), runs);
    return 0;
}
