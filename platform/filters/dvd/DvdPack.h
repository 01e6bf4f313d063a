// Splits one 2048-byte pack of a DVD video object into the elementary-stream payloads
// its PES packets carry: the video, the MPEG, AC-3 and LPCM audio streams and the
// subpicture streams, each with its presentation time when the packet has one. Called on
// the navigator's thread for every block libdvdnav hands out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dvd {

enum class TPackStream { psVideo, psMpegAudio, psAc3, psLpcm, psSubpicture };

struct TPackPayload {
    TPackStream Kind;
    int Number;            // physical stream number (0 for the video)
    const std::uint8_t *Data; // points into the pack
    std::size_t Size;
    std::int64_t Pts;      // 90 kHz, or -1 without one
};

// The payloads of `pack` in order; none for a damaged pack, a navigation pack or padding.
// LPCM payloads keep their three-byte audio header, which the decoder reads.
std::vector<TPackPayload> SplitPack(const std::uint8_t *pack, std::size_t size);

} // namespace dvd
