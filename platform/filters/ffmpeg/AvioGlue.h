// Lets libavformat read through a ByteSource: an AVIOContext whose read and seek callbacks
// go to the source. Owned by the Demuxer and used on the demuxer's thread only.
#pragma once

#include "filters/ffmpeg/ByteSource.h"
#include "filters/ffmpeg/FFmpegPtr.h"

#include <atomic>

namespace ff {

class AvioGlue {
public:
    explicit AvioGlue(ByteSource &source);
    AvioGlue(const AvioGlue &) = delete;
    AvioGlue &operator=(const AvioGlue &) = delete;

    AVIOContext *Context() const { return FContext.get(); }
    bool Valid() const { return FContext != nullptr; }

    // Makes every further read fail with AVERROR_EXIT, so a demuxer call returns soon.
    // Clearing it also clears the error an aborted read left in the context.
    void Abort(bool value);

private:
    static int Read(void *opaque, uint8_t *buffer, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);

    ByteSource &FSource;
    int64_t FPosition = 0;
    std::atomic<bool> FAborted{false};
    IOContextPtr FContext;
};

} // namespace ff
