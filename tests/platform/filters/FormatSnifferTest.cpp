// The container the file source names from a file's first bytes.
#include "FormatSniffer.h"

#include "dshow/Uuids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> head, std::size_t size = 64)
{
    std::vector<std::uint8_t> bytes(size, 0);
    std::size_t i = 0;
    for (int b : head)
        bytes[i++] = static_cast<std::uint8_t>(b);
    return bytes;
}

std::vector<std::uint8_t> Text(const std::string &text, std::size_t at = 0, std::size_t size = 64)
{
    std::vector<std::uint8_t> bytes(size, 0);
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(FormatSniffer, EachContainerIsKnownByItsFirstBytes)
{
    std::vector<std::uint8_t> transport(188 * 3, 0);
    for (std::size_t p = 0; p < 3; ++p)
        transport[p * 188] = 0x47;
    std::vector<std::uint8_t> avi = Text("RIFF");
    std::copy_n("AVI ", 4, avi.begin() + 8);
    std::vector<std::uint8_t> mov = Text("ftyp", 4);
    std::copy_n("qt  ", 4, mov.begin() + 8);
    const struct {
        const char *Name;
        std::vector<std::uint8_t> Head;
        GUID Subtype;
    } cases[] = {
        {"MPEG-2 program", Bytes({0, 0, 1, 0xBA, 0x44}), MEDIASUBTYPE_MPEG2_PROGRAM},
        {"MPEG-1 system", Bytes({0, 0, 1, 0xBA, 0x21}), MEDIASUBTYPE_MPEG1System},
        {"MPEG-1 video", Bytes({0, 0, 1, 0xB3}), MEDIASUBTYPE_MPEG1Video},
        {"transport", transport, MEDIASUBTYPE_MPEG2_TRANSPORT},
        {"AVI", avi, MEDIASUBTYPE_Avi},
        {"ASF", Bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}),
         MEDIASUBTYPE_ASF},
        {"MP4", Text("ftypisom", 4), MEDIASUBTYPE_MP4},
        {"QuickTime brand", mov, MEDIASUBTYPE_QTMovie},
        {"QuickTime atom", Text("moov", 4), MEDIASUBTYPE_QTMovie},
        {"FLV", Bytes({'F', 'L', 'V', 1}), MEDIASUBTYPE_FLV},
        {"text", Text("hello, this is no recording"), GUID_NULL},
        {"too short", Bytes({0, 0, 1, 0xBA, 0x44}, 8), GUID_NULL},
        {"two transport packets", std::vector<std::uint8_t>(transport.begin(), transport.begin() + 188 * 2 + 10),
         GUID_NULL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SniffStreamSubtype(c.Head.data(), c.Head.size()), c.Subtype) << c.Name;
    EXPECT_EQ(SniffStreamSubtype(nullptr, 100), GUID_NULL);
}

TEST(FormatSniffer, FFmpegsProbeNamesContainersWithoutASignatureOfOurOwn)
{
    // Transport packets of 192 bytes (a time code before each sync byte), as recorders write.
    std::vector<std::uint8_t> m2ts(192 * 20, 0xFF);
    for (std::size_t p = 0; p < 20; ++p) {
        std::fill_n(m2ts.begin() + static_cast<std::ptrdiff_t>(p * 192), 4, 0);
        m2ts[p * 192 + 4] = 0x47;
        m2ts[p * 192 + 5] = 0x1F; // the null packet
        m2ts[p * 192 + 6] = 0xFF;
        m2ts[p * 192 + 7] = 0x10;
    }
    const std::vector<std::uint8_t> webm = Bytes({0x1A, 0x45, 0xDF, 0xA3, 0x87, 0x42, 0x82, 0x84, 'w', 'e', 'b', 'm'});
    const std::vector<std::uint8_t> ogg = Text("OggS", 0, 4096);
    const struct {
        const char *Name;
        std::vector<std::uint8_t> Head;
        const char *FileName;
        GUID Subtype;
    } cases[] = {
        {"192-byte transport packets", m2ts, "cut.m2ts", MEDIASUBTYPE_MPEG2_TRANSPORT},
        {"the same named as a picture", m2ts, "cut.jpg", MEDIASUBTYPE_MPEG2_TRANSPORT},
        {"WebM", webm, "clip.webm", MEDIASUBTYPE_Matroska},
        {"Ogg, no name", ogg, nullptr, MEDIASUBTYPE_LibavContainer},
        {"text named as AVI", Text("hello, this is no recording", 0, 4096), "notes.avi", GUID_NULL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProbeStreamSubtype(c.Head.data(), c.Head.size(), c.FileName), c.Subtype) << c.Name;
    EXPECT_EQ(ProbeStreamSubtype(nullptr, 100, "x.ts"), GUID_NULL);
}

} // namespace
