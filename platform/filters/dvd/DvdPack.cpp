#include "DvdPack.h"

namespace dvd {

namespace {

std::int64_t ReadPts(const std::uint8_t *p)
{
    return (std::int64_t(p[0] & 0x0E) << 29) | (std::int64_t(p[1]) << 22) | (std::int64_t(p[2] & 0xFE) << 14) |
           (std::int64_t(p[3]) << 7) | (std::int64_t(p[4]) >> 1);
}

} // namespace

std::vector<TPackPayload> SplitPack(const std::uint8_t *pack, std::size_t size)
{
    std::vector<TPackPayload> payloads;
    if (size < 14 || pack[0] || pack[1] || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40)
        return payloads;
    std::size_t pos = 14 + (pack[13] & 7);
    while (pos + 6 <= size && pack[pos] == 0 && pack[pos + 1] == 0 && pack[pos + 2] == 1) {
        const unsigned id = pack[pos + 3];
        const std::size_t length = (std::size_t(pack[pos + 4]) << 8) | pack[pos + 5];
        const std::size_t end = pos + 6 + length;
        if (end > size)
            break;
        const bool elementary = id == 0xE0 || id == 0xBD || (id >= 0xC0 && id <= 0xC7);
        if (elementary && length >= 3 && (pack[pos + 6] & 0xC0) == 0x80) {
            const std::size_t headerEnd = pos + 9 + pack[pos + 8];
            std::int64_t pts = -1;
            if ((pack[pos + 7] & 0x80) && pos + 14 <= headerEnd)
                pts = ReadPts(pack + pos + 9);
            if (headerEnd < end) {
                const std::uint8_t *data = pack + headerEnd;
                std::size_t n = end - headerEnd;
                if (id == 0xE0) {
                    payloads.push_back({TPackStream::psVideo, 0, data, n, pts});
                } else if (id >= 0xC0) {
                    payloads.push_back({TPackStream::psMpegAudio, int(id - 0xC0), data, n, pts});
                } else {
                    // Private stream 1: a sub-stream number, then (for audio) the frame count
                    // and the first access unit's offset.
                    const unsigned sub = data[0];
                    if (sub >= 0x20 && sub <= 0x3F && n > 1)
                        payloads.push_back({TPackStream::psSubpicture, int(sub - 0x20), data + 1, n - 1, pts});
                    else if (sub >= 0x80 && sub <= 0x87 && n > 4)
                        payloads.push_back({TPackStream::psAc3, int(sub - 0x80), data + 4, n - 4, pts});
                    else if (sub >= 0xA0 && sub <= 0xA7 && n > 7)
                        payloads.push_back({TPackStream::psLpcm, int(sub - 0xA0), data + 4, n - 4, pts});
                }
            }
        }
        pos = end;
    }
    return payloads;
}

} // namespace dvd
