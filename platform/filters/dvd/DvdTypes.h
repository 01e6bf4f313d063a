// The media types of the navigator's pins and the conversions between libdvdnav's values
// and the ones the DVD interfaces pass: time codes, user-operation bits, audio formats.
#pragma once

#include "DvdVolume.h"
#include "StreamFramer.h"

#include "dshow/DvdInterfaces.h"
#include "dshow/MediaType.h"

#include <vector>

namespace dvd {

// MPEG-2 video of a PAL (720x576, 25 Hz) or NTSC (720x480, 29.97 Hz) disc, with the
// pixel shape that shows its pictures at 16:9 (`wide`) or 4:3.
TMediaType DvdVideoType(bool pal, bool wide = false);
TMediaType DvdSubpictureType();
// The three DVD audio types, the one of `first` kind first.
std::vector<TMediaType> DvdAudioTypes(TFramerKind first);
// The kind of a DVD_AUDIO_FORMAT_ value as libdvdnav reports it.
TFramerKind AudioKindOf(int format);
// The format of the first audio stream of the first title, AC-3 when there is none.
TFramerKind FirstAudioKind(TDvdVolume &volume);

DVD_HMSF_TIMECODE ToHmsf(std::int64_t time90k, bool pal);
std::int64_t FromHmsf(const DVD_HMSF_TIMECODE &time, bool pal);
DVD_TIMECODE ToBcd(const DVD_HMSF_TIMECODE &time, bool pal);
// A dvd_time_t (BCD with the rate in the frame byte) in 90 kHz units.
std::int64_t DvdTimeTo90k(const dvd_time_t &time);
// VALID_UOP_FLAG bits of what the disc forbids.
ULONG UopBits(const user_ops_t &ops);
// A two-letter language code as a Windows LCID (0 for an unknown or missing one).
LCID LcidOfLanguage(std::uint16_t code);

} // namespace dvd
