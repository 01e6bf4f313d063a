// One libavcodec decoder (video or audio): packets in, frames out. The decoder filters own
// one each and call it on the streaming thread that delivers their input, or under the
// filter's lock while flushing.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

#include <string>

namespace ff {

class Decoder {
public:
    Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Opens a decoder for `parameters`; `threads` 0 lets FFmpeg choose. Frame threads
    // decode several pictures at once, each ahead of the last one out; without them the
    // threads share the work of one picture (slices).
    bool Open(const AVCodecParameters *parameters, int threads, std::string *error, bool frameThreads = true);
    void Close() { FContext.reset(); }
    bool IsOpen() const { return FContext != nullptr; }
    const AVCodecContext *Context() const { return FContext.get(); }

    // Sends a packet (nullptr drains); returns 0 or an AVERROR. AVERROR(EAGAIN) means
    // frames must be received first.
    int Send(const AVPacket *packet);
    // Receives the next frame; 0, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF.
    int Receive(AVFrame *frame);
    // Drops everything buffered, as after a seek.
    void Flush();
    // Whether pictures that no other picture refers to are left undecoded, from the next
    // packet on.
    void SetSkipNonReference(bool skip);
    // How many packets later than its own a picture comes out: the pictures held for
    // reordering.
    int OutputDelay() const;

private:
    CodecContextPtr FContext;
};

} // namespace ff
