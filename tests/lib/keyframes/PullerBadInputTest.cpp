// Files that give no thumbnail: each makes GetKeyFrame return false without a bitmap, and
// a run over them ends at the first one with OnCompleted and no delivery.
#include "KeyframeFixtures.h"
#include "PullerRun.h"

#include "keyframes/ThreadSafeGraph.h"
#include "keyframes/VxFolderKeyframePuller.h"

#include <gtest/gtest.h>

namespace {

struct TBadFile {
    const char *Name;
    bool Shared; // from the shared container fixtures rather than the key-frame ones
};

QString PathOf(const TBadFile &f)
{
    return f.Shared ? fixtures::Path(f.Name) : kftest::OwnFolder() + "/" + QString::fromUtf8(f.Name);
}

const TBadFile kBadFiles[] = {
    {"missing.mpg", false},   // no such file
    {"empty.mpg", false},     // zero bytes
    {"garbage.mpg", false},   // random bytes under an MPEG name
    {"notmedia.avi", false},  // text under an AVI name
    {"audioonly.mpg", false}, // no video stream
    {"short.mpg", false},     // 100 frames, fewer than the position
    {"halfsecond.mpg", false}, // its last picture, unstamped after the seek, is not frame 250
    {"onebyone.mpg", false},  // sequence headers claiming 1 x 1
    {"huge.mpg", false},      // sequence headers claiming 4095 x 4095
    {"pipe.mpg", false},      // a named pipe, which would block the first read
    {"truncated.mp4", true},  // cut before the index of its samples
    {"truncated.mpg", true},  // cut after a few pictures
};

class KeyframePullerBadInputTest : public ::testing::TestWithParam<TBadFile> {
protected:
    void SetUp() override
    {
        kftest::PrepareMediaSupport();
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        ASSERT_FALSE(kftest::OwnFolder().isEmpty());
    }
};

TEST_P(KeyframePullerBadInputTest, GivesNoThumbnail)
{
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    EXPECT_FALSE(puller.GetKeyFrame(PathOf(GetParam()), 250, bitmap));
    EXPECT_EQ(bitmap, nullptr);
    // The failed file's graph stays current and keeps answering false without a rebuild.
    TThreadSafeGraph *graph = Graph.load();
    EXPECT_FALSE(puller.GetKeyFrame(PathOf(GetParam()), 250, bitmap));
    EXPECT_EQ(Graph.load(), graph);
}

TEST(KeyframePullerBadInputStart, AStreamCutInsideItsFirstPictureGivesNoThumbnailAtItsStart)
{
    // The decoder makes the whole picture up from what little there is: a grey frame.
    kftest::PrepareMediaSupport();
    ASSERT_FALSE(kftest::OwnFolder().isEmpty());
    TVxFolderKeyframePuller puller(nullptr);
    vcl::TBitmap *bitmap = nullptr;
    EXPECT_FALSE(puller.GetKeyFrame(kftest::OwnFolder() + "/cut.ts", 0, bitmap));
    EXPECT_EQ(bitmap, nullptr);
}

INSTANTIATE_TEST_SUITE_P(KeyframeBadFiles, KeyframePullerBadInputTest, ::testing::ValuesIn(kBadFiles), [](const auto &info) {
    std::string name = info.param.Name;
    for (char &c : name)
        if (c == '.')
            c = '_';
    return name;
});

TEST(KeyframePullerBadInputRun, ARunOverAFolderOfBadFilesCompletes)
{
    kftest::PrepareMediaSupport();
    ASSERT_FALSE(kftest::OwnFolder().isEmpty());
    for (const TBadFile &first : kBadFiles) {
        SCOPED_TRACE(first.Name);
        TVxFolderKeyframePuller puller(nullptr);
        TPullerRun run(puller);
        QStringList files{PathOf(first)};
        for (const TBadFile &f : kBadFiles)
            files << PathOf(f);
        puller.SetFileList(files);
        ASSERT_TRUE(puller.ExtractKeyFrames());
        ASSERT_TRUE(run.WaitForCompleted(1, 120000));
        EXPECT_TRUE(run.Deliveries.empty());
        EXPECT_FALSE(puller.Active());
    }
}

} // namespace
