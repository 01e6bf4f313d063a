// Damaged, missing and non-media files, and a file cut short while a graph reads it:
// every call returns a result within its bound, and nothing crashes, hangs or leaks.
#include "GrabGraph.h"
#include "MediaFixtures.h"

#include "base/Trace.h"
#include "com/Apartment.h"
#include "dshow/BaseFilter.h"
#include "dshow/Uuids.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(fixtures::Folder().isEmpty()); }
    com::TComInitializer FCom;
};

TEST_F(BadInputTest, FilesThatAreNotRecordingsFailToConnect)
{
    TGrabGraph missing;
    EXPECT_EQ(missing.Build(fixtures::Path("no-such-file.mpg")), E_FILE_NOT_FOUND);
    // A named pipe would block the first read until killed, a device never ends.
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.mpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {pipe, QStringLiteral("/dev/zero"), dir.path()}) {
        TGrabGraph graph;
        EXPECT_EQ(graph.Build(path), VFW_E_INVALID_FILE_FORMAT) << path.toStdString();
    }

    for (const char *name : {"empty.mpg", "notmedia.avi", "truncated.mp4"}) {
        SCOPED_TRACE(name);
        TGrabGraph graph;
        QElapsedTimer timer;
        timer.start();
        const HRESULT hr = graph.Build(fixtures::Path(name));
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_LT(timer.elapsed(), 10000);
        // A graph that did not connect refuses to seek and pauses to nothing.
        LONGLONG position = 0;
        EXPECT_TRUE(FAILED(graph.Seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, 0)));
    }
}

// With the trace on, graph building names each registered filter it tries with its merit
// and the outcome, and a file that is no recording says why it was refused.
TEST_F(BadInputTest, TheTraceNamesEachFilterTriedAndWhyAnInputIsRefused)
{
    TraceConfigure("graph,splitter,renderer");
    testing::internal::CaptureStderr();
    TGrabGraph played;
    EXPECT_EQ(played.Build(fixtures::Path("mpeg2.mpg")), S_OK);
    TGrabGraph refused;
    EXPECT_NE(refused.Build(fixtures::Path("notmedia.avi")), S_OK);
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    TraceConfigure("");
    EXPECT_TRUE(said.contains(QRegularExpression(R"(graph: trying [^\n]+ \(merit 0x[0-9a-f]{8}\)\n)"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression(R"(renderer: sample grabber refuses video [^\n]*: not the media type it was set to take\n)")));
    EXPECT_TRUE(said.contains(QRegularExpression(R"(graph: [^\n]+ connected through Color Space Converter\n)")));
    EXPECT_TRUE(said.contains(QRegularExpression(R"(splitter: the input is refused: [^\n]+\n)")));
    EXPECT_TRUE(said.contains(QRegularExpression(R"(graph: cannot connect Source Filter: Output to )")));
}

TEST_F(BadInputTest, DamagedRecordingsStillPauseAndSeekWithinBounds)
{
    for (const char *name : {"corrupt.mpg", "truncated.mpg"}) {
        SCOPED_TRACE(name);
        TGrabGraph graph;
        ASSERT_EQ(graph.Build(fixtures::Path(name)), S_OK);
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(graph.GrabAt(0, pixels));
        // Past the end of what is there the pause completes on the end of the stream.
        for (LONGLONG position : {50000000LL, 110000000LL, 0LL}) {
            graph.GrabAt(position, pixels);
            OAFilterState state;
            EXPECT_EQ(graph.Control->GetState(10000, &state), S_OK);
        }
        EXPECT_EQ(graph.Control->Stop(), S_OK);
    }
}

TEST_F(BadInputTest, FileCutShortWhileRunning)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("shrinking.ts");
    ASSERT_TRUE(QFile::copy(fixtures::Path("mpeg2.ts"), copy));
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(copy), S_OK);
    ASSERT_EQ(graph.Control->Run(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::truncate(QFile::encodeName(copy).constData(), 100000), 0);

    std::vector<std::uint8_t> pixels;
    graph.GrabAt(100000000, pixels); // beyond what is left
    OAFilterState state;
    EXPECT_EQ(graph.Control->GetState(10000, &state), S_OK);
    EXPECT_TRUE(graph.GrabAt(0, pixels)); // the start is still there
    ASSERT_TRUE(QFile::remove(copy));
    graph.GrabAt(50000000, pixels);
    EXPECT_EQ(graph.Control->GetState(10000, &state), S_OK);
    EXPECT_EQ(graph.Control->Stop(), S_OK);
}

TEST_F(BadInputTest, ConnectRejectsWrongPinsAndArguments)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("flv1.flv")), S_OK);
    ComPtr<IEnumPins> pins;
    graph.Grabber->EnumPins(&pins);
    ComPtr<IPin> in, out;
    pins->Next(1, &in, nullptr);
    pins->Next(1, &out, nullptr);
    EXPECT_EQ(graph.Graph->Connect(nullptr, in.Get()), E_POINTER);
    EXPECT_EQ(graph.Graph->Connect(in.Get(), out.Get()), VFW_E_INVALID_DIRECTION);
    EXPECT_EQ(graph.Graph->Render(out.Get()), VFW_E_ALREADY_CONNECTED);
    graph.Control->Pause();
    EXPECT_EQ(graph.Graph->Connect(out.Get(), in.Get()), VFW_E_NOT_STOPPED);
    graph.Control->Stop();
}

} // namespace
