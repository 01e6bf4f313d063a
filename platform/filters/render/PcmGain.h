// Interleaved 16-bit PCM: its media type, and scaling by a gain per side, saturating instead of wrapping.
// Shared by the audio renderer's volume and the audio post filter.
#pragma once

#include "dshow/MediaType.h"

#include <cstddef>
#include <cstdint>

// The format of interleaved 16-bit PCM of 1 to 8 channels at 8 to 192 kHz; null for any
// other type.
const WAVEFORMATEX *Pcm16Format(const TMediaType &type);

// Multiplies the left channels (even indexes of each frame) by `left` and the others by
// `right`; mono samples take `left`. Returns how many samples saturated.
std::size_t ScalePcm16(std::int16_t *samples, std::size_t frames, int channels, double left, double right);

// The factor of a volume in hundredths of a decibel (0 for -10000, the silence).
double VolumeFactor(long hundredthsDb);
