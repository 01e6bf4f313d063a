#include "dshow/Enumerators.h"

#include <algorithm>

HRESULT SkipSnapshot(std::size_t size, std::size_t &pos, ULONG count)
{
    const std::size_t left = size - pos;
    pos += std::min<std::size_t>(left, count);
    return left >= count ? S_OK : S_FALSE;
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
HRESULT TEnumMediaTypes::Skip(ULONG count) { return SkipSnapshot(FItems.size(), FPos, count); }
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
