// An output pin of the DVD Navigator. The navigator's thread queues units (pictures, audio
// frames, subpicture units and in-band control records) with their stream times; while the
// filter is paused or running a delivery thread per connected pin pushes them downstream,
// so a renderer that holds a sample blocks only that thread and never the navigation.
// The queue is soft-bounded: the navigator reads the next block only while every queue
// has room (Full), so pushing never blocks.
#pragma once

#include "dshow/Pins.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dvd {

struct TQueuedUnit {
    enum TKind { ukData, ukDrain, ukEndOfStream };
    TKind Kind = ukData;
    std::vector<std::uint8_t> Bytes;
    REFERENCE_TIME Start = -1; // -1: no time stamp
    REFERENCE_TIME Stop = -1;
    bool SyncPoint = true;
    bool Discontinuity = false;
    std::optional<TMediaType> Type; // attached to the sample when the stream's format changes
    std::int64_t TitleTime = -1;  // 90 kHz position in the title of a picture, for time events
    int Chapter = 0;              // and its chapter
};

class TDvdOutputPin final : public TOutputPin {
public:
    // `delivered` runs on the delivery thread after each unit went downstream.
    TDvdOutputPin(TBaseFilter *filter, std::u16string name, std::vector<TMediaType> types, LONG bufferSize,
                  std::size_t capacity, std::function<void(const TQueuedUnit &)> delivered);
    ~TDvdOutputPin() override;

    HRESULT GetMediaType(int index, TMediaType *type) override;

    // The types offered, best first; changed only while unconnected.
    void SetTypes(std::vector<TMediaType> types) { FTypes = std::move(types); }
    void Push(TQueuedUnit unit);
    bool Full();
    std::size_t Count();
    bool Empty();
    // Starts the delivery thread (a new segment from time 0 first when `segment`).
    void StartDelivery(bool segment);
    // Ends the delivery thread; with `flush` downstream is flushed so a blocked delivery
    // returns at once. Queued units are dropped.
    void StopDelivery(bool flush);
    // Discards what waits (downstream stays as it is).
    void Clear();

protected:
    HRESULT CheckMediaType(const TMediaType &type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;

private:
    void DeliverLoop();
    HRESULT DeliverUnit(TQueuedUnit &unit);

    std::vector<TMediaType> FTypes;
    LONG FBufferSize;
    std::size_t FCapacity;
    std::function<void(const TQueuedUnit &)> FDelivered;
    std::mutex FQueueLock;
    std::condition_variable FQueueChanged;
    std::deque<TQueuedUnit> FQueue;
    bool FAborted = false;
    std::thread FThread;
};

} // namespace dvd
