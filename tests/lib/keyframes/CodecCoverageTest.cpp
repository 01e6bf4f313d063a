// Recordings in every container and video codec people keep: the puller and the
// thumbnailer tool, run as a file manager runs it, give the frame asked for in each, told
// from its neighbours by content against FFmpeg's own decode. What a file is comes from
// its content: the same recordings under a wrong extension give the same frame.
#include "KeyframeFixtures.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kFrame = 30; // past the key frame at 24, with B-frames around it where the codec has them
constexpr int kWidth = 160, kHeight = 90;

const char *const kRecordings[] = {
    "h264.mp4", "mpeg4.mp4", "hevc.mp4", "h264.mov", "mpeg2.mov", "mjpeg.mov", "prores.mov", "dnxhr.mov",
    "h264.m2ts", "h264.mkv", "ffv1.mkv", "vp8.webm", "vp9.webm", "av1.webm", "mpeg4.avi", "xvid.avi",
    "msmpeg4.avi", "msmpeg4v2.avi", "h264.avi", "flv1.flv", "h264.flv", "h263.3gp", "h264.3gp", "theora.ogv",
    "wmv2.wmv", "wmv1.wmv", "mpeg1.mpg", "mpeg2.mpg", "mpeg2.ts", "h264.ts",
};

std::string CaseName(const ::testing::TestParamInfo<const char *> &info)
{
    std::string name = info.param;
    for (char &c : name)
        if (c == '.')
            c = '_';
    return name;
}

// The picture is frame kFrame: close to FFmpeg's decode of it (`reference` makes that at
// the thumbnail's size), and clearly closer to it than to either neighbour.
void ExpectFrameAsked(const QImage &picture, const QString &file,
                      QImage (*reference)(const QString &, int, int, int))
{
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    const auto differenceTo = [&](int frame) {
        return kftest::MeanDifference(picture, reference(file, frame, kWidth, kHeight));
    };
    const double here = differenceTo(kFrame), before = differenceTo(kFrame - 1), after = differenceTo(kFrame + 1);
    EXPECT_LE(here, 0.5) << "the frames before and after differ by " << before << " and " << after;
    EXPECT_GT(before, here + 1.0);
    EXPECT_GT(after, here + 1.0);
}

class KeyframeCodecTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        kftest::PrepareMediaSupport();
        ASSERT_FALSE(kftest::CodecFolder().isEmpty());
        File = kftest::CodecFolder() + "/" + GetParam();
        if (!QFileInfo::exists(File))
            GTEST_SKIP() << "this machine's ffmpeg cannot write " << GetParam();
    }
    QString File;
};

TEST_P(KeyframeCodecTest, PullerGivesTheFrameAsked)
{
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(File, kFrame, bitmap));
    const std::unique_ptr<vcl::TBitmap> owned(bitmap);
    // The puller stretches the frame the way ReferenceThumbnail does.
    ExpectFrameAsked(bitmap->Image().convertToFormat(QImage::Format_RGB32), File,
                     [](const QString &f, int i, int w, int h) { return kftest::ReferenceThumbnail(f, i, w, h); });
}

TEST_P(KeyframeCodecTest, ThumbnailerGivesTheFrameAskedWhateverTheName)
{
    QTemporaryDir scratch;
    // The content decides: the recording named as another container, and with no extension.
    const QString misnamed = scratch.path() + "/recording.mpg";
    const QString nameless = scratch.path() + "/recording";
    ASSERT_TRUE(QFile::copy(File, misnamed));
    ASSERT_TRUE(QFile::copy(File, nameless));
    for (const QString &input : {File, misnamed, nameless}) {
        SCOPED_TRACE(input.toStdString());
        const QString png = scratch.path() + "/thumb.png";
        QFile::remove(png);
        QProcess tool;
        tool.start(QStringLiteral(THUMBNAILER_TOOL),
                   {"-i", input, "-o", png, "-s", QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), "-t",
                    QStringLiteral("%1f").arg(kFrame)});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        ExpectFrameAsked(QImage(png).convertToFormat(QImage::Format_RGB32), File, kftest::ScaledReference);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, KeyframeCodecTest, ::testing::ValuesIn(kRecordings), CaseName);

} // namespace
