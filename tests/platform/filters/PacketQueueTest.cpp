// The packet queue between the splitter's reader and a pin's delivery thread: a full
// queue holds the reader, an abort frees whichever side is waiting, a reset starts over.
#include "PacketQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

ff::PacketPtr PacketOfSize(int size)
{
    ff::PacketPtr packet = ff::MakePacket();
    av_new_packet(packet.get(), size);
    return packet;
}

TEST(PacketQueue, PacketsComeOutInOrderAndTheEndMarkerPassesThrough)
{
    TPacketQueue queue(4);
    ASSERT_TRUE(queue.Push(PacketOfSize(10)));
    ASSERT_TRUE(queue.Push(PacketOfSize(20)));
    ASSERT_TRUE(queue.Push(ff::MakePacket())); // the end of the stream
    EXPECT_EQ(queue.Pop()->size, 10);
    EXPECT_EQ(queue.Pop()->size, 20);
    const ff::PacketPtr end = queue.Pop();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->data, nullptr);
    EXPECT_EQ(end->size, 0);
}

TEST(PacketQueue, AFullQueueHoldsThePushUntilAPopMakesRoom)
{
    TPacketQueue queue(1);
    ASSERT_TRUE(queue.Push(PacketOfSize(1)));
    auto pushed = std::async(std::launch::async, [&] { return queue.Push(PacketOfSize(2)); });
    EXPECT_EQ(pushed.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(queue.Pop()->size, 1);
    EXPECT_TRUE(pushed.get());
    EXPECT_EQ(queue.Pop()->size, 2);
}

TEST(PacketQueue, AbortFreesAWaitingPopAndAWaitingPush)
{
    TPacketQueue empty(2);
    auto popped = std::async(std::launch::async, [&] { return empty.Pop(); });
    EXPECT_EQ(popped.wait_for(50ms), std::future_status::timeout);
    empty.Abort();
    EXPECT_EQ(popped.get(), nullptr);

    TPacketQueue full(1);
    ASSERT_TRUE(full.Push(PacketOfSize(1)));
    auto pushed = std::async(std::launch::async, [&] { return full.Push(PacketOfSize(2)); });
    EXPECT_EQ(pushed.wait_for(50ms), std::future_status::timeout);
    full.Abort();
    EXPECT_FALSE(pushed.get());
    // Aborted, it refuses both sides at once, even with a packet still inside.
    EXPECT_FALSE(full.Push(PacketOfSize(3)));
    EXPECT_EQ(full.Pop(), nullptr);
}

TEST(PacketQueue, ResetEmptiesTheQueueAndTakesPacketsAgain)
{
    TPacketQueue queue(2);
    ASSERT_TRUE(queue.Push(PacketOfSize(1)));
    queue.Abort();
    queue.Reset();
    ASSERT_TRUE(queue.Push(PacketOfSize(7)));
    EXPECT_EQ(queue.Pop()->size, 7); // the packet from before the reset is gone
}

TEST(PacketQueue, RaisingTheCapacityLetsAWaitingPushIn)
{
    TPacketQueue queue(1);
    ASSERT_TRUE(queue.Push(PacketOfSize(1)));
    auto pushed = std::async(std::launch::async, [&] { return queue.Push(PacketOfSize(2)); });
    EXPECT_EQ(pushed.wait_for(50ms), std::future_status::timeout);
    queue.SetCapacity(2);
    EXPECT_TRUE(pushed.get());
}

} // namespace
