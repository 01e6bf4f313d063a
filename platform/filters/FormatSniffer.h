// Recognises a container from the first bytes of a file, for the media type the file
// source offers. The quick checks know the usual containers by their signatures; the rest
// is FFmpeg's own probe of the content, with the file name's extension only as a hint.
#pragma once

#include "com/Guid.h"

#include <cstddef>
#include <cstdint>

// The container whose signature starts `data`; GUID_NULL when no signature matches.
GUID SniffStreamSubtype(const std::uint8_t *data, std::size_t size);

// What FFmpeg's probe makes of the content (`fileName` may be null): the subtype of the
// demuxer that recognises it, MEDIASUBTYPE_LibavContainer for one without a subtype of its
// own, GUID_NULL when no demuxer does.
GUID ProbeStreamSubtype(const std::uint8_t *data, std::size_t size, const char *fileName);

// How many leading bytes the probe wants to see.
inline constexpr std::size_t kProbeBytes = 256 * 1024;
