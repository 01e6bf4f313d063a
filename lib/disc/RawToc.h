// The table of contents as the drive returns it (READ TOC format 0, MSF addresses) and its
// conversion into TCdToc. Private to the VxDiskID unit.
#pragma once

#include "disc/VxDiskID.h"

#include <cstdint>

// 4-byte header (length, first track, last track) and 100 descriptors of 8 bytes.
constexpr int kRawTocLength = 804;

// Converts a raw TOC; false, with Toc untouched, when it claims more than 99 tracks (the
// descriptors of the tracks and of the lead-out after them would not fit the buffer or
// TCdToc::Tracks), or when it describes no disc that can exist: an address with 60 seconds
// or 75 frames or more, or starts that do not increase from track to track up to the
// lead-out. Such a table would give an ID that names no disc.
bool ConvertRawToc(const uint8_t (&Raw)[kRawTocLength], TCdToc &Toc);
