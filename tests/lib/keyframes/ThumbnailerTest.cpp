// pvr-thumbnailer: its command line, the size it picks, and the pictures it writes for
// every fixture container, run as a file manager runs it.
#include "KeyframeFixtures.h"

#include "Thumbnailer.h"
#include "ThumbnailOptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

using thumbnailer::TPositionUnit;

TEST(KeyframeThumbnailerOptions, PositionsInPercentSecondsAndFrames)
{
    struct {
        const char *Text;
        bool Valid;
        TPositionUnit Unit;
        double Value;
    } cases[] = {
        {"10%", true, TPositionUnit::Percent, 10},       {"0%", true, TPositionUnit::Percent, 0},
        {"250f", true, TPositionUnit::Frames, 250},      {"12", true, TPositionUnit::Milliseconds, 12000},
        {"12.5s", true, TPositionUnit::Milliseconds, 12500}, {"01:30", true, TPositionUnit::Milliseconds, 90000},
        {"1:00:02.5", true, TPositionUnit::Milliseconds, 3602500},
        {"150%", false, {}, 0}, {"-5", false, {}, 0}, {"abc", false, {}, 0}, {"2.5f", false, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TPositionUnit unit{};
        double value = -1;
        ASSERT_EQ(thumbnailer::ParsePosition(QString::fromLatin1(c.Text), unit, value), c.Valid);
        if (c.Valid) {
            EXPECT_EQ(unit, c.Unit);
            EXPECT_DOUBLE_EQ(value, c.Value);
        }
    }
}

TEST(KeyframeThumbnailerOptions, CommandLinesAndTheirErrors)
{
    QString error;
    auto options = thumbnailer::ParseOptions({"-i", "in.ts", "-o", "out.JPG", "-s", "160x90", "-q", "5", "-f"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Format, "jpeg");
    EXPECT_EQ(options->ExactWidth, 160);
    EXPECT_EQ(options->ExactHeight, 90);
    EXPECT_EQ(options->Quality, 5);
    EXPECT_TRUE(options->FilmStrip);
    EXPECT_EQ(options->Unit, TPositionUnit::Percent);

    options = thumbnailer::ParseOptions({"-o", "x", "-c", "png", "-i", "y.mkv"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Format, "png");
    EXPECT_EQ(options->BoxSize, 128);

    // Several inputs, a folder or the cache: many pictures, PNG unless -c says.
    options = thumbnailer::ParseOptions({"-d", "recordings", "-o", "thumbs.jpg", "-j", "3"}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->Many());
    EXPECT_EQ(options->Jobs, 3);
    EXPECT_EQ(options->Format, "png");
    options = thumbnailer::ParseOptions({"-i", "a.ts", "-i", "b.ts", "--cache", "-s", "256"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Inputs, QStringList({"a.ts", "b.ts"}));
    EXPECT_TRUE(options->Cache);

    const QStringList bad[] = {{"-o", "out.png"},          {"-i", "in.ts"},           {"-i", "a", "-o", "b", "-x"},
                               {"-i", "a", "-o", "b", "-q", "11"}, {"-i", "a", "-o", "b", "-c", "gif"},
                               {"-i", "a", "-o", "b", "-s", "0x90"}, {"-i", "a", "-o", "b", "-t"},
                               {"-d", "f", "-o", "o", "-j", "0"},  {"-d", "f", "-d", "g", "-o", "o"},
                               {"-i", "a", "--cache", "-o", "b"},  {"-i", "a", "--cache", "-c", "jpeg"},
                               {"-i", "a", "--cache", "-s", "160x90"}};
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        error.clear();
        EXPECT_FALSE(thumbnailer::ParseOptions(args, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(KeyframeThumbnailerOptions, SizeFitsTheBoxKeepingProportions)
{
    thumbnailer::TOptions options;
    int w = 0, h = 0;
    thumbnailer::ThumbnailSize(options, 320, 240, w, h);
    EXPECT_EQ(QSize(w, h), QSize(128, 96));
    thumbnailer::ThumbnailSize(options, 1920, 1080, w, h);
    EXPECT_EQ(QSize(w, h), QSize(128, 72));
    options.BoxSize = 0;
    thumbnailer::ThumbnailSize(options, 720, 576, w, h);
    EXPECT_EQ(QSize(w, h), QSize(720, 576));
    options.BoxSize = 20; // the puller makes nothing smaller than 16 x 16
    thumbnailer::ThumbnailSize(options, 1920, 400, w, h);
    EXPECT_EQ(QSize(w, h), QSize(20, 16));
}

struct TRun {
    int ExitCode;
    QImage Picture;
};

TRun RunTool(const QStringList &args, const QString &output)
{
    QProcess tool;
    tool.start(QStringLiteral(THUMBNAILER_TOOL), args);
    if (!tool.waitForFinished(60000))
        return {-1, {}};
    return {tool.exitCode(), QImage(output)};
}

struct TTextRun {
    int ExitCode = -1;
    QString Out, Err;
};

// Runs the tool with the desktop's cache in `cacheHome`; `fileSizeLimit` bytes, when set,
// limit what it may write to a file, as a nearly full disk does.
TTextRun RunToolForText(const QStringList &args, const QString &cacheHome = QString(), rlim_t fileSizeLimit = 0)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!cacheHome.isEmpty())
        env.insert("XDG_CACHE_HOME", cacheHome);
    tool.setProcessEnvironment(env);
    if (fileSizeLimit > 0)
        tool.setChildProcessModifier([fileSizeLimit] {
            ::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    tool.start(QStringLiteral(THUMBNAILER_TOOL), args);
    if (!tool.waitForFinished(120000))
        return {};
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput()),
            QString::fromLocal8Bit(tool.readAllStandardError())};
}

class KeyframeThumbnailerTool : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        kftest::PrepareMediaSupport();
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        ASSERT_TRUE(FOut.isValid());
    }
    QTemporaryDir FOut;
};

TEST_P(KeyframeThumbnailerTool, WritesTheFrameAsPngAndJpeg)
{
    const QString input = fixtures::Path(GetParam());
    const QImage reference = kftest::ScaledReference(input, 250, 160, 90);
    const QString png = FOut.filePath("thumb.png");
    TRun run = RunTool({"-i", input, "-o", png, "-s", "160x90", "-t", "250f"}, png);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(kftest::MeanDifference(run.Picture, reference), 0.0);
    // 10 seconds at 25 frames a second is the same frame.
    run = RunTool({"-i", input, "-o", png, "-s", "160x90", "-t", "10"}, png);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(kftest::MeanDifference(run.Picture, reference), 0.0);
    // JPEG loses detail, but stays nearer this frame than a frame four seconds away.
    const QString jpeg = FOut.filePath("thumb.jpg");
    run = RunTool({"-i", input, "-o", jpeg, "-s", "160x90", "-t", "250f", "-q", "10"}, jpeg);
    ASSERT_EQ(run.ExitCode, 0);
    ASSERT_EQ(run.Picture.size(), QSize(160, 90));
    EXPECT_LT(kftest::MeanDifference(run.Picture, reference),
              kftest::MeanDifference(run.Picture, kftest::ScaledReference(input, 150, 160, 90)));
}

INSTANTIATE_TEST_SUITE_P(KeyframeContainers, KeyframeThumbnailerTool,
                         ::testing::Values("mpeg2.mpg", "mpeg2.ts", "mpeg1.mpg", "mjpeg.avi", "h264.mp4", "h264.mkv",
                                           "wmv2.wmv", "flv1.flv", "pal.dv"),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

TEST_F(KeyframeThumbnailerTool, PercentOfTheDurationAndTheDefaultBox)
{
    const QString input = fixtures::Path("h264.mkv");
    const QString png = FOut.filePath("half.png");
    const TRun run = RunTool({"-i", input, "-o", png, "-t", "50%"}, png);
    ASSERT_EQ(run.ExitCode, 0);
    ASSERT_EQ(run.Picture.size(), QSize(128, 96));
    // Half of 12 seconds is frame 150.
    EXPECT_EQ(kftest::MeanDifference(run.Picture, kftest::ScaledReference(input, 150, 128, 96)), 0.0);
}

TEST_F(KeyframeThumbnailerTool, FilmStripDarkensTheEdges)
{
    const QString png = FOut.filePath("strip.png");
    const TRun run = RunTool({"-i", fixtures::Path("mpeg2.ts"), "-o", png, "-f"}, png);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Picture.pixelColor(0, 0), QColor(24, 24, 24));
    EXPECT_EQ(run.Picture.pixelColor(run.Picture.width() - 1, 0), QColor(24, 24, 24));
}

TEST_F(KeyframeThumbnailerTool, ExitStatusTellsUsageErrorsFromFilesWithoutAThumbnail)
{
    const QString png = FOut.filePath("none.png");
    EXPECT_EQ(RunTool({"-i", fixtures::Path("h264.mp4")}, png).ExitCode, 2);
    EXPECT_EQ(RunTool({"-i", FOut.filePath("missing.mpg"), "-o", png}, png).ExitCode, 1);
    EXPECT_EQ(RunTool({"-i", fixtures::Path("truncated.mp4"), "-o", png}, png).ExitCode, 1);
    EXPECT_EQ(RunTool({"-i", fixtures::Path("h264.mp4"), "-o", png, "-t", "900"}, png).ExitCode, 1);
    EXPECT_EQ(RunTool({"-i", fixtures::Path("h264.mp4"), "-o", FOut.filePath("no/such/folder/x.png")}, png).ExitCode, 1);
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(RunTool({"-h"}, png).ExitCode, 0);
}

TEST_F(KeyframeThumbnailerTool, MessagesSayWhyAFileGivesNoThumbnail)
{
    const QString png = FOut.filePath("none.png");
    const QString fifo = FOut.filePath("pipe.mpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString Input;
        const char *Message;
    } cases[] = {
        {FOut.filePath("missing.mpg"), ": no such file"},
        {FOut.path(), ": is a folder"},
        {fifo, ": is not a regular file"}, // refused before anything waits for a writer
        {kftest::OwnFolder() + "/audioonly.mpg", ": has no video"},
        {kftest::OwnFolder() + "/garbage.mpg", ": is not a recording"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        const TTextRun run = RunToolForText({"-i", c.Input, "-o", png});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains(c.Input + c.Message)) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains("XDG_RUNTIME_DIR")); // no toolkit chatter either
    }
    EXPECT_FALSE(QFile::exists(png));
}

// The trace, switched on by the option or the environment, reaches the engine module: it
// shows the graph being built and why a file that is no recording is refused.
TEST_F(KeyframeThumbnailerTool, TheTraceShowsGraphBuildingAndWhyAnInputIsRefused)
{
    const QString png = FOut.filePath("traced.png");
    const TTextRun plain = RunToolForText({"-i", fixtures::Path("h264.mp4"), "-o", png});
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_FALSE(plain.Err.contains("graph: ")) << plain.Err.toStdString();

    const TTextRun traced = RunToolForText({"--trace", "graph,source", "-i", fixtures::Path("h264.mp4"), "-o", png});
    EXPECT_EQ(traced.ExitCode, 0);
    EXPECT_TRUE(traced.Err.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d\\.\\d{6} \\[\\d+ [^]]+\\] source: .*h264\\.mp4 opened as ")))
        << traced.Err.toStdString();
    EXPECT_TRUE(traced.Err.contains(QRegularExpression("graph: connect .* directly to .*: connected")));
    EXPECT_FALSE(traced.Err.contains("splitter: ")); // a category not asked for

    qputenv("PVR_TRACE", "splitter");
    const TTextRun refused = RunToolForText({"-i", kftest::OwnFolder() + "/garbage.mpg", "-o", png});
    qunsetenv("PVR_TRACE");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Err.contains("splitter: the input is refused: ")) << refused.Err.toStdString();

    EXPECT_EQ(RunToolForText({"--trace", "graph,nonsense", "-i", fixtures::Path("h264.mp4"), "-o", png}).ExitCode, 2);
}

TEST_F(KeyframeThumbnailerTool, AFailedWriteIsReportedAndKeepsTheOldPicture)
{
    const QString input = fixtures::Path("h264.mp4");
    TTextRun run = RunToolForText({"-i", input, "-o", "/dev/full"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("/dev/full: could not be written")) << run.Err.toStdString();

    // A disk that fills up during the write: the old picture stays as it was, and no
    // partly written file is left beside it.
    const QString png = FOut.filePath("kept.png");
    {
        QFile old(png);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old picture");
    }
    run = RunToolForText({"-i", input, "-o", png, "-s", "0"}, QString(), 4096);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(png + ": could not be written")) << run.Err.toStdString();
    QFile kept(png);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the old picture");
    EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.png"});
}

TEST_F(KeyframeThumbnailerTool, FolderModeMakesEveryThumbnailWithParallelWorkers)
{
    const QString recordings = FOut.filePath("recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QStringList names{"mpeg2.mpg", "mpeg2.ts", "h264.mp4", "h264.mkv", "mjpeg.avi"};
    for (const QString &name : names)
        ASSERT_TRUE(QFile::copy(fixtures::Path(qPrintable(name)), recordings + "/" + name));
    ASSERT_TRUE(QFile::copy(kftest::OwnFolder() + "/audioonly.mpg", recordings + "/audioonly.mpg"));
    { QFile(recordings + "/notes.txt").open(QIODevice::WriteOnly); } // not a recording: left out

    const QString out = FOut.filePath("thumbs");
    const TTextRun run = RunToolForText({"-d", recordings, "-o", out, "-s", "160x90", "-t", "250f", "-j", "3"});
    EXPECT_EQ(run.ExitCode, 1); // one file has no video
    EXPECT_TRUE(run.Out.contains("1 failed " + recordings + "/audioonly.mpg: has no video")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("6 files: 5 written, 0 current, 1 failed")) << run.Out.toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(run.Out.contains(QStringLiteral("0 written %1/%2 -> %3/%2.png").arg(recordings, name, out)));
        EXPECT_EQ(kftest::MeanDifference(QImage(out + "/" + name + ".png"),
                                         kftest::ScaledReference(recordings + "/" + name, 250, 160, 90)),
                  0.0);
    }
}

TEST_F(KeyframeThumbnailerTool, AListOfFilesNeverGivesTwoInputsOnePicture)
{
    // Two recordings of one name in different folders: the second must not overwrite the
    // first one's picture.
    const QString first = FOut.filePath("a/rec.ts"), second = FOut.filePath("b/rec.ts");
    ASSERT_TRUE(QDir().mkpath(FOut.filePath("a")) && QDir().mkpath(FOut.filePath("b")));
    ASSERT_TRUE(QFile::copy(fixtures::Path("mpeg2.ts"), first));
    ASSERT_TRUE(QFile::copy(fixtures::Path("h264.mkv"), second));
    const QString out = FOut.filePath("thumbs");
    const TTextRun run = RunToolForText({"-i", first, "-i", second, "-o", out, "-s", "160x90", "-t", "250f"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.contains("0 written " + first + " -> " + out + "/rec.ts.png")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("1 failed " + second + ": its picture name rec.ts.png is taken by " + first))
        << run.Out.toStdString();
    EXPECT_EQ(kftest::MeanDifference(QImage(out + "/rec.ts.png"), kftest::ScaledReference(first, 250, 160, 90)), 0.0);
}

TEST_F(KeyframeThumbnailerTool, TheCacheSkipsCurrentThumbnailsAndRedoesChangedFiles)
{
    const QString recordings = FOut.filePath("recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    for (const char *name : {"mpeg2.ts", "h264.mkv"})
        ASSERT_TRUE(QFile::copy(fixtures::Path(qPrintable(name)), recordings + "/" + name));
    const QString cacheHome = FOut.filePath("cache");
    const QStringList args{"-d", recordings, "--cache", "-s", "256", "-t", "250f"};

    TTextRun run = RunToolForText(args, cacheHome);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("2 files: 2 written, 0 current, 0 failed")) << run.Out.toStdString();
    // Named by the MD5 of the file's URI, in the folder of the size asked for, with the
    // URI and the modification time the desktop compares.
    const QString ts = QFileInfo(recordings + "/mpeg2.ts").absoluteFilePath();
    const QString uri = "file://" + ts;
    const QString cached = cacheHome + "/thumbnails/large/" +
                           QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex() + ".png";
    const QImage picture(cached);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 256);
    EXPECT_EQ(picture.text("Thumb::URI"), uri);
    EXPECT_EQ(picture.text("Thumb::MTime"), QString::number(QFileInfo(ts).lastModified().toSecsSinceEpoch()));
    EXPECT_EQ(QFileInfo(cacheHome + "/thumbnails").permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    run = RunToolForText(args, cacheHome);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.contains("2 files: 0 written, 2 current, 0 failed")) << run.Out.toStdString();

    // A recording changed since its thumbnail was made gets a new one.
    const utimbuf later{QFileInfo(ts).lastModified().toSecsSinceEpoch() + 60,
                        QFileInfo(ts).lastModified().toSecsSinceEpoch() + 60};
    ASSERT_EQ(::utime(QFile::encodeName(ts).constData(), &later), 0);
    run = RunToolForText(args, cacheHome);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.contains("0 written " + recordings + "/mpeg2.ts")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("2 files: 1 written, 1 current, 0 failed")) << run.Out.toStdString();
    EXPECT_EQ(QImage(cached).text("Thumb::MTime"), QString::number(later.modtime));
}

} // namespace
