// pvr-thumbnailer: its command line, the size it picks, and the pictures it writes for
// every fixture container, run as a file manager runs it.
#include "KeyframeFixtures.h"

#include "Thumbnailer.h"
#include "ThumbnailOptions.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    const QStringList bad[] = {{"-o", "out.png"},          {"-i", "in.ts"},           {"-i", "a", "-o", "b", "-x"},
                               {"-i", "a", "-o", "b", "-q", "11"}, {"-i", "a", "-o", "b", "-c", "gif"},
                               {"-i", "a", "-o", "b", "-s", "0x90"}, {"-i", "a", "-o", "b", "-t"}};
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
    const QImage reference = kftest::ReferenceThumbnail(input, 250, 160, 90);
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
              kftest::MeanDifference(run.Picture, kftest::ReferenceThumbnail(input, 150, 160, 90)));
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
    EXPECT_EQ(kftest::MeanDifference(run.Picture, kftest::ReferenceThumbnail(input, 150, 128, 96)), 0.0);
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

} // namespace
