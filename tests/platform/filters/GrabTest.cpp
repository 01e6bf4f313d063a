// Grabs frames from recordings of every container through the engine's automatic
// connection and compares them with FFmpeg's own decode of the same frame.
#include "GrabGraph.h"
#include "MediaFixtures.h"

#include "com/Apartment.h"
#include "dshow/Uuids.h"

#include <gtest/gtest.h>

namespace {

struct TContainer {
    const char *File;
    int LastFrame; // a frame near the end that every demuxer reaches
};

void PrintTo(const TContainer &c, std::ostream *os) { *os << c.File; }

class GrabTest : public ::testing::TestWithParam<TContainer> {
protected:
    com::TComInitializer FCom;
};

TEST_P(GrabTest, FramesMatchFfmpegAtStartMiddleAndEnd)
{
    ASSERT_FALSE(fixtures::Folder().isEmpty());
    const QString file = fixtures::Path(GetParam().File);
    const int indexes[] = {0, 250, GetParam().LastFrame, 17};
    // The reference decodes run the ffmpeg tool, before the graph starts any thread.
    std::vector<std::vector<std::uint8_t>> references;
    for (int index : indexes)
        references.push_back(fixtures::ReferenceFrame(file, index));
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(file), S_OK);
    const GUID frames = TIME_FORMAT_FRAME;
    ASSERT_EQ(graph.Seeking->SetTimeFormat(&frames), S_OK);
    int width = 0, height = 0;
    ASSERT_TRUE(graph.FrameSize(width, height));

    for (std::size_t i = 0; i < std::size(indexes); ++i) {
        SCOPED_TRACE(indexes[i]);
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(graph.GrabAt(indexes[i], pixels));
        const std::vector<std::uint8_t> &reference = references[i];
        ASSERT_EQ(pixels.size(), reference.size());
        const fixtures::TDifference d = fixtures::CompareBottomUp(pixels.data(), reference, width, height);
        EXPECT_LE(d.Mean, 0.05); // neighbouring frames differ by about 4
        EXPECT_LE(d.Max, 4);
    }
    graph.Control->Stop();
}

// Seeks that follow each other faster than frames arrive flush half-delivered segments;
// the frame that finally cues must be the last target's.
TEST(GrabSeekStress, RapidSeeksWhilePausedAndRunningEndOnTheLastTarget)
{
    com::TComInitializer com;
    ASSERT_FALSE(fixtures::Folder().isEmpty());
    for (const char *name : {"mpeg2.ts", "h264.mp4"}) {
        SCOPED_TRACE(name);
        const QString file = fixtures::Path(name);
        const std::vector<std::uint8_t> reference = fixtures::ReferenceFrame(file, 123);
        TGrabGraph graph;
        ASSERT_EQ(graph.Build(file), S_OK);
        ASSERT_EQ(graph.Seeking->SetTimeFormat(&TIME_FORMAT_FRAME), S_OK);
        int width = 0, height = 0;
        ASSERT_TRUE(graph.FrameSize(width, height));
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                ASSERT_EQ(graph.Control->Run(), S_OK);
            else
                graph.Control->Pause();
            for (LONGLONG frame = 290; frame > 0; frame -= 23)
                ASSERT_EQ(graph.Seeking->SetPositions(&frame, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
            graph.Control->Pause();
            std::vector<std::uint8_t> pixels;
            ASSERT_TRUE(graph.GrabAt(123, pixels));
            const fixtures::TDifference d = fixtures::CompareBottomUp(pixels.data(), reference, width, height);
            EXPECT_LE(d.Mean, 0.05);
        }
        graph.Control->Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, GrabTest,
                         ::testing::Values(TContainer{"mpeg2.mpg", 295}, TContainer{"mpeg2.ts", 295},
                                           TContainer{"mpeg1.mpg", 295}, TContainer{"mjpeg.avi", 298},
                                           TContainer{"h264.mp4", 298}, TContainer{"h264.mkv", 298},
                                           TContainer{"wmv2.wmv", 298}, TContainer{"flv1.flv", 298},
                                           TContainer{"pal.dv", 298}),
                         [](const auto &info) {
                             std::string name = info.param.File;
                             for (char &c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

} // namespace
