// The key-frame puller: its properties and messages, runs on the worker thread with their
// events on the GUI thread, stopping, ownership of delivered bitmaps, graph reuse, and
// destruction during a run.
#include "KeyframeFixtures.h"
#include "PullerRun.h"

#include "keyframes/ThreadSafeGraph.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include "com/RunningObjectTable.h"
#include "graph/VxUtils.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

QString MessageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vcl::Exception &e) {
        return e.Message();
    }
    return QString();
}

TEST(KeyframePullerProperties, DefaultsAreThoseOfTheComponent)
{
    TVxFolderKeyframePuller puller(nullptr);
    EXPECT_EQ(puller.Width(), 160u);
    EXPECT_EQ(puller.Height(), 90u);
    EXPECT_EQ(puller.KeyFramePosition(), 250);
    EXPECT_EQ(puller.TimeFormat(), tfFrames);
    EXPECT_EQ(puller.FrameRate().numerator, 25);
    EXPECT_EQ(puller.FrameRate().denominator, 1);
    EXPECT_EQ(puller.MpegCodecSet(), TFilterSet::FFDShow);
    EXPECT_FALSE(puller.HalfResolution());
    EXPECT_EQ(puller.AudioCache(), 12);
    EXPECT_EQ(puller.VideoCache(), 12);
    EXPECT_EQ(puller.IndexExt(), ".mlmix");
    EXPECT_FALSE(puller.PublishGraph());
    EXPECT_EQ(puller.Priority(), vcl::tpNormal);
    EXPECT_FALSE(puller.Active());
}

TEST(KeyframePullerProperties, SizesOutsideTheirRangesAreRefused)
{
    const QString width = "Bitmap width must be between 16 and 1920";
    const QString height = "Bitmap height must be between 16 and 1080";
    TVxFolderKeyframePuller puller(nullptr);
    struct {
        bool Width;
        std::uint32_t Value;
        QString Message;
    } cases[] = {{true, 15, width}, {true, 1921, width}, {true, 0, width},  {true, 16, ""},     {true, 1920, ""},
                 {false, 15, height}, {false, 1081, height}, {false, 16, ""}, {false, 1080, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        const QString message = MessageOf([&] { c.Width ? puller.SetWidth(c.Value) : puller.SetHeight(c.Value); });
        EXPECT_EQ(message, c.Message);
        if (c.Message.isEmpty()) {
            EXPECT_EQ(c.Width ? puller.Width() : puller.Height(), c.Value);
        }
    }
    // Setting the value a property already has never raises.
    puller.SetWidth(1920);
    EXPECT_EQ(MessageOf([&] { puller.SetWidth(1920); }), "");
}

TEST(KeyframePullerProperties, PropertiesAndRunsRefuseAnotherThread)
{
    TVxFolderKeyframePuller puller(nullptr);
    const QString offHome = QStringLiteral("Assertion failed (VxFolderKeyframePuller): called off the component's thread");
    const QString offGui = QStringLiteral("Assertion failed (VxFolderKeyframePuller): called off the GUI thread");
    const struct {
        std::function<void()> Call;
        QString Message;
    } cases[] = {
        {[&] { puller.SetWidth(320); }, offHome},
        {[&] { puller.SetFileList({QStringLiteral("a.mpg")}); }, offHome},
        {[&] { puller.ExtractKeyFrames(); }, offGui},
        {[&] { puller.StopExtraction(); }, offGui},
    };
    for (const auto &c : cases) {
        QString message;
        std::thread worker([&] { message = MessageOf(c.Call); });
        worker.join();
        EXPECT_EQ(message, c.Message);
    }
    EXPECT_EQ(puller.Width(), 160u);
    EXPECT_TRUE(puller.FileList().isEmpty());
    EXPECT_FALSE(puller.Active());
}

TEST(KeyframePullerProperties, AComponentMadeOnAWorkerTakesItsPropertiesThere)
{
    std::thread worker([] {
        TVxFolderKeyframePuller puller(nullptr);
        EXPECT_TRUE(MessageOf([&] { puller.SetWidth(320); }).isEmpty());
        EXPECT_EQ(puller.Width(), 320u);
    });
    worker.join();
}

TEST(KeyframePullerProperties, AnEmptyListCannotBeRun)
{
    TVxFolderKeyframePuller puller(nullptr);
    EXPECT_EQ(MessageOf([&] { puller.ExtractKeyFrames(); }), "No items in position list");
    EXPECT_FALSE(puller.Active());
}

class KeyframePullerRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kftest::PrepareMediaSupport();
        ASSERT_FALSE(fixtures::Folder().isEmpty());
    }
    static QString Media(const char *name) { return fixtures::Path(name); }
};

TEST_F(KeyframePullerRunTest, ARunDeliversEveryFileInOrderOnTheGuiThreadThenCompletes)
{
    TVxFolderKeyframePuller puller(nullptr);
    TPullerRun run(puller);
    std::atomic<int> builtOffGui{0};
    puller.OnGraphBuilt = [&](vcl::TObject *) {
        if (!TPullerRun::OnGuiThread())
            ++builtOffGui;
    };
    puller.SetPriority(vcl::tpIdle);
    const QStringList files{Media("mpeg2.mpg"), Media("h264.mp4"), Media("h264.mkv")};
    puller.SetFileList(files);
    ASSERT_TRUE(puller.ExtractKeyFrames());
    EXPECT_TRUE(puller.Active());
    ASSERT_TRUE(run.WaitForCompleted());
    EXPECT_FALSE(puller.Active());
    EXPECT_TRUE(run.CompletedOnGuiThread);
    ASSERT_EQ(run.Deliveries.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.Deliveries[i].Index, i);
        EXPECT_EQ(run.Deliveries[i].Filename, files[int(i)]);
        EXPECT_TRUE(run.Deliveries[i].OnGuiThread);
        EXPECT_EQ(run.Deliveries[i].Picture.size(), QSize(160, 90));
    }
    // Each file's graph reports its build twice (the graph, then the component), on the worker.
    EXPECT_EQ(builtOffGui.load(), 6);
}

TEST_F(KeyframePullerRunTest, ASecondRunOrAPriorityChangeWhileActiveIsRefused)
{
    TVxFolderKeyframePuller puller(nullptr);
    TPullerRun run(puller);
    puller.SetFileList({Media("mpeg2.mpg"), Media("mpeg2.ts"), Media("h264.mp4"), Media("h264.mkv")});
    ASSERT_TRUE(puller.ExtractKeyFrames());
    EXPECT_EQ(MessageOf([&] { puller.ExtractKeyFrames(); }), "Thread is already active");
    EXPECT_EQ(MessageOf([&] { puller.SetPriority(vcl::tpLowest); }), "Thread is still running");
    EXPECT_EQ(MessageOf([&] { puller.SetPriority(vcl::tpNormal); }), "");
    ASSERT_TRUE(run.WaitForCompleted());
    EXPECT_EQ(MessageOf([&] { puller.SetPriority(vcl::tpLowest); }), "");
    EXPECT_EQ(puller.Priority(), vcl::tpLowest);
}

TEST_F(KeyframePullerRunTest, AListWhoseSecondFileFailsDeliversTheFirstAndStops)
{
    TVxFolderKeyframePuller puller(nullptr);
    TPullerRun run(puller);
    const QString missing = fixtures::Folder() + "/no such recording.mpg";
    puller.SetFileList({Media("mpeg2.mpg"), missing, Media("h264.mp4")});
    ASSERT_TRUE(puller.ExtractKeyFrames());
    ASSERT_TRUE(run.WaitForCompleted());
    ASSERT_EQ(run.Deliveries.size(), 1u);
    EXPECT_EQ(run.Deliveries[0].Index, 0u);
    EXPECT_EQ(run.Completed, 1);
    // The third file was never tried: the current graph is still the failed file's.
    ASSERT_NE(Graph.load(), nullptr);
    EXPECT_EQ(Graph.load()->Filename(), missing);
    EXPECT_EQ(Graph.load()->GraphBuilder(), nullptr);
}

TEST_F(KeyframePullerRunTest, AHandlerThatTakesTheBitmapKeepsIt)
{
    std::vector<std::unique_ptr<vcl::TBitmap>> kept;
    std::vector<QImage> delivered;
    {
        TVxFolderKeyframePuller puller(nullptr);
        TPullerRun run(puller);
        run.KeepBitmaps = true;
        puller.SetFileList({Media("mpeg2.ts"), Media("h264.mkv")});
        ASSERT_TRUE(puller.ExtractKeyFrames());
        ASSERT_TRUE(run.WaitForCompleted());
        kept = std::move(run.Kept);
        for (const auto &d : run.Deliveries)
            delivered.push_back(d.Picture.copy());
    }
    // The component is gone; the bitmaps the handler took are still whole.
    ASSERT_EQ(kept.size(), 2u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->Image().size(), QSize(160, 90));
        EXPECT_EQ(kept[i]->Image(), delivered[i]);
    }
}

TEST_F(KeyframePullerRunTest, StopExtractionForgetsTheWorkerAtOnceAndNothingMoreIsDelivered)
{
    TVxFolderKeyframePuller puller(nullptr);
    TPullerRun run(puller);
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << Media(i % 2 ? "mpeg2.mpg" : "mpeg2.ts");
    puller.SetFileList(files);
    ASSERT_TRUE(puller.ExtractKeyFrames());
    while (run.Deliveries.empty() && run.Completed == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    puller.StopExtraction();
    EXPECT_FALSE(puller.Active());
    const std::size_t atStop = run.Deliveries.size();
    // A new run may start while the old worker still finishes its file.
    puller.SetFileList({Media("h264.mp4")});
    ASSERT_TRUE(puller.ExtractKeyFrames());
    ASSERT_TRUE(run.WaitForCompleted(2));
    ASSERT_EQ(run.Deliveries.size(), atStop + 1);
    EXPECT_EQ(run.Deliveries.back().Filename, Media("h264.mp4"));
    EXPECT_LT(atStop, 12u);
}

TEST_F(KeyframePullerRunTest, TwoGrabsOfOneFileBuildItsGraphOnce)
{
    TVxFolderKeyframePuller puller(nullptr);
    int built = 0;
    puller.OnGraphBuilt = [&](vcl::TObject *sender) {
        EXPECT_EQ(sender, &puller);
        ++built;
    };
    vcl::TBitmap *first = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(Media("h264.mp4"), 250, first));
    std::unique_ptr<vcl::TBitmap> ownedFirst(first);
    EXPECT_EQ(built, 2); // by the graph after its build, and by the component
    TThreadSafeGraph *graph = Graph.load();
    vcl::TBitmap *second = first;
    ASSERT_TRUE(puller.GetKeyFrame(Media("h264.mp4"), 100, second));
    EXPECT_EQ(second, first); // drawn into the caller's bitmap
    EXPECT_EQ(built, 2);
    EXPECT_EQ(Graph.load(), graph);
    EXPECT_EQ(kftest::MeanDifference(first->Image(), kftest::ReferenceThumbnail(Media("h264.mp4"), 100, 160, 90)), 0.0);
    // Another file replaces the graph.
    vcl::TBitmap *third = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(Media("mpeg2.mpg"), 250, third));
    delete third;
    EXPECT_EQ(built, 4);
}

TEST_F(KeyframePullerRunTest, AnotherComponentsGraphOfTheSameFileIsNotReused)
{
    TVxFolderKeyframePuller first(nullptr), second(nullptr);
    int builtBySecond = 0;
    second.OnGraphBuilt = [&](vcl::TObject *) { ++builtBySecond; };
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(first.GetKeyFrame(Media("h264.mp4"), 250, bitmap));
    ASSERT_TRUE(second.GetKeyFrame(Media("h264.mp4"), 250, bitmap));
    delete bitmap;
    EXPECT_EQ(builtBySecond, 2);
    EXPECT_EQ(Graph.load()->Owner(), &second);
}

TEST_F(KeyframePullerRunTest, SettingsTheCurrentGraphDependsOnAreLockedWhileItExists)
{
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(Media("h264.mp4"), 25, bitmap));
    delete bitmap;
    EXPECT_EQ(MessageOf([&] { puller.SetTimeFormat(tfMilliSec); }), "Graph is already active");
    EXPECT_EQ(MessageOf([&] { puller.SetPublishGraph(true); }), "Graph is already active");
    EXPECT_EQ(MessageOf([&] { puller.SetTimeFormat(tfFrames); }), "");
}

TEST_F(KeyframePullerRunTest, PositionsInMillisecondsReachTheSameFrame)
{
    TVxFolderKeyframePuller puller(nullptr);
    puller.SetTimeFormat(tfMilliSec);
    vcl::TBitmap *bitmap = nullptr;
    ASSERT_TRUE(puller.GetKeyFrame(Media("h264.mkv"), 10000, bitmap));
    std::unique_ptr<vcl::TBitmap> owned(bitmap);
    EXPECT_EQ(kftest::MeanDifference(bitmap->Image(), kftest::ReferenceThumbnail(Media("h264.mkv"), 250, 160, 90)), 0.0);
}

TEST_F(KeyframePullerRunTest, APublishedGraphIsInTheRunningObjectTableWhileCurrent)
{
    QString name;
    {
        TVxFolderKeyframePuller puller(nullptr);
        puller.SetPublishGraph(true);
        vcl::TBitmap *bitmap = nullptr;
        ASSERT_TRUE(puller.GetKeyFrame(Media("mpeg2.ts"), 250, bitmap));
        delete bitmap;
        name = RotGraphName(Graph.load()->GraphBuilder());
        EXPECT_TRUE(com::RunningObjectNames().contains("!" + name)) << name.toStdString();
    }
    EXPECT_EQ(Graph.load(), nullptr);
    EXPECT_FALSE(com::RunningObjectNames().contains("!" + name));
}

TEST_F(KeyframePullerRunTest, DestroyingTheComponentDuringARunStopsTheWorkerAndReleasesTheGraph)
{
    std::vector<std::uint32_t> delivered;
    int completed = 0;
    {
        TVxFolderKeyframePuller puller(nullptr);
        puller.OnExtractKeyFrame = [&](vcl::TObject *, vcl::TBitmap *&, std::uint32_t index, const QString &) {
            delivered.push_back(index);
        };
        puller.OnCompleted = [&](vcl::TObject *) { ++completed; };
        QStringList files;
        for (int i = 0; i < 20; ++i)
            files << Media("mpeg2.mpg") << Media("h264.mp4");
        puller.SetFileList(files);
        ASSERT_TRUE(puller.ExtractKeyFrames());
        while (delivered.empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(Graph.load(), nullptr);
    const std::size_t atDestruction = delivered.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(delivered.size(), atDestruction);
    EXPECT_LT(atDestruction, 40u);
    EXPECT_EQ(completed, 0);
}

} // namespace
