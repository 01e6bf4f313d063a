// Scaling of interleaved 16-bit PCM by a gain per side, saturating instead of wrapping.
// Shared by the audio renderer's volume and the audio post filter.
#pragma once

#include <cstddef>
#include <cstdint>

// Multiplies the left channels (even indexes of each frame) by `left` and the others by
// `right`; mono samples take `left`. Returns how many samples saturated.
std::size_t ScalePcm16(std::int16_t *samples, std::size_t frames, int channels, double left, double right);

// The factor of a volume in hundredths of a decibel (0 for -10000, the silence).
double VolumeFactor(long hundredthsDb);
