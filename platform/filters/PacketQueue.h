// A bounded queue of demuxed packets between the splitter's reader thread and one output
// pin's delivery thread. An empty packet marks the end of the stream. Waits end when the
// queue is aborted (stop, flush), so neither thread can hang on the other.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class TPacketQueue {
public:
    explicit TPacketQueue(std::size_t capacity) : FCapacity(capacity) {}

    // Takes the packet's reference; false when aborted.
    bool Push(ff::PacketPtr packet);
    // nullptr when aborted; an empty packet (no data) for the end of the stream.
    ff::PacketPtr Pop();
    void Abort();
    void Reset(); // empties it and clears the abort
    void SetCapacity(std::size_t capacity);

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<ff::PacketPtr> FPackets;
    std::size_t FCapacity;
    bool FAborted = false;
};
