// Where the Moonlight and Elecard demultiplexer stand-ins start reading for a seek, by
// their seek method: through the frame index in use (the byte offset of the last I-frame
// at or before the target), by time stamps, by an estimate from the bit rate, or from the
// start when seeking is impossible. The decoders then drop the pictures before the target,
// so every method lands on the same frame; they differ in how much is read to get there.
// Called on the thread that starts streaming.
#pragma once

#include "dshow/ConfigInterfaces.h"
#include "filters/ffmpeg/Demuxer.h"

namespace outside {

void PositionDemuxer(ff::Demuxer &demuxer, std::int64_t time, LONG method, IMediaIndex *index);

// The byte offset to read from for `time` according to `index`: that of the last I-frame
// whose time is at or before it, or of the first I-frame; -1 when the index has none.
std::int64_t IndexedOffset(IMediaIndex *index, std::int64_t time);

// Whether `index` can describe a recording of `fileSize` bytes (negative when unknown):
// frame numbers and times rise from entry to entry, and every offset lies inside the
// file. An index that contradicts its recording would put every seek in the wrong place.
bool IndexAgrees(IMediaIndex *index, std::int64_t fileSize);

} // namespace outside
