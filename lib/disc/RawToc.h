// The table of contents as the drive returns it (READ TOC format 0, MSF addresses) and its
// conversion into TCdToc. Private to the VxDiskID unit.
#pragma once

#include "disc/VxDiskID.h"

#include <cstdint>

// 4-byte header (length, first track, last track) and 100 descriptors of 8 bytes.
constexpr int kRawTocLength = 804;

// Converts a raw TOC; false when it claims more than 99 tracks (the descriptors of the
// tracks and of the lead-out after them would not fit the buffer or TCdToc::Tracks).
bool ConvertRawToc(const uint8_t (&Raw)[kRawTocLength], TCdToc &Toc);
