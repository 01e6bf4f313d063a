// What the navigator tells the subpicture decoder besides the subpicture units: the
// colour table of the current program chain, whether ordinary subpictures are shown (forced
// ones always are) and the highlighted menu button with its colours. It travels in band on
// the subpicture pin, as a sample whose attached media type has the control subtype, so
// it takes effect in order with the units around it.
#pragma once

#include "com/Guid.h"

#include <cstdint>

namespace dvd {

PVR_DEFINE_GUID(MEDIASUBTYPE_DvdSubpictureControl, "{5B1F5B3E-6C0A-4F4B-9E43-2B8E1D4C7A10}");

struct TSubpictureControl {
    std::uint32_t Palette[16] = {}; // 0x00YYCrCb entries
    std::uint32_t Shown = 0;        // non-zero: ordinary subpictures are shown
    std::uint32_t Button = 0;       // highlighted button (1-based), 0: none
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; // its area, inclusive
    // The button's colours: four palette indices (high nibbles first: emphasis 2,
    // emphasis 1, pattern, background) in bits 16-31, their contrasts likewise in 0-15.
    std::uint32_t ColourContrast = 0;
    // The subpicture stream the units come from: units held from another one are done with.
    std::uint32_t Stream = 0;
};

} // namespace dvd
