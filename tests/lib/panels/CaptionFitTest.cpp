// Caption fitting and the marquee text of the recording thumbnails.
#include "panels/VxCaptionFit.h"

#include <gtest/gtest.h>

using namespace VxCaption;

namespace {
// Six pixels a character keeps the expected cuts easy to read.
int Mono(const QString &text) { return 6 * static_cast<int>(text.size()); }
} // namespace

TEST(CaptionFit, DisplayNameDropsFolderAndExtension)
{
    EXPECT_EQ(DisplayName("/rec/2024.05/News.ts"), "News");
    EXPECT_EQ(DisplayName("Show.2024.mpg"), "Show.2024");
    EXPECT_EQ(DisplayName("/rec/noext"), "noext");
    EXPECT_EQ(DisplayName("/rec/"), "");
}

TEST(CaptionFit, NamesAreCutWithDots)
{
    const struct { const char *name; int width; const char *fitted; } cases[] = {
        {"Short", 60, "Short"},
        {"A very long recording name", 60, "A very..."}, // 9 characters, 54 < 60
        {"ExactlyTen", 60, "Exactl..."},                // 60 is not below 60: cut
        {"NineChars", 60, "NineChars"},
        {"Anything", 18, ""},                            // "..." alone is 18, not below 18
        {"Anything", 0, ""},
        {"", 0, ""},
        {"", 5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FittedCaption(c.name, c.width, Mono), QString(c.fitted)) << c.name << " in " << c.width;
}

TEST(CaptionFit, CutStartsAboveTheProportionalGuess)
{
    // A font where the first characters are narrow: the proportional guess alone would
    // cut too early, the five characters of slack let the longer fitting start be found.
    const auto narrowStart = [](const QString &t) {
        int w = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            w += (t[i] == QLatin1Char('i') || t[i] == QLatin1Char('.')) ? 2 : 10;
        return w;
    };
    EXPECT_EQ(FittedCaption("iiiiiiiiWWWWWW", 40, narrowStart), "iiiiiiiiW...");
}

TEST(CaptionFit, MarqueeRunsThroughTheNameAndStartsAgain)
{
    // Caption 30 wide holds four characters of six pixels.
    const QString name = "abcdef";
    const char *expected[] = {"abcd", "abcd", "bcde", "cdef", "def ", "ef a", "f ab", " abc", "abcd"};
    int offset = 0;
    for (const char *text : expected) {
        EXPECT_EQ(MarqueeCaption(name, offset, 30, Mono), QString(text)) << "offset " << offset;
        offset = NextMarqueeOffset(offset, static_cast<int>(name.size()));
    }
    EXPECT_EQ(offset, 1); // 0 .. 7, then 0, then 1
}

TEST(CaptionFit, MarqueeAlwaysDropsAtLeastOneCharacter)
{
    EXPECT_EQ(MarqueeCaption("ab", 0, 1000, Mono), "ab a");
    EXPECT_EQ(MarqueeCaption("ab", 0, 0, Mono), "");
}
