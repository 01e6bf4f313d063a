// Subpicture units built byte by byte: the decoder reads a unit to its very last byte,
// whether that byte holds pixels or ends the last control command, and refuses the same
// unit cut one byte short.
#include "filters/dvd/Subpicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A 4 x 2 area: the top line all pattern pixels (kind 1), the bottom line all emphasis 1 (kind 2).
const TBytes kTopLine{0x11};    // run of 4, kind 1
const TBytes kBottomLine{0x12}; // run of 4, kind 2
const TBytes kColours{0x03, 0x12, 0x34};
const TBytes kContrasts{0x04, 0xFF, 0xF0};
const TBytes kArea{0x05, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01}; // x 0..3, y 0..1

TBytes Fields(std::size_t top, std::size_t bottom)
{
    return {0x06, std::uint8_t(top >> 8), std::uint8_t(top), std::uint8_t(bottom >> 8), std::uint8_t(bottom)};
}

// The unit's size and control sequence offset in front of `body`, which starts at byte 4.
TBytes Unit(std::size_t sequence, const std::vector<TBytes> &body)
{
    TBytes unit{0, 0, std::uint8_t(sequence >> 8), std::uint8_t(sequence)};
    for (const TBytes &part : body)
        unit.insert(unit.end(), part.begin(), part.end());
    unit[0] = std::uint8_t(unit.size() >> 8);
    unit[1] = std::uint8_t(unit.size());
    return unit;
}

// One control sequence at `at` that is its own successor (the last one).
TBytes SequenceHeader(std::size_t at) { return {0, 0, std::uint8_t(at >> 8), std::uint8_t(at)}; }

TEST(Subpicture, TheLastByteOfAUnitIsRead)
{
    // Control sequence first (bytes 4..26), then the two lines: the last byte is the
    // bottom line's pixels.
    const TBytes pixelsLast = Unit(4, {SequenceHeader(4), kColours, kContrasts, kArea, Fields(27, 28), {0xFF},
                                       kTopLine, kBottomLine});
    ASSERT_EQ(pixelsLast.size(), 29u);
    // The lines first (bytes 4 and 5), then the sequence, whose area command ends the unit
    // without an end command.
    const TBytes areaLast = Unit(6, {kTopLine, kBottomLine, SequenceHeader(6), kColours, kContrasts, Fields(4, 5), kArea});
    ASSERT_EQ(areaLast.size(), 28u);

    const struct {
        const char *Name;
        const TBytes &Unit;
        std::size_t Cut; // bytes left off the end
        bool Decodes;
    } cases[] = {
        {"pixels last", pixelsLast, 0, true},
        {"pixels last, cut by one", pixelsLast, 1, false}, // the bottom field lies past the end
        {"area last", areaLast, 0, true},
        {"area last, cut by one", areaLast, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        dvd::TSubpicture sub;
        ASSERT_EQ(dvd::DecodeSubpicture(c.Unit.data(), c.Unit.size() - c.Cut, 0, sub), c.Decodes);
        if (!c.Decodes)
            continue;
        ASSERT_EQ(sub.Width, 4);
        ASSERT_EQ(sub.Height, 2);
        EXPECT_EQ(sub.Pixels, (TBytes{1, 1, 1, 1, 2, 2, 2, 2}));
        EXPECT_EQ(sub.Colour[3], 1);
        EXPECT_EQ(sub.Colour[0], 4);
        EXPECT_EQ(sub.Contrast[3], 15);
        EXPECT_EQ(sub.Contrast[0], 0);
    }
}

} // namespace
