#include "graph/IndexReader.h"

#include "com/Apartment.h"
#include "outside/MlmixFormat.h"
#include "vcl/SysUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kFrameTime = 400000; // 25 frames per second in 100 ns units
constexpr char kGop[] = "IBBPBBPBBPBB";

// `count` entries numbered by position, 40 ms apart, picture types repeating kGop.
std::vector<mlmix::TEntry> Gops(int count) {
    std::vector<mlmix::TEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({i, true, true, false, kGop[i % 12], i * kFrameTime, 0});
    return entries;
}

template <class F>
QString MessageOf(F call) {
    try {
        call();
    } catch (const vcl::Exception &e) {
        return e.Message();
    }
    return "(nothing raised)";
}

class IndexReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Write(const QString &name, std::vector<mlmix::TEntry> entries, int extraIndexes = 0) {
        mlmix::TFile file;
        file.MediaFileName = "rec.mpg";
        file.MediaFileTypeCode = "mpeg";
        file.Indexes.resize(std::size_t(1 + extraIndexes));
        file.Indexes[0].TypeCode = "video";
        file.Indexes[0].Entries = std::move(entries);
        const QString path = FDir.filePath(name);
        EXPECT_EQ(mlmix::Save(path, file), S_OK);
        return path;
    }
    QString WriteBytes(const QString &name, const QByteArray &bytes) {
        QFile f(FDir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    com::TComInitializer FCom;
    QTemporaryDir FDir;
};

TEST_F(IndexReaderTest, AcceptsOnlyIndexFileNames) {
    const QString capital = Write("rec.MLMIX", Gops(3));
    EXPECT_EQ(TIndexReader(capital).IndexFilename(), capital);

    const struct {
        QString name, message;
    } refused[] = {
        {FDir.filePath("rec.mpg"), "rec.mpg is Not an index file"},
        {"/some/folder/rec", "rec is Not an index file"},
        {"rec.mlmix.bak", "rec.mlmix.bak is Not an index file"},
        {"/folder.mlmix/rec", "rec is Not an index file"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(MessageOf([&] { TIndexReader reader(c.name); }), c.message) << qPrintable(c.name);
}

TEST_F(IndexReaderTest, BadIndexFilesFailConstruction) {
    QByteArray truncated;
    mlmix::TFile file;
    file.Indexes.resize(1);
    file.Indexes[0].Entries = Gops(40);
    ASSERT_EQ(mlmix::Serialize(file, truncated), S_OK);
    truncated.chop(30);
    const QString paths[] = {
        FDir.filePath("missing.mlmix"),
        WriteBytes("empty.mlmix", {}),
        WriteBytes("text.mlmix", "frame 0 I 0\nframe 1 B 400000\n"),
        WriteBytes("truncated.mlmix", truncated),
    };
    for (const QString &path : paths)
        EXPECT_EQ(MessageOf([&] { TIndexReader reader(path); }), "Failed to create index reader") << qPrintable(path);
}

TEST_F(IndexReaderTest, FailsWhenTheServerIsNotInstalled) {
    const QString path = Write("rec.mlmix", Gops(3));
    ASSERT_TRUE(com::UnregisterComClass(CLASS_MIxReader));
    const QString withFile = MessageOf([&] { TIndexReader reader(path); });
    const QString withoutFile = MessageOf([] { TIndexReader reader; });
    outside::RegisterIndexServer();
    EXPECT_EQ(withFile, "Failed to create index reader");
    EXPECT_EQ(withoutFile, "Failed to create indexe reader");
}

TEST_F(IndexReaderTest, FrameCountAndLengthComeFromTheLast25Entries) {
    // Ten entries with larger numbers and times, then frames 100..124 in decode-like order.
    std::vector<mlmix::TEntry> entries;
    for (int i = 0; i < 10; ++i) entries.push_back({900 + i, true, true, false, 'P', 9000 * kFrameTime, 0});
    for (int n = 124; n >= 100; --n) entries.push_back({n, true, true, false, 'B', n * kFrameTime, 0});
    TIndexReader reader(Write("tail.mlmix", entries));
    EXPECT_EQ(reader.FrameCount(), 125);
    EXPECT_EQ(reader.MediaLength(), 124 * kFrameTime);

    TIndexReader empty(Write("empty.mlmix", {}));
    EXPECT_EQ(empty.FrameCount(), 0);
    EXPECT_EQ(empty.MediaLength(), 0);

    TIndexReader single(Write("single.mlmix", Gops(1)));
    EXPECT_EQ(single.FrameCount(), 1);
}

TEST_F(IndexReaderTest, ForwardsWhatTheServerReports) {
    const QString path = Write("rec.mlmix", Gops(30), 1);
    TIndexReader reader(path);
    EXPECT_EQ(reader.IndexFilename(), path);
    EXPECT_EQ(reader.MediaFilename(), "rec.mpg");
    EXPECT_EQ(reader.MediaFileTypeCode(), "mpeg");
    EXPECT_EQ(reader.IndexCount(), 2);
    EXPECT_EQ(reader.GetEntriesCount(0), 30);
    EXPECT_EQ(reader.GetEntriesCount(1), 0);
    EXPECT_EQ(reader.GetEntriesCount(2), -1);
    EXPECT_EQ(reader.GetEntriesCount(-1), -1);
    EXPECT_TRUE(reader.GetMediaIndex(1));
    EXPECT_FALSE(reader.GetMediaIndex(2));
}

TEST_F(IndexReaderTest, ReaderWithoutFileOpensOneWhenItExists) {
    TIndexReader reader;
    EXPECT_EQ(reader.IndexFilename(), "");
    int indexNum = -7;
    qint64 frameNum = -7;
    EXPECT_EQ(reader.GetNextIFrameTime(5, drForward, indexNum, frameNum), -1);
    EXPECT_EQ(indexNum, 0);
    EXPECT_EQ(frameNum, 0);

    reader.SetIndexFilename(FDir.filePath("missing.mlmix"));
    reader.SetIndexFilename(FDir.path());
    EXPECT_EQ(reader.IndexFilename(), "");

    const QString path = Write("rec.mlmix", Gops(40));
    reader.SetIndexFilename(path);
    EXPECT_EQ(reader.IndexFilename(), path);
    EXPECT_EQ(reader.FrameCount(), 40);

    const QString broken = WriteBytes("broken.mlmix", "RIFF");
    EXPECT_EQ(MessageOf([&] { reader.SetIndexFilename(broken); }), "Index server call failed (0x8004022F)");
}

TEST_F(IndexReaderTest, NextFrameTimeFindsTheFrameOrFallsBack) {
    TIndexReader regular(Write("regular.mlmix", Gops(120)));
    // An index without frame 30: numbers 0..29, 31..60.
    std::vector<mlmix::TEntry> gap = Gops(60);
    for (int i = 30; i < 60; ++i) gap[std::size_t(i)].Number = i + 1;
    TIndexReader gapped(Write("gap.mlmix", gap));

    const struct {
        TIndexReader *reader;
        qint64 current, delta, time;
        int indexNum;
        qint64 frameNum;
        TFrameType type;
    } cases[] = {
        {&regular, 40, 5, 45 * kFrameTime, 45, 45, ftP},
        {&regular, 40, -4, 36 * kFrameTime, 36, 36, ftI},
        {&regular, 7, 0, 7 * kFrameTime, 7, 7, ftB},
        // Beyond the end: the latest frame of the index.
        {&regular, 100, 50, 119 * kFrameTime, 119, 119, ftB},
        // A missing frame: forward, the latest frame passed at the end; backward, entry 0.
        {&gapped, 20, 10, 59 * kFrameTime, 59, 60, ftB},
        {&gapped, 40, -10, 0, 0, 0, ftI},
    };
    for (const auto &c : cases) {
        int indexNum = -7;
        qint64 frameNum = -7;
        TFrameType type = ftP;
        EXPECT_EQ(c.reader->GetNextFrameTime(c.current, c.delta, indexNum, type, frameNum), c.time)
            << c.current << " + " << c.delta;
        EXPECT_EQ(indexNum, c.indexNum) << c.current << " + " << c.delta;
        EXPECT_EQ(frameNum, c.frameNum) << c.current << " + " << c.delta;
        EXPECT_EQ(type, c.type) << c.current << " + " << c.delta;
    }
}

TEST_F(IndexReaderTest, FrameNumbersBeyond32BitsFailBeforeAnySearch) {
    TIndexReader reader(Write("rec.mlmix", Gops(20)));
    const qint64 max = std::numeric_limits<qint64>::max();
    const std::pair<qint64, qint64> targets[] = {{2147483647, 1}, {0, 2147483648}, {-2147483648LL, -1}, {max, 1}};
    for (const auto &[current, delta] : targets) {
        int indexNum = -7;
        qint64 frameNum = -7;
        TFrameType type = ftP;
        EXPECT_EQ(MessageOf([&, current = current, delta = delta] { reader.GetNextFrameTime(current, delta, indexNum, type, frameNum); }),
                  "Frame number exceeds capabilities of index reader");
        EXPECT_EQ(indexNum, -7);
        EXPECT_EQ(frameNum, -7);
    }
    int indexNum = 0;
    qint64 frameNum = 0;
    EXPECT_EQ(MessageOf([&] { reader.GetNextIFrameTime(2147483648LL, drForward, indexNum, frameNum); }),
              "Frame number exceeds capabilities of index reader");
}

TEST_F(IndexReaderTest, UnknownPictureTypeIsAnError) {
    std::vector<mlmix::TEntry> entries = Gops(20);
    entries[5].PictureType = 0;
    TIndexReader reader(Write("rec.mlmix", entries));
    int indexNum = 0;
    qint64 frameNum = 0;
    TFrameType type = ftI;
    EXPECT_EQ(MessageOf([&] { reader.GetNextFrameTime(0, 5, indexNum, type, frameNum); }), "error in type code");
}

TEST_F(IndexReaderTest, NextIFrameTimeInBothDirections) {
    TIndexReader regular(Write("regular.mlmix", Gops(120)));
    // Only entry 40 is an I-frame.
    std::vector<mlmix::TEntry> sparse = Gops(60);
    for (auto &e : sparse) e.PictureType = e.Number == 40 ? 'I' : 'P';
    TIndexReader lone(Write("lone.mlmix", sparse));

    const struct {
        TIndexReader *reader;
        qint64 from;
        TDirection direction;
        qint64 time;
        int indexNum;
        qint64 frameNum;
    } cases[] = {
        {&regular, 24, drForward, 36 * kFrameTime, 36, 36},
        {&regular, 27, drForward, 36 * kFrameTime, 36, 36},
        {&regular, 36, drReverse, 24 * kFrameTime, 24, 24},
        {&regular, 30, drReverse, 24 * kFrameTime, 24, 24},
        {&regular, 110, drReverse, 108 * kFrameTime, 108, 108},
        // No room for a further group before the end, or none before the start.
        {&regular, 110, drForward, -1, 0, 110},
        {&regular, 0, drReverse, -1, 0, 0},
        {&lone, 10, drForward, 40 * kFrameTime, 40, 40},
        // The walk reaches entry 0 without an I-frame.
        {&lone, 20, drReverse, -1, 20, 20},
    };
    for (const auto &c : cases) {
        int indexNum = -7;
        qint64 frameNum = -7;
        EXPECT_EQ(c.reader->GetNextIFrameTime(c.from, c.direction, indexNum, frameNum), c.time)
            << c.from << " dir " << c.direction;
        EXPECT_EQ(indexNum, c.indexNum) << c.from << " dir " << c.direction;
        EXPECT_EQ(frameNum, c.frameNum) << c.from << " dir " << c.direction;
    }
}

TEST_F(IndexReaderTest, FrameMissingEvenFromTheWidestWindowRaisesGopError) {
    TIndexReader reader(Write("rec.mlmix", Gops(120)));
    int errors = 0;
    reader.OnGopError = [&](vcl::TObject *sender) {
        EXPECT_EQ(sender, &reader);
        ++errors;
    };
    int indexNum = 0;
    qint64 frameNum = 0;
    EXPECT_EQ(reader.GetNextIFrameTime(5000, drForward, indexNum, frameNum), -1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(indexNum, 5000);
    EXPECT_EQ(frameNum, 5000);
}

TEST_F(IndexReaderTest, WidenedWindowPersistsUntilAnotherFileIsSet) {
    // Frame 150 is not where its number says: it appears at entries 60 and 100, so the entry
    // the search locates tells how far back the window reached. Frame 250 appears at entry
    // 250 and again at entry 200, which only a window wider than 12 reaches first.
    std::vector<mlmix::TEntry> entries = Gops(300);
    entries[150].Number = 1150;
    entries[100].Number = 150;
    entries[60].Number = 150;
    entries[200].Number = 250;
    const QString path = Write("moved.mlmix", entries);
    TIndexReader reader(path);
    int indexNum = 0;
    qint64 frameNum = 0;

    // Entries 138..151 miss; the window of 64 finds entry 100 (a B-frame), not entry 60.
    EXPECT_EQ(reader.GetNextIFrameTime(150, drForward, indexNum, frameNum), 108 * kFrameTime);
    EXPECT_EQ(indexNum, 108);
    // The next search starts 64 entries back and meets entry 200 first.
    EXPECT_EQ(reader.GetNextIFrameTime(250, drForward, indexNum, frameNum), 204 * kFrameTime);
    EXPECT_EQ(indexNum, 204);

    reader.SetIndexFilename(path);
    EXPECT_EQ(reader.GetNextIFrameTime(250, drForward, indexNum, frameNum), 252 * kFrameTime);
    EXPECT_EQ(indexNum, 252);
}

// An index made by the indexing tool from a generated recording, checked against ffprobe.
class IndexOfRecording : public ::testing::Test {
protected:
    struct TFrame {
        QString Type;
        double Pts;
    };

    static void SetUpTestSuite() {
        Dir = new QTemporaryDir;
        QProcess script;
        script.start("sh", {INDEX_FIXTURE_SCRIPT, Dir->path(), MLMIX_INDEX_TOOL});
        const bool done = script.waitForFinished(120000);
        if (!done) script.kill();
        ScriptOk = done && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
        ScriptOutput = script.readAllStandardError();
        QFile json(Dir->filePath("frames.json"));
        if (json.open(QIODevice::ReadOnly))
            for (const QJsonValue &v : QJsonDocument::fromJson(json.readAll())["frames"].toArray())
                Frames.push_back({v["pict_type"].toString(), v["best_effort_timestamp_time"].toString().toDouble()});
    }
    static void TearDownTestSuite() {
        delete Dir;
        Frames.clear();
    }
    void SetUp() override {
        ASSERT_TRUE(ScriptOk) << ScriptOutput.constData();
        ASSERT_GT(Frames.size(), 50u);
    }

    static inline QTemporaryDir *Dir = nullptr;
    static inline bool ScriptOk = false;
    static inline QByteArray ScriptOutput;
    static inline std::vector<TFrame> Frames;
    com::TComInitializer FCom;
};

TEST_F(IndexOfRecording, FramesTimesAndTypesAgreeWithFfprobe) {
    TIndexReader reader(Dir->filePath("rec.mlmix"));
    EXPECT_EQ(reader.MediaFilename(), "rec.mpg");
    EXPECT_EQ(reader.MediaFileTypeCode(), "mpeg");
    ASSERT_EQ(reader.FrameCount(), int(Frames.size()));
    EXPECT_GT(Frames.front().Pts, 0.1) << "a program stream starts late; positions count from its start";
    for (int n = 0; n < int(Frames.size()); ++n) {
        int indexNum = 0;
        qint64 frameNum = 0;
        TFrameType type = ftI;
        const qint64 time = reader.GetNextFrameTime(n, 0, indexNum, type, frameNum);
        const qint64 expected = std::llround((Frames[std::size_t(n)].Pts - Frames.front().Pts) * 1e7);
        EXPECT_NEAR(double(time), double(expected), 1.0) << "frame " << n;
        EXPECT_EQ(frameNum, n);
        EXPECT_EQ(QString("IBP").mid(int(type), 1), Frames[std::size_t(n)].Type) << "frame " << n;
    }
    EXPECT_NEAR(double(reader.MediaLength()), (Frames.back().Pts - Frames.front().Pts) * 1e7, 1.0);
}

TEST_F(IndexOfRecording, IFramesFollowEvery12Frames) {
    std::vector<qint64> iFrames;
    for (std::size_t n = 0; n < Frames.size(); ++n)
        if (Frames[n].Type == "I") iFrames.push_back(qint64(n));
    ASSERT_GT(iFrames.size(), 2u);
    EXPECT_EQ(iFrames.front(), 0);
    for (std::size_t i = 1; i < iFrames.size(); ++i) EXPECT_EQ(iFrames[i] - iFrames[i - 1], 12);

    // From each I-frame the forward search meets the next one, as long as the step past
    // the frame leaves at least 12 entries before the end.
    const qint64 count = qint64(Frames.size());
    TIndexReader reader(Dir->filePath("rec.mlmix"));
    for (std::size_t i = 0; i + 1 < iFrames.size(); ++i) {
        int indexNum = 0;
        qint64 frameNum = 0;
        const qint64 time = reader.GetNextIFrameTime(iFrames[i], drForward, indexNum, frameNum);
        if (iFrames[i] + 1 > count - 13) {
            EXPECT_EQ(time, -1) << "from " << iFrames[i];
            continue;
        }
        EXPECT_EQ(frameNum, iFrames[i + 1]) << "from " << iFrames[i];
        EXPECT_EQ(indexNum, iFrames[i + 1]);
        // And back again from the frame after it.
        EXPECT_EQ(reader.GetNextIFrameTime(iFrames[i + 1] + 1, drReverse, indexNum, frameNum) >= 0, true);
        EXPECT_EQ(frameNum, iFrames[i + 1]) << "back from " << iFrames[i + 1] + 1;
    }
}

// The indexing tool on its own: an explicit index path, a transport stream, bad input.
class IndexTool : public ::testing::Test {
protected:
    int RunTool(const QStringList &args) {
        QProcess tool;
        tool.start(MLMIX_INDEX_TOOL, args);
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            return -1;
        }
        FErrors = tool.readAllStandardError();
        return tool.exitCode();
    }

    com::TComInitializer FCom;
    QTemporaryDir FDir;
    QByteArray FErrors;
};

TEST_F(IndexTool, IndexesATransportStreamToTheGivenPath) {
    const QString recording = FDir.filePath("rec.ts");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "mpeg2video",
                                           "-g", "12", "-f", "mpegts", recording}),
              0);
    const QString index = FDir.filePath("elsewhere.mlmix");
    ASSERT_EQ(RunTool({recording, index}), 0) << FErrors.constData();
    EXPECT_FALSE(QFile::exists(FDir.filePath("rec.mlmix")));

    TIndexReader reader(index);
    EXPECT_EQ(reader.MediaFileTypeCode(), "mpegts");
    EXPECT_EQ(reader.FrameCount(), 25);
    ComPtr<IMediaIndex> media = reader.GetMediaIndex(0);
    ASSERT_TRUE(media);
    VARIANT_BOOL valid = VARIANT_FALSE;
    LONG value = 0;
    EXPECT_EQ(media->Get_IsPIDValid(&valid), S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    EXPECT_EQ(media->Get_PID(&value), S_OK);
    EXPECT_EQ(value, 0x100); // ffmpeg's first elementary stream PID
    EXPECT_EQ(media->Get_IsProgramNumValid(&valid), S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
}

TEST_F(IndexTool, RefusesWhatIsNotARecording) {
    QFile text(FDir.filePath("notes.mpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4000, 'x'));
    text.close();
    EXPECT_EQ(RunTool({text.fileName()}), 1);
    EXPECT_TRUE(FErrors.startsWith("mlmix-index: ")) << FErrors.constData();
    EXPECT_EQ(RunTool({FDir.filePath("missing.mpg")}), 1);
    EXPECT_FALSE(QFile::exists(FDir.filePath("notes.mlmix")));
    EXPECT_FALSE(QFile::exists(FDir.filePath("missing.mlmix")));
    EXPECT_EQ(RunTool({}), 2);
}

} // namespace
