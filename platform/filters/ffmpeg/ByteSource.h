// The random-access byte source FFmpeg reads through. The splitter implements it over the
// file source's pull pin, so FFmpeg never opens files itself. Called on whichever thread
// runs the demuxer (the splitter's connecting thread or its reader thread).
#pragma once

#include <cstdint>

namespace ff {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total length in bytes, or a negative value when unknown.
    virtual int64_t Length() = 0;
    // Reads up to `size` bytes at `position`; returns the count read, 0 at the end, or a
    // negative value on a read error.
    virtual int ReadAt(int64_t position, uint8_t *buffer, int size) = 0;
};

} // namespace ff
