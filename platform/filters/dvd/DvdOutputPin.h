// An output pin of the DVD Navigator: a queued output pin of units (pictures, audio
// frames, subpicture units and in-band control records) with their stream times, which
// the navigator's thread queues and the pin's delivery thread pushes downstream, so a
// renderer that holds a sample blocks only that thread and never the navigation.
// The queue is soft-bounded: the navigator reads the next block only while every queue
// has room (Full), so queueing never blocks.
#pragma once

#include "dshow/QueuedOutputPin.h"

#include <functional>
#include <optional>
#include <vector>

namespace dvd {

struct TQueuedUnit {
    enum TKind { ukData, ukDrain };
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

class TDvdOutputPin final : public TQueuedOutputPin<TQueuedUnit> {
public:
    // `delivered` runs on the delivery thread after each unit went downstream.
    TDvdOutputPin(TBaseFilter *filter, std::u16string name, std::vector<TMediaType> types, LONG bufferSize,
                  std::size_t capacity, std::function<void(const TQueuedUnit &)> delivered);
    ~TDvdOutputPin() override;

    HRESULT GetMediaType(int index, TMediaType *type) override;

    // The types offered, best first; changed only while unconnected.
    void SetTypes(std::vector<TMediaType> types) { FTypes = std::move(types); }
    // Starts the delivery thread (a new segment from time 0 first when `segment`).
    void StartDelivery(bool segment);

protected:
    HRESULT CheckMediaType(const TMediaType &type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT DeliverUnit(TQueuedUnit &unit) override;
    // A unit downstream refused (a flush under way) costs only itself.
    bool EndsOnFailure() const override { return false; }

private:
    std::vector<TMediaType> FTypes;
    LONG FBufferSize;
    std::function<void(const TQueuedUnit &)> FDelivered;
};

} // namespace dvd
