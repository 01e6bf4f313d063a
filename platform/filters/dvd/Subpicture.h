// DVD subpicture units: decoding one (its display area, its run-length coded two-bit
// pixels, colours, contrasts and display times) and blending it into a YUV 4:2:0 picture,
// with a menu button's highlight colours inside the button's area. Used by the MPEG-2
// video decoder on its streaming threads, under its own lock.
#pragma once

#include "SubpictureControl.h"

#include "dshow/MediaType.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

namespace dvd {

struct TSubpicture {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels; // Width x Height, each 0..3 (background, pattern, emphasis 1, 2)
    std::uint8_t Colour[4] = {};       // palette indices of the four pixel kinds
    std::uint8_t Contrast[4] = {};     // 0 (transparent) .. 15 (opaque)
    bool Forced = false;               // shown even while subpictures are off (menus)
    REFERENCE_TIME Start = 0;          // stream time it appears
    REFERENCE_TIME Stop = -1;          // stream time it goes, -1: when the next one comes
};

// Decodes a complete unit shown from stream time `start`; false for a damaged one.
bool DecodeSubpicture(const std::uint8_t *unit, std::size_t size, REFERENCE_TIME start, TSubpicture &out);

// Blends `sub` into `frame` (YUV 4:2:0, writable) with the colours of `control`'s palette;
// inside the highlighted button the button's colours and contrasts apply instead.
void BlendSubpicture(AVFrame *frame, const TSubpicture &sub, const TSubpictureControl &control);

} // namespace dvd
