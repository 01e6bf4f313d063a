#include "DvdOutputPin.h"

#include <algorithm>
#include <cstring>

namespace dvd {

TDvdOutputPin::TDvdOutputPin(TBaseFilter *filter, std::u16string name, std::vector<TMediaType> types,
                             LONG bufferSize, std::size_t capacity, std::function<void(const TQueuedUnit &)> delivered)
    : TOutputPin(filter, std::move(name)), FTypes(std::move(types)), FBufferSize(bufferSize), FCapacity(capacity),
      FDelivered(std::move(delivered))
{
}

TDvdOutputPin::~TDvdOutputPin() { StopDelivery(false); }

HRESULT TDvdOutputPin::GetMediaType(int index, TMediaType *type)
{
    if (index < 0 || index >= static_cast<int>(FTypes.size()))
        return VFW_S_NO_MORE_ITEMS;
    *type = FTypes[static_cast<std::size_t>(index)];
    return S_OK;
}

HRESULT TDvdOutputPin::CheckMediaType(const TMediaType &type)
{
    for (const TMediaType &offered : FTypes)
        if (type.majortype == offered.majortype && type.subtype == offered.subtype)
            return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

void TDvdOutputPin::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    props->cBuffers = 8;
    props->cbBuffer = FBufferSize;
}

void TDvdOutputPin::Push(TQueuedUnit unit)
{
    std::lock_guard lock(FQueueLock);
    FQueue.push_back(std::move(unit));
    FQueueChanged.notify_all();
}

bool TDvdOutputPin::Full()
{
    std::lock_guard lock(FQueueLock);
    return IsConnected() && FQueue.size() >= FCapacity;
}

std::size_t TDvdOutputPin::Count()
{
    std::lock_guard lock(FQueueLock);
    return FQueue.size();
}

bool TDvdOutputPin::Empty()
{
    std::lock_guard lock(FQueueLock);
    return FQueue.empty();
}

void TDvdOutputPin::Clear()
{
    std::lock_guard lock(FQueueLock);
    FQueue.clear();
}

void TDvdOutputPin::StartDelivery(bool segment)
{
    if (FThread.joinable() || !IsConnected())
        return;
    if (segment)
        DeliverNewSegment(0, INT64_MAX, 1.0);
    {
        std::lock_guard lock(FQueueLock);
        FAborted = false;
    }
    FThread = std::thread([this] { DeliverLoop(); });
}

void TDvdOutputPin::StopDelivery(bool flush)
{
    {
        std::lock_guard lock(FQueueLock);
        FAborted = true;
        FQueue.clear();
        FQueueChanged.notify_all();
    }
    const bool running = FThread.joinable();
    if (flush && running)
        DeliverBeginFlush();
    if (running)
        FThread.join();
    if (flush && running)
        DeliverEndFlush();
}

void TDvdOutputPin::DeliverLoop()
{
    for (;;) {
        TQueuedUnit unit;
        {
            std::unique_lock lock(FQueueLock);
            FQueueChanged.wait(lock, [this] { return FAborted || !FQueue.empty(); });
            if (FAborted)
                return;
            unit = std::move(FQueue.front());
            FQueue.pop_front();
        }
        if (DeliverUnit(unit) == S_OK && FDelivered)
            FDelivered(unit);
    }
}

HRESULT TDvdOutputPin::DeliverUnit(TQueuedUnit &unit)
{
    if (unit.Kind == TQueuedUnit::ukEndOfStream)
        return DeliverEndOfStream();
    IMediaSample *sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample);
    if (FAILED(hr))
        return hr;
    const LONG size = static_cast<LONG>(std::min<std::size_t>(unit.Bytes.size(), static_cast<std::size_t>(sample->GetSize())));
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    if (size > 0)
        std::memcpy(data, unit.Bytes.data(), static_cast<std::size_t>(size));
    // A drain is an empty sample: the decoder hands out every picture it still holds.
    sample->SetActualDataLength(unit.Kind == TQueuedUnit::ukDrain ? 0 : size);
    if (unit.Start >= 0) {
        const REFERENCE_TIME stop = unit.Stop > unit.Start ? unit.Stop : unit.Start + 1;
        sample->SetTime(&unit.Start, &stop);
    }
    sample->SetSyncPoint(unit.SyncPoint ? TRUE : FALSE);
    sample->SetDiscontinuity(unit.Discontinuity ? TRUE : FALSE);
    if (unit.Type) {
        const AM_MEDIA_TYPE view = unit.Type->View();
        sample->SetMediaType(&view);
    }
    hr = Deliver(sample);
    sample->Release();
    return hr;
}

} // namespace dvd
