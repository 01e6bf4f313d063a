// A bounded queue of demuxed packets between the splitter's reader thread and one output
// pin's delivery thread. An empty packet marks the end of the stream. Waits end when the
// queue is aborted (stop, flush), so neither thread can hang on the other.
#pragma once

#include "base/Mutex.h"
#include "filters/ffmpeg/FFmpegPtr.h"

#include <deque>

class TPacketQueue {
public:
    explicit TPacketQueue(std::size_t capacity) : FCapacity(capacity) {}

    // Takes the packet's reference; false when aborted.
    bool Push(ff::PacketPtr packet) EXCLUDES(FLock);
    // nullptr when aborted; an empty packet (no data) for the end of the stream.
    ff::PacketPtr Pop() EXCLUDES(FLock);
    void Abort() EXCLUDES(FLock);
    void Reset() EXCLUDES(FLock); // empties it and clears the abort
    void SetCapacity(std::size_t capacity) EXCLUDES(FLock);

private:
    TMutex FLock;
    TCondition FChanged;
    std::deque<ff::PacketPtr> FPackets GUARDED_BY(FLock);
    std::size_t FCapacity GUARDED_BY(FLock);
    bool FAborted GUARDED_BY(FLock) = false;
};
