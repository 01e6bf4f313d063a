#include "dshow/Enumerators.h"

namespace {

template <class Item, class Out>
HRESULT NextOf(std::vector<Item> &items, std::size_t &pos, ULONG count, Out **out, ULONG *fetched)
{
    if (!out || (count > 1 && !fetched))
        return E_POINTER;
    ULONG n = 0;
    while (n < count && pos < items.size()) {
        items[pos].CopyTo(&out[n]);
        ++pos;
        ++n;
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT SkipOf(std::size_t size, std::size_t &pos, ULONG count)
{
    const std::size_t left = size - pos;
    pos += std::min<std::size_t>(left, count);
    return left >= count ? S_OK : S_FALSE;
}

} // namespace

HRESULT TEnumPins::Next(ULONG count, IPin **pins, ULONG *fetched) { return NextOf(FItems, FPos, count, pins, fetched); }
HRESULT TEnumPins::Skip(ULONG count) { return SkipOf(FItems.size(), FPos, count); }
HRESULT TEnumPins::Reset()
{
    FPos = 0;
    return S_OK;
}
HRESULT TEnumPins::Clone(IEnumPins **clone)
{
    if (!clone)
        return E_POINTER;
    auto copy = MakeComObject<TEnumPins>(FItems);
    copy->FPos = FPos;
    *clone = copy.Detach();
    return S_OK;
}

HRESULT TEnumFilters::Next(ULONG count, IBaseFilter **filters, ULONG *fetched)
{
    return NextOf(FItems, FPos, count, filters, fetched);
}
HRESULT TEnumFilters::Skip(ULONG count) { return SkipOf(FItems.size(), FPos, count); }
HRESULT TEnumFilters::Reset()
{
    FPos = 0;
    return S_OK;
}
HRESULT TEnumFilters::Clone(IEnumFilters **clone)
{
    if (!clone)
        return E_POINTER;
    auto copy = MakeComObject<TEnumFilters>(FItems);
    copy->FPos = FPos;
    *clone = copy.Detach();
    return S_OK;
}

HRESULT TEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched)
{
    if (!types || (count > 1 && !fetched))
        return E_POINTER;
    ULONG n = 0;
    while (n < count && FPos < FItems.size()) {
        types[n] = FItems[FPos].Create();
        if (!types[n])
            break;
        ++FPos;
        ++n;
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}
HRESULT TEnumMediaTypes::Skip(ULONG count) { return SkipOf(FItems.size(), FPos, count); }
HRESULT TEnumMediaTypes::Reset()
{
    FPos = 0;
    return S_OK;
}
HRESULT TEnumMediaTypes::Clone(IEnumMediaTypes **clone)
{
    if (!clone)
        return E_POINTER;
    auto copy = MakeComObject<TEnumMediaTypes>(FItems);
    copy->FPos = FPos;
    *clone = copy.Detach();
    return S_OK;
}
