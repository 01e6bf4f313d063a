// Conversion of the drive's raw table of contents, on buffers laid out as drives return them.
#include "RawToc.h"

#include <gtest/gtest.h>

namespace {

struct TRaw {
    uint8_t Bytes[kRawTocLength] {};
    TRaw(uint8_t first, uint8_t last)
    {
        Bytes[2] = first;
        Bytes[3] = last;
    }
    void Descriptor(int i, uint8_t control, uint8_t m, uint8_t s, uint8_t f)
    {
        uint8_t *d = Bytes + 4 + 8 * i;
        d[1] = static_cast<uint8_t>(0x10 | control);
        d[5] = m;
        d[6] = s;
        d[7] = f;
    }
};

} // namespace

TEST(RawToc, TracksAndLeadOutFromTheirDescriptors)
{
    TRaw raw(1, 3);
    raw.Descriptor(0, 0, 0, 2, 0);
    raw.Descriptor(1, 0, 4, 45, 27);
    raw.Descriptor(2, 0, 9, 48, 23);
    raw.Descriptor(3, 4, 15, 3, 0); // lead-out; its control never makes it audio
    TCdToc toc;
    ASSERT_TRUE(ConvertRawToc(raw.Bytes, toc));
    EXPECT_EQ(toc.TracksOnCD, 3);
    EXPECT_EQ(toc.Tracks[1].M, 4);
    EXPECT_EQ(toc.Tracks[1].S, 45);
    EXPECT_EQ(toc.Tracks[1].F, 27);
    EXPECT_EQ(toc.LeadOut.M, 15);
    EXPECT_EQ(toc.LeadOut.S, 3);
    EXPECT_EQ(toc.LeadOut.F, 0);
    EXPECT_EQ(toc.LeadOut.AudioTrack, 0);
}

TEST(RawToc, ControlBitTwoMarksDataTracks)
{
    // Every control nibble, one track each: audio (all bits set) exactly when bit 2 is clear.
    TRaw raw(1, 16);
    for (int c = 0; c < 16; ++c)
        raw.Descriptor(c, static_cast<uint8_t>(c), 0, static_cast<uint8_t>(2 + c), 0);
    raw.Descriptor(16, 0, 1, 0, 0);
    TCdToc toc;
    ASSERT_TRUE(ConvertRawToc(raw.Bytes, toc));
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(toc.Tracks[c].AudioTrack, (c & 4) ? 0 : -1);
    }
}

TEST(RawToc, CountsAboveNinetyNineAreRefused)
{
    const struct { uint8_t first, last; bool accepted; } cases[] = {
        {1, 99, true},   // lead-out in the last of the 100 descriptors
        {1, 100, false},
        {0, 99, false},
        {5, 3, false},   // last below first wraps to a huge count
        {1, 255, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << ".." << int(c.last));
        TRaw raw(c.first, c.last);
        for (int i = 0; i < 99; ++i) // 40 seconds apart
            raw.Descriptor(i, 0, static_cast<uint8_t>((2 + 40 * i) / 60), static_cast<uint8_t>((2 + 40 * i) % 60), 0);
        raw.Descriptor(99, 0, 70, 1, 2);
        TCdToc toc;
        toc.TracksOnCD = 7;
        EXPECT_EQ(ConvertRawToc(raw.Bytes, toc), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(toc.TracksOnCD, 99);
            EXPECT_EQ(toc.LeadOut.M, 70);
        } else {
            EXPECT_EQ(toc.TracksOnCD, 7);
        }
    }
}

TEST(RawToc, TablesNoDiscCanHoldAreRefused)
{
    // Three tracks and the lead-out, as M, S, F; the first row is a disc that can exist.
    const struct { const char *name; uint8_t msf[4][3]; bool accepted; } cases[] = {
        {"increasing", {{0, 2, 0}, {4, 45, 27}, {9, 48, 23}, {15, 3, 0}}, true},
        {"lead-out a frame after the last start", {{0, 2, 0}, {4, 45, 27}, {9, 48, 23}, {9, 48, 24}}, true},
        {"track at the lead-out", {{0, 2, 0}, {4, 45, 27}, {15, 3, 0}, {15, 3, 0}}, false},
        {"tracks after the lead-out", {{0, 2, 0}, {4, 45, 27}, {9, 48, 23}, {0, 3, 0}}, false},
        {"starts that decrease", {{0, 2, 0}, {9, 48, 23}, {4, 45, 27}, {15, 3, 0}}, false},
        {"two tracks at one start", {{0, 2, 0}, {4, 45, 27}, {4, 45, 27}, {15, 3, 0}}, false},
        {"empty disc", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false},
        {"60 seconds", {{0, 2, 0}, {4, 60, 0}, {9, 48, 23}, {15, 3, 0}}, false},
        {"75 frames", {{0, 2, 0}, {4, 45, 75}, {9, 48, 23}, {15, 3, 0}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRaw raw(1, 3);
        for (int i = 0; i < 4; ++i)
            raw.Descriptor(i, 0, c.msf[i][0], c.msf[i][1], c.msf[i][2]);
        TCdToc toc;
        toc.TracksOnCD = 7;
        EXPECT_EQ(ConvertRawToc(raw.Bytes, toc), c.accepted);
        EXPECT_EQ(toc.TracksOnCD, c.accepted ? 3 : 7);
    }
}
