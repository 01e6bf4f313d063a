// The graph's event queue: bounded waits, the completion that stays until reset, and the
// notify window, which gets one post per event and none once it is gone.
#include "dshow/EventQueue.h"
#include "dshow/Events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct TCountingWindow final : IWindowTarget {
    void PostNotification(LONG message, LONG_PTR instanceData) override
    {
        ++Posts;
        LastMessage = message;
        LastInstance = instanceData;
    }
    QWidget *Widget() override { return nullptr; }
    std::atomic<int> Posts{0};
    LONG LastMessage = 0;
    LONG_PTR LastInstance = 0;
};

TEST(EventQueue, EventsComeOutInOrderAndAnEmptyQueueTimesOut)
{
    TEventQueue events;
    LONG code = -1;
    LONG_PTR p1 = -1, p2 = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(events.Pop(&code, &p1, &p2, 30), E_ABORT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    EXPECT_EQ(code, 0);
    events.Push(EC_CLOCK_CHANGED, 1, 2);
    events.Push(EC_COMPLETE, 3, 4);
    ASSERT_EQ(events.Pop(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_CLOCK_CHANGED);
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 2);
    ASSERT_EQ(events.Pop(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(events.Pop(nullptr, &p1, &p2, 0), E_POINTER);
}

TEST(EventQueue, AWaitingPopWakesWhenAnotherThreadPushes)
{
    TEventQueue events;
    std::thread filter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        events.Push(EC_COMPLETE, 0, 0);
    });
    LONG code = 0;
    LONG_PTR p1, p2;
    EXPECT_EQ(events.Pop(&code, &p1, &p2, 5000), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    filter.join();
}

TEST(EventQueue, CompletionStaysUntilResetAndLeavesTheEventInTheQueue)
{
    TEventQueue events;
    LONG code = -1;
    EXPECT_EQ(events.WaitForCompletion(20, &code), E_ABORT);
    EXPECT_EQ(code, 0);
    events.Push(EC_ERRORABORT, E_FAIL, 0);
    EXPECT_EQ(events.WaitForCompletion(0, &code), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(events.WaitForCompletion(0, &code), S_OK); // still there
    LONG_PTR p1, p2;
    EXPECT_EQ(events.Pop(&code, &p1, &p2, 0), S_OK);   // and still queued
    EXPECT_EQ(code, EC_ERRORABORT);
    events.ResetCompletion();
    EXPECT_EQ(events.WaitForCompletion(0, &code), E_ABORT);
}

TEST(EventQueue, TheNotifyWindowGetsOnePostPerEventAndNoneOnceItIsGone)
{
    TEventQueue events;
    TCountingWindow window;
    events.Push(EC_CLOCK_CHANGED, 0, 0); // waiting before the window is set
    events.SetWindow(&window, 0x8001, 42);
    EXPECT_EQ(window.Posts, 1);
    events.Push(EC_COMPLETE, 0, 0);
    EXPECT_EQ(window.Posts, 2);
    EXPECT_EQ(window.LastMessage, 0x8001);
    EXPECT_EQ(window.LastInstance, 42);

    events.SetFlags(AM_MEDIAEVENT_NONOTIFY);
    EXPECT_EQ(events.Flags(), AM_MEDIAEVENT_NONOTIFY);
    events.Push(EC_COMPLETE, 0, 0);
    EXPECT_EQ(window.Posts, 2);
    events.SetFlags(0);

    // Streaming threads keep reporting after the window is cleared: nothing reaches it.
    events.SetWindow(nullptr, 0, 0);
    std::thread filter([&] {
        for (int i = 0; i < 100; ++i)
            events.Push(EC_COMPLETE, 0, 0);
    });
    filter.join();
    EXPECT_EQ(window.Posts, 2);
}

} // namespace
