// The thumbnail the puller makes of each fixture container, with each codec set that can
// build a graph for it, is FFmpeg's own decode of the frame at KeyFramePosition stretched
// to Width x Height the same way, and not its neighbour. MPEG recordings are also grabbed
// with their ".mlmix" index beside them. The Moonlight and Elecard decoders are set up to
// deinterlace, so their thumbnails are set against FFmpeg's decode with the same line blend.
#include "KeyframeFixtures.h"

#include "keyframes/ThreadSafeGraph.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TCase {
    const char *File;
    TFilterSet CodecSet;
    bool WithIndex;
};

std::string CaseName(const ::testing::TestParamInfo<TCase> &info)
{
    std::string name = info.param.File;
    for (char &c : name)
        if (c == '.')
            c = '_';
    static const char *sets[] = {"Default", "Moonlight", "Elecard", "DScaler", "FFDShow", "Korvel"};
    return name + "_" + sets[static_cast<int>(info.param.CodecSet)] + (info.param.WithIndex ? "_indexed" : "");
}

class KeyframeFramesTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override { kftest::PrepareMediaSupport(); }
};

TEST_P(KeyframeFramesTest, ThumbnailIsTheFrameAtThePositionStretched)
{
    ASSERT_FALSE(fixtures::Folder().isEmpty());
    QString file = fixtures::Path(GetParam().File);
    QTemporaryDir scratch;
    if (GetParam().WithIndex) {
        file = kftest::CopyToScratch(file, scratch.path());
        ASSERT_TRUE(kftest::MakeIndex(file));
    }
    TVxFolderKeyframePuller puller(nullptr);
    puller.SetMpegCodecSet(GetParam().CodecSet);
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(file, 250, bitmap));
    std::unique_ptr<vcl::TBitmap> owned(bitmap);
    ASSERT_EQ(bitmap->Image().size(), QSize(160, 90));
    const bool indexed = GetParam().CodecSet == TFilterSet::Moonlight || GetParam().CodecSet == TFilterSet::Elecard;
    const QString filter = indexed ? fixtures::LineBlendFilter() : QString();
    const auto differenceTo = [&](int frame) {
        return kftest::MeanDifference(bitmap->Image(), kftest::ReferenceThumbnail(file, frame, 160, 90, filter));
    };
    const double here = differenceTo(250);
    EXPECT_LE(here, 0.5);
    EXPECT_GT(differenceTo(249), here + 1.0);
    EXPECT_GT(differenceTo(251), here + 1.0);
    EXPECT_EQ(Graph.load()->HasIndexer(), indexed);
}

INSTANTIATE_TEST_SUITE_P(
    KeyframeContainers, KeyframeFramesTest,
    ::testing::Values(
        TCase{"mpeg2.mpg", TFilterSet::FFDShow, false}, TCase{"mpeg2.mpg", TFilterSet::FFDShow, true},
        TCase{"mpeg2.mpg", TFilterSet::Korvel, false}, TCase{"mpeg2.mpg", TFilterSet::Moonlight, true},
        TCase{"mpeg2.mpg", TFilterSet::Elecard, true}, TCase{"mpeg2.ts", TFilterSet::FFDShow, false},
        TCase{"mpeg2.ts", TFilterSet::FFDShow, true}, TCase{"mpeg2.ts", TFilterSet::Korvel, false},
        TCase{"mpeg2.ts", TFilterSet::Moonlight, true}, TCase{"mpeg2.ts", TFilterSet::Elecard, true},
        TCase{"mpeg1.mpg", TFilterSet::FFDShow, false}, TCase{"mpeg1.mpg", TFilterSet::Moonlight, true},
        TCase{"mpeg1.mpg", TFilterSet::Elecard, true}, TCase{"mjpeg.avi", TFilterSet::FFDShow, false},
        TCase{"mjpeg.avi", TFilterSet::Korvel, false}, TCase{"h264.mp4", TFilterSet::FFDShow, false},
        TCase{"h264.mkv", TFilterSet::FFDShow, false}, TCase{"wmv2.wmv", TFilterSet::FFDShow, false},
        TCase{"flv1.flv", TFilterSet::FFDShow, false}, TCase{"pal.dv", TFilterSet::FFDShow, false}),
    CaseName);

} // namespace
