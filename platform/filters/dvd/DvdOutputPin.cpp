#include "DvdOutputPin.h"

#include <algorithm>
#include <cstring>

namespace dvd {

TDvdOutputPin::TDvdOutputPin(TBaseFilter *filter, std::u16string name, std::vector<TMediaType> types,
                             LONG bufferSize, std::size_t capacity, std::function<void(const TQueuedUnit &)> delivered)
    : TQueuedOutputPin(filter, std::move(name), capacity), FTypes(std::move(types)), FBufferSize(bufferSize),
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

void TDvdOutputPin::StartDelivery(bool segment)
{
    if (Delivering() || !IsConnected())
        return;
    if (segment)
        DeliverNewSegment(0, INT64_MAX, 1.0);
    TQueuedOutputPin::StartDelivery();
}

HRESULT TDvdOutputPin::DeliverUnit(TQueuedUnit &unit)
{
    ComPtr<IMediaSample> sample;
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
    hr = Deliver(sample.Get());
    if (hr == S_OK && FDelivered)
        FDelivered(unit);
    return hr;
}

} // namespace dvd
