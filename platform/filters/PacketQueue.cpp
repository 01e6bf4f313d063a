#include "PacketQueue.h"

bool TPacketQueue::Push(ff::PacketPtr packet)
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FAborted || FPackets.size() < FCapacity; });
    if (FAborted)
        return false;
    FPackets.push_back(std::move(packet));
    FChanged.notify_all();
    return true;
}

ff::PacketPtr TPacketQueue::Pop()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FAborted || !FPackets.empty(); });
    if (FAborted)
        return nullptr;
    ff::PacketPtr packet = std::move(FPackets.front());
    FPackets.pop_front();
    FChanged.notify_all();
    return packet;
}

void TPacketQueue::Abort()
{
    std::lock_guard lock(FLock);
    FAborted = true;
    FChanged.notify_all();
}

void TPacketQueue::Reset()
{
    std::lock_guard lock(FLock);
    FPackets.clear();
    FAborted = false;
}

void TPacketQueue::SetCapacity(std::size_t capacity)
{
    std::lock_guard lock(FLock);
    FCapacity = capacity;
    FChanged.notify_all();
}
