// Turns the payloads of one elementary stream, as they come out of the packs, into the
// units its decoder takes whole: pictures for the video, frames for AC-3 and MPEG audio,
// complete subpicture units (whose first two bytes give their size). LPCM payloads are
// already whole. The presentation time of a unit is that of the packet it starts in.
// Owned by the navigator and called on its thread.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

#include <cstdint>
#include <vector>

namespace dvd {

struct TStreamUnit {
    std::vector<std::uint8_t> Bytes;
    std::int64_t Pts = -1; // 90 kHz, -1 when unknown
    bool Key = false;      // an intra-coded picture, where decoding can start
};

enum class TFramerKind { fkVideo, fkAc3, fkMpegAudio, fkLpcm, fkSubpicture };

class TStreamFramer {
public:
    explicit TStreamFramer(TFramerKind kind);
    ~TStreamFramer();
    TStreamFramer(const TStreamFramer &) = delete;
    TStreamFramer &operator=(const TStreamFramer &) = delete;

    // Appends the units completed by this payload to `units`.
    void Feed(const std::uint8_t *data, std::size_t size, std::int64_t pts, std::vector<TStreamUnit> &units);
    // Hands out what is buffered as a last unit (the stream pauses or jumps).
    void Finish(std::vector<TStreamUnit> &units);
    // Drops what is buffered.
    void Reset();

private:
    void Parse(const std::uint8_t *data, int size, std::int64_t pts, std::vector<TStreamUnit> &units);

    TFramerKind FKind;
    AVCodecParserContext *FParser = nullptr;
    ff::CodecContextPtr FContext;
    std::vector<std::uint8_t> FInput; // the payload being parsed, with zeroed padding after it
    TStreamUnit FPending; // the subpicture unit being gathered
    std::size_t FPendingSize = 0;
};

} // namespace dvd
