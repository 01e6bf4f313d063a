// Enumerators over snapshots: the pins of a filter, the media types of a pin, the filters
// of a graph. A snapshot keeps the enumerated objects alive and never goes out of sync.
#pragma once

#include "dshow/Interfaces.h"

#include <vector>

class TEnumPins final : public TComObject<IEnumPins> {
public:
    explicit TEnumPins(std::vector<ComPtr<IPin>> pins) : FItems(std::move(pins)) {}
    HRESULT Next(ULONG count, IPin **pins, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumPins **clone) override;

private:
    std::vector<ComPtr<IPin>> FItems;
    std::size_t FPos = 0;
};

class TEnumFilters final : public TComObject<IEnumFilters> {
public:
    explicit TEnumFilters(std::vector<ComPtr<IBaseFilter>> filters) : FItems(std::move(filters)) {}
    HRESULT Next(ULONG count, IBaseFilter **filters, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFilters **clone) override;

private:
    std::vector<ComPtr<IBaseFilter>> FItems;
    std::size_t FPos = 0;
};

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
