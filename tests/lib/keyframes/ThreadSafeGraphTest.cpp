// The extraction graph: its lock, the blank-frame test, building by graph type and codec
// set (with and without a frame index), and grabbing a recording whose frames are blank.
#include "KeyframeFixtures.h"

#include "keyframes/ThreadSafeGraph.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include "dshow/MediaType.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

TEST(KeyframeCritSec, WaitForLockGivesUpWhileAnotherThreadHoldsTheSection)
{
    TBCCritSec section;
    std::promise<void> locked, release;
    std::thread holder([&] {
        section.Lock();
        locked.set_value();
        release.get_future().wait();
        section.UnLock();
    });
    locked.get_future().wait();
    EXPECT_FALSE(section.CritCheckIn());
    EXPECT_TRUE(section.CritCheckOut());
    EXPECT_EQ(section.WaitForLock(30), S_FALSE);
    release.set_value();
    holder.join();
    EXPECT_EQ(section.WaitForLock(30), S_OK);
    EXPECT_EQ(section.WaitForLock(0), S_OK); // recursive for the owner
    EXPECT_TRUE(section.CritCheckIn());
    EXPECT_FALSE(section.CritCheckOut());
    section.UnLock();
    EXPECT_TRUE(section.CritCheckIn()); // still held once
    section.UnLock();
    EXPECT_FALSE(section.CritCheckIn());
    EXPECT_TRUE(section.CritCheckOut());
}

TEST(KeyframeCritSec, WaitForLockEntersOnceTheHolderLeavesWithinTheTimeOut)
{
    TBCCritSec section;
    std::promise<void> locked;
    std::thread holder([&] {
        section.Lock();
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        section.UnLock();
    });
    locked.get_future().wait();
    EXPECT_EQ(section.WaitForLock(5000), S_OK);
    EXPECT_TRUE(section.CritCheckIn());
    section.UnLock();
    holder.join();
}

vcl::TBitmap *Uniform(int w, int h, QRgb colour)
{
    auto *bitmap = new vcl::TBitmap;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    bitmap->SetImage(image);
    return bitmap;
}

TEST(KeyframeBlankTest, OnlyAPictureWithDetailInItsMiddleHalfIsAccepted)
{
    EXPECT_FALSE(IsFrameAccepted(nullptr));
    vcl::TBitmap empty;
    EXPECT_FALSE(IsFrameAccepted(&empty));
    struct {
        int X, Y; // one pixel changed; -1 for none
        bool Accepted;
    } cases[] = {
        {-1, -1, false}, // uniform
        {50, 40, true},  // inside the middle half
        {25, 20, true},  // a corner sample of the middle half
        {75, 60, true},  // its far corner, inclusive
        {10, 10, false}, // outside the middle half
        {99, 79, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        std::unique_ptr<vcl::TBitmap> bitmap(Uniform(100, 80, qRgb(0, 0, 0)));
        if (c.X >= 0) {
            bitmap->Image().setPixel(c.X, c.Y, qRgb(1, 0, 0));
        }
        EXPECT_EQ(IsFrameAccepted(bitmap.get()), c.Accepted);
    }
}

class KeyframeGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kftest::PrepareMediaSupport();
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        ASSERT_TRUE(FScratch.isValid());
    }
    // A fixture recording copied into a folder of its own, with its frame index when asked.
    QString Recording(const char *name, bool withIndex)
    {
        const QString folder = FScratch.filePath(QString::number(++FCopies));
        QDir().mkpath(folder);
        const QString copy = kftest::CopyToScratch(fixtures::Path(name), folder);
        if (withIndex) {
            EXPECT_TRUE(kftest::MakeIndex(copy));
        }
        return copy;
    }
    QTemporaryDir FScratch;
    int FCopies = 0;
};

TEST_F(KeyframeGraphTest, IndexedCodecSetsBuildOnlyWithTheIndexBesideTheRecording)
{
    struct {
        TFilterSet Set;
        bool WithIndex;
        bool Builds;
    } cases[] = {
        {TFilterSet::Moonlight, false, false}, {TFilterSet::Moonlight, true, true},
        {TFilterSet::Elecard, false, false},   {TFilterSet::Elecard, true, true},
        {TFilterSet::FFDShow, false, true},    {TFilterSet::FFDShow, true, true},
        {TFilterSet::Korvel, false, true},     {TFilterSet::DScaler, false, false},
        {TFilterSet::Default, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << int(c.Set) << (c.WithIndex ? " with index" : ""));
        const QString file = Recording("mpeg2.mpg", c.WithIndex);
        TVxFolderKeyframePuller puller(nullptr);
        puller.SetMpegCodecSet(c.Set);
        int built = 0;
        puller.OnGraphBuilt = [&](vcl::TObject *) { ++built; };
        vcl::TBitmap *bitmap = nullptr;
        EXPECT_EQ(puller.GetKeyFrame(file, 250, bitmap), c.Builds);
        std::unique_ptr<vcl::TBitmap> owned(bitmap);
        ASSERT_NE(Graph.load(), nullptr);
        EXPECT_EQ(Graph.load()->GraphBuilder() != nullptr, c.Builds);
        EXPECT_EQ(built, c.Builds ? 2 : 1);
        EXPECT_EQ(Graph.load()->GraphType(), gtMpeg);
        const bool indexed = c.Set == TFilterSet::Moonlight || c.Set == TFilterSet::Elecard;
        EXPECT_EQ(Graph.load()->HasIndexer(), c.Builds && indexed);
        if (c.Builds) {
            // The Moonlight and Elecard decoders are set up to deinterlace.
            const QString filter = indexed ? fixtures::LineBlendFilter() : QString();
            EXPECT_EQ(kftest::MeanDifference(bitmap->Image(), kftest::ReferenceThumbnail(file, 250, 160, 90, filter)), 0.0);
        }
    }
}

// The size of the pictures the grabber of the current graph receives.
QSize GrabbedSize()
{
    ComPtr<IBaseFilter> grabber;
    ComPtr<ISampleGrabber> sampleGrabber;
    AM_MEDIA_TYPE type{};
    if (!Graph.load() || FAILED(Graph.load()->GraphBuilder()->FindFilterByName(u"Sample Grabber", &grabber)) ||
        FAILED(grabber.As(&sampleGrabber)) || FAILED(sampleGrabber->GetConnectedMediaType(&type)))
        return {};
    const TMediaType owned(type);
    FreeMediaType(type);
    const BITMAPINFOHEADER *header = owned.BitmapHeader();
    return header ? QSize(header->biWidth, std::abs(header->biHeight)) : QSize();
}

TEST_F(KeyframeGraphTest, HalfResolutionHalvesWhatTheConfiguredDecoderDecodes)
{
    struct {
        TFilterSet Set;
        bool Half;
        QSize Decoded;
    } cases[] = {
        {TFilterSet::Moonlight, false, {320, 240}}, {TFilterSet::Moonlight, true, {160, 120}},
        {TFilterSet::Elecard, false, {320, 240}},   {TFilterSet::Elecard, true, {160, 120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << int(c.Set) << (c.Half ? " at half resolution" : ""));
        TVxFolderKeyframePuller puller(nullptr);
        puller.SetMpegCodecSet(c.Set);
        puller.SetHalfResolution(c.Half);
        vcl::TBitmap *bitmap = nullptr;
        ASSERT_TRUE(puller.GetKeyFrame(Recording("mpeg2.mpg", true), 250, bitmap));
        std::unique_ptr<vcl::TBitmap> owned(bitmap);
        EXPECT_EQ(GrabbedSize(), c.Decoded);
        EXPECT_EQ(bitmap->Image().size(), QSize(160, 90));
    }
}

TEST_F(KeyframeGraphTest, ASourceOfNoKnownTypeIsTypedByItsExtension)
{
    ASSERT_FALSE(kftest::OwnFolder().isEmpty());
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    EXPECT_FALSE(puller.GetKeyFrame(kftest::OwnFolder() + "/notmedia.avi", 250, bitmap));
    ASSERT_NE(Graph.load(), nullptr);
    EXPECT_EQ(Graph.load()->GraphType(), gtStockAvi);
}

TEST_F(KeyframeGraphTest, ABlackRecordingIsGrabbedAgainAndFinallyAccepted)
{
    ASSERT_FALSE(kftest::OwnFolder().isEmpty());
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(kftest::OwnFolder() + "/black.mpg", 250, bitmap));
    std::unique_ptr<vcl::TBitmap> owned(bitmap);
    const QImage image = bitmap->Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(160, 90));
    EXPECT_LE(qRed(image.pixel(80, 45)) + qGreen(image.pixel(80, 45)) + qBlue(image.pixel(80, 45)), 3 * 20);
}

} // namespace
