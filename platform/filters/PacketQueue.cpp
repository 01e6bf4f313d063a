#include "PacketQueue.h"

bool TPacketQueue::Push(ff::PacketPtr packet)
{
    TLockGuard lock(FLock);
    FChanged.wait(lock, [this]() REQUIRES(FLock) { return FAborted || FPackets.size() < FCapacity; });
    if (FAborted)
        return false;
    FPackets.push_back(std::move(packet));
    FChanged.notify_all();
    return true;
}

ff::PacketPtr TPacketQueue::Pop()
{
    TLockGuard lock(FLock);
    FChanged.wait(lock, [this]() REQUIRES(FLock) { return FAborted || !FPackets.empty(); });
    if (FAborted)
        return nullptr;
    ff::PacketPtr packet = std::move(FPackets.front());
    FPackets.pop_front();
    FChanged.notify_all();
    return packet;
}

void TPacketQueue::Abort()
{
    TLockGuard lock(FLock);
    FAborted = true;
    FChanged.notify_all();
}

void TPacketQueue::Reset()
{
    TLockGuard lock(FLock);
    FPackets.clear();
    FAborted = false;
}

void TPacketQueue::SetCapacity(std::size_t capacity)
{
    TLockGuard lock(FLock);
    FCapacity = capacity;
    FChanged.notify_all();
}
