#include "RawToc.h"

namespace {
TTOC AddressOf(const uint8_t (&Raw)[kRawTocLength], int descriptor)
{
    const uint8_t *d = Raw + 4 + 8 * descriptor;
    TTOC t;
    t.M = d[5];
    t.S = d[6];
    t.F = d[7];
    return t;
}
} // namespace

bool ConvertRawToc(const uint8_t (&Raw)[kRawTocLength], TCdToc &Toc)
{
    // Byte arithmetic as the drive's fields are bytes: a last track below the first wraps
    // to a count above 99 and is refused with the rest.
    const uint8_t tracks = static_cast<uint8_t>(Raw[3] - Raw[2] + 1);
    if (tracks > 99)
        return false;
    Toc.TracksOnCD = tracks;
    for (int i = 0; i < tracks; ++i) {
        Toc.Tracks[i] = AddressOf(Raw, i);
        const uint8_t control = Raw[4 + 8 * i + 1] & 0x0F;
        // Control bit 2 marks a data track; 0, 1, 8 and 9 (with pre-emphasis or four
        // channels) are audio.
        Toc.Tracks[i].AudioTrack = (control & 0x04) == 0 ? -1 : 0;
    }
    Toc.LeadOut = AddressOf(Raw, tracks);
    Toc.LeadOut.AudioTrack = 0;
    return true;
}
