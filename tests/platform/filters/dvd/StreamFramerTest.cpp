// The framer hands FFmpeg's stream parsers each payload as it comes out of a pack. The
// parsers read a little past the end of what they are given, so a payload that ends where
// readable memory ends must still be framed without a fault.
#include "filters/dvd/StreamFramer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A buffer whose last byte is followed by an unreadable page.
class TGuardedPayload {
public:
    TGuardedPayload(std::size_t size, std::initializer_list<std::uint8_t> tail) : FPage(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
    {
        FBase = static_cast<std::uint8_t *>(
            mmap(nullptr, 2 * FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (FBase == MAP_FAILED) {
            FBase = nullptr;
            return;
        }
        mprotect(FBase + FPage, FPage, PROT_NONE);
        FData = FBase + FPage - size;
        std::memset(FData, 0x5A, size);
        std::copy(tail.begin(), tail.end(), FData + size - tail.size());
    }
    ~TGuardedPayload()
    {
        if (FBase)
            munmap(FBase, 2 * FPage);
    }
    const std::uint8_t *Data() const { return FData; }

private:
    std::size_t FPage;
    std::uint8_t *FBase = nullptr;
    std::uint8_t *FData = nullptr;
};

} // namespace

TEST(StreamFramer, APictureEndingWhereReadableMemoryEndsIsFramedWithoutAFault)
{
    // A picture with one slice, then a payload whose last bytes start the next picture:
    // the parser finds the end of the first picture at the very end of the second payload.
    constexpr std::size_t kSize = 2017;
    TGuardedPayload first(kSize, {});
    TGuardedPayload second(kSize, {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F});
    ASSERT_NE(first.Data(), nullptr);
    ASSERT_NE(second.Data(), nullptr);
    std::vector<std::uint8_t> start = {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8, 0x00, 0x00, 0x01, 0x01};
    start.resize(kSize, 0x5A);
    dvd::TStreamFramer framer(dvd::TFramerKind::fkVideo);
    std::vector<dvd::TStreamUnit> units;
    framer.Feed(start.data(), start.size(), 0, units);
    framer.Feed(first.Data(), kSize, -1, units);
    framer.Feed(second.Data(), kSize, -1, units);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Bytes.size(), 3 * kSize - 6);
    EXPECT_EQ(units[0].Pts, 0);
}
