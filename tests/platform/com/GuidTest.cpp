#include "com/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

PVR_DEFINE_GUID(kCategories, "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}");

TEST(Guid, LiteralHasWindowsFieldLayout) {
    EXPECT_EQ(kCategories.Data1, 0xDA4E3DA0u);
    EXPECT_EQ(kCategories.Data2, 0xD07Du);
    EXPECT_EQ(kCategories.Data3, 0x11D0u);
    const std::uint8_t tail[8] = {0xBD, 0x50, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kCategories.Data4[i], tail[i]) << i;
    // Little-endian storage of Data1 as Windows writes the GUID to disk.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(&kCategories)[0], 0xA0);
}

TEST(Guid, FormatsUpperCaseAndRoundTrips) {
    GUID g;
    ASSERT_TRUE(TryStringToGUID("{083863f1-70de-11d0-bd40-00a0c911ce86}", g));
    EXPECT_EQ(GUIDToString(g), "{083863F1-70DE-11D0-BD40-00A0C911CE86}");
    EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(StringToGUID(GUIDToString(kCategories)), kCategories);
}

TEST(Guid, RejectsMalformedText) {
    const char *bad[] = {
        "",
        "083863F1-70DE-11D0-BD40-00A0C911CE86",     // no braces
        "{083863F1-70DE-11D0-BD40-00A0C911CE8}",    // one digit short
        "{083863F1-70DE-11D0-BD40-00A0C911CE867}",  // one digit long
        "{083863F1-70DE-11D0-BD4000A0-C911CE86}",   // dash misplaced
        "{083863G1-70DE-11D0-BD40-00A0C911CE86}",   // not hex
        "{083863F1 70DE-11D0-BD40-00A0C911CE86}",
        "(083863F1-70DE-11D0-BD40-00A0C911CE86)",
    };
    for (const char *text : bad) {
        GUID g = kCategories;
        EXPECT_FALSE(TryStringToGUID(QString::fromLatin1(text), g)) << text;
        EXPECT_EQ(g, kCategories) << "untouched on failure: " << text;
    }
    // A non-ASCII character where a digit belongs.
    EXPECT_FALSE(StringToGUID(QString::fromUtf8("{083863F1-70DE-11D0-BD40-00A0C911CE8\u00E9}")));
    CLSID c;
    EXPECT_EQ(CLSIDFromString(u"{nonsense}", &c), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(nullptr, &c), E_INVALIDARG);
}

TEST(Guid, StringFromGuid2NeedsRoomForTerminator) {
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(kCategories, buffer, 38), 0);
    ASSERT_EQ(StringFromGUID2(kCategories, buffer, 39), 39);
    EXPECT_EQ(QString::fromUtf16(buffer), "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}");
}

TEST(Guid, OrderingAndHashingTellNeighboursApart) {
    GUID a = kCategories, b = kCategories;
    b.Data4[7] ^= 1;
    EXPECT_NE(a, b);
    EXPECT_TRUE((a < b) != (b < a));
    EXPECT_FALSE(a < a);
    GUID c = kCategories;
    c.Data1 -= 1;
    EXPECT_TRUE(c < a) << "Data1 decides before the tail";
    std::unordered_set<GUID> set{a, b, c, a};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
