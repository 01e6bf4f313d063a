// Small helpers the configuration units share: asking a filter for an interface (a
// missing filter has none) and building the VARIANTs the settings travel in.
#pragma once

#include "com/ComPtr.h"
#include "com/Variant.h"
#include "dshow/Interfaces.h"

namespace config_detail {

template <class I>
ComPtr<I> Ask(IUnknown *filter) {
    ComPtr<I> result;
    if (filter) filter->QueryInterface(IID_PPV_ARGS(&result));
    return result;
}

inline VARIANT UI4Variant(ULONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
}

} // namespace config_detail
