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

// The address in frames, or -1 for one no disc can hold.
int Frames(const TTOC &t)
{
    if (t.S >= 60 || t.F >= 75)
        return -1;
    return t.M * 4500 + t.S * 75 + t.F;
}

// Every start lies after the one before it, and the lead-out after the last.
bool StartsIncrease(const TCdToc &toc)
{
    int previous = -1;
    for (int i = 0; i <= toc.TracksOnCD; ++i) {
        const int frames = Frames(i < toc.TracksOnCD ? toc.Tracks[i] : toc.LeadOut);
        if (frames <= previous)
            return false;
        previous = frames;
    }
    return true;
}
} // namespace

bool ConvertRawToc(const uint8_t (&Raw)[kRawTocLength], TCdToc &Toc)
{
    // Byte arithmetic as the drive's fields are bytes: a last track below the first wraps
    // to a count above 99 and is refused with the rest.
    const uint8_t tracks = static_cast<uint8_t>(Raw[3] - Raw[2] + 1);
    if (tracks > 99)
        return false;
    TCdToc toc;
    toc.TracksOnCD = tracks;
    for (int i = 0; i < tracks; ++i) {
        toc.Tracks[i] = AddressOf(Raw, i);
        const uint8_t control = Raw[4 + 8 * i + 1] & 0x0F;
        // Control bit 2 marks a data track; 0, 1, 8 and 9 (with pre-emphasis or four
        // channels) are audio.
        toc.Tracks[i].AudioTrack = (control & 0x04) == 0 ? -1 : 0;
    }
    toc.LeadOut = AddressOf(Raw, tracks);
    toc.LeadOut.AudioTrack = 0;
    if (!StartsIncrease(toc))
        return false;
    Toc = toc;
    return true;
}
