// An output pin that delivers from a queue on a thread of its own, the one way samples
// cross threads in source filters: the filter's thread queues units (demuxed packets,
// pictures, audio frames) and returns at once, and the pin's delivery thread turns each
// into a sample and pushes it downstream, so a renderer that holds a sample blocks only
// that thread. The end of the stream is queued in order with the data.
//
// Every wait ends when the queue is aborted (stop, flush) and rechecks at a period, so
// neither side can hang on the other: Push waits for room, the delivery thread for a unit.
// A filter that must never block uses Add and asks Full before it produces more.
#pragma once

#include "base/Mutex.h"
#include "dshow/Pins.h"

#include <chrono>
#include <deque>
#include <thread>

template <class TUnit>
class TQueuedOutputPin : public TOutputPin {
public:
    TQueuedOutputPin(TBaseFilter *filter, std::u16string name, std::size_t capacity)
        : TOutputPin(filter, std::move(name)), FCapacity(capacity)
    {
    }
    ~TQueuedOutputPin() override { StopDelivery(false); }

    // Queues a unit, waiting while the queue is full; false when the queue was aborted.
    bool Push(TUnit unit) EXCLUDES(FLock) { return Put({false, std::move(unit)}, true); }
    // Queues a unit whatever the queue holds (the caller bounds it with Full).
    void Add(TUnit unit) EXCLUDES(FLock) { Put({false, std::move(unit)}, false); }
    // Queues the end of the stream behind what waits; false when aborted.
    bool PushEndOfStream() EXCLUDES(FLock) { return Put({true, TUnit{}}, false); }

    bool Full() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        return IsConnected() && FQueue.size() >= FCapacity;
    }
    std::size_t Count() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        return FQueue.size();
    }
    bool Empty() EXCLUDES(FLock) { return Count() == 0; }
    // Discards what waits; downstream stays as it is.
    void Clear() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FQueue.clear();
        FChanged.notify_all();
    }
    void SetCapacity(std::size_t capacity) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FCapacity = std::max<std::size_t>(1, capacity);
        FChanged.notify_all();
    }

    // Starts the delivery thread over an empty queue when the pin is connected. A filter
    // sends its new segment before.
    void StartDelivery() EXCLUDES(FLock)
    {
        if (FThread.joinable() || !IsConnected())
            return;
        {
            TLockGuard lock(FLock);
            FQueue.clear();
            FAborted = false;
        }
        FEnded = false;
        FThread = std::thread([this] { DeliverLoop(); });
    }
    // Wakes every wait of the queue and drops what waits; the thread ends at its next
    // look at the queue. Pushes fail until the next start.
    void AbortDelivery() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FAborted = true;
        FQueue.clear();
        FChanged.notify_all();
    }
    // Ends the delivery thread. With `flush`, downstream is flushed around the join, so a
    // delivery blocked in a renderer returns at once.
    void StopDelivery(bool flush) EXCLUDES(FLock)
    {
        AbortDelivery();
        const bool running = FThread.joinable();
        if (flush && running)
            DeliverBeginFlush();
        if (running)
            FThread.join();
        if (flush && running)
            DeliverEndFlush();
    }
    bool Delivering() const { return FThread.joinable(); }

protected:
    // Fills a sample from `unit` and delivers it (on the delivery thread). A result other
    // than S_OK ends the segment for this pin when EndsOnFailure says so.
    virtual HRESULT DeliverUnit(TUnit &unit) = 0;
    // Whether a failed delivery drops the rest of the segment, end of stream included:
    // downstream wants no more, or is flushing and the stream is about to stop.
    virtual bool EndsOnFailure() const { return true; }

private:
    struct Entry {
        bool EndOfStream = false;
        TUnit Unit{};
    };

    static constexpr auto kWakePeriod = std::chrono::milliseconds(200);

    bool Put(Entry entry, bool wait) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        while (wait && !FAborted && FQueue.size() >= FCapacity)
            FChanged.wait_for(lock, kWakePeriod);
        if (FAborted)
            return false;
        FQueue.push_back(std::move(entry));
        FChanged.notify_all();
        return true;
    }

    // False when aborted.
    bool Take(Entry &entry) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        while (!FAborted && FQueue.empty())
            FChanged.wait_for(lock, kWakePeriod);
        if (FAborted)
            return false;
        entry = std::move(FQueue.front());
        FQueue.pop_front();
        FChanged.notify_all();
        return true;
    }

    void DeliverLoop()
    {
        for (;;) {
            Entry entry;
            if (!Take(entry))
                return;
            if (FEnded)
                continue;
            if (entry.EndOfStream) {
                DeliverEndOfStream();
                FEnded = true;
                continue;
            }
            if (DeliverUnit(entry.Unit) != S_OK && EndsOnFailure())
                FEnded = true;
        }
    }

    TMutex FLock;
    TCondition FChanged;
    std::deque<Entry> FQueue GUARDED_BY(FLock);
    std::size_t FCapacity GUARDED_BY(FLock);
    bool FAborted GUARDED_BY(FLock) = false;
    // The delivery thread's own: set once the segment ended; reset by StartDelivery,
    // which runs while no delivery thread does.
    bool FEnded = false;
    std::thread FThread;
};
