// Enumerators over snapshots: the pins of a filter, the media types of a pin, the filters
// of a graph. A snapshot keeps the enumerated objects alive and never goes out of sync.
#pragma once

#include "dshow/Interfaces.h"

#include <vector>

// Moves pos on by count within a snapshot of size items; S_FALSE when fewer were left.
HRESULT SkipSnapshot(std::size_t size, std::size_t &pos, ULONG count);

// Enumerates a snapshot of interface pointers (pins of a filter, filters of a graph).
template <class IEnum, class Item>
class TInterfaceEnum final : public TComObject<IEnum> {
public:
    explicit TInterfaceEnum(std::vector<ComPtr<Item>> items) : FItems(std::move(items)) {}
    HRESULT Next(ULONG count, Item **items, ULONG *fetched) override
    {
        if (!items || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        for (; n < count && FPos < FItems.size(); ++n, ++FPos)
            FItems[FPos].CopyTo(&items[n]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override { return SkipSnapshot(FItems.size(), FPos, count); }
    HRESULT Reset() override
    {
        FPos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnum **clone) override
    {
        if (!clone)
            return E_POINTER;
        auto copy = MakeComObject<TInterfaceEnum>(FItems);
        copy->FPos = FPos;
        *clone = copy.Detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<Item>> FItems;
    std::size_t FPos = 0;
};

using TEnumPins = TInterfaceEnum<IEnumPins, IPin>;
using TEnumFilters = TInterfaceEnum<IEnumFilters, IBaseFilter>;

class TEnumMediaTypes final : public TComObject<IEnumMediaTypes> {
public:
    explicit TEnumMediaTypes(std::vector<TMediaType> types) : FItems(std::move(types)) {}
    HRESULT Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMediaTypes **clone) override;

private:
    std::vector<TMediaType> FItems;
    std::size_t FPos = 0;
};
