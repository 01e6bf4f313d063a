#include "outside/ModuleSettings.h"

namespace outside {

void TModuleSettings::DefineSwitch(const GUID &parameter, bool initial) {
    TLockGuard lock(FLock);
    FParameters[parameter] = TParameter{VT_BOOL, initial ? 1u : 0u, [](ULONG, ULONG) { return S_OK; }};
}

void TModuleSettings::DefineNumber(const GUID &parameter, ULONG initial, TCheck check) {
    TLockGuard lock(FLock);
    FParameters[parameter] = TParameter{VT_UI4, initial, std::move(check)};
}

HRESULT TModuleSettings::GetValue(const GUID *parameter, VARIANT *value) {
    if (!parameter || !value) return E_POINTER;
    TLockGuard lock(FLock);
    const auto found = FParameters.find(*parameter);
    if (found == FParameters.end()) return E_INVALIDARG;
    const TParameter &known = found->second;
    VariantInit(value);
    value->vt = known.Type;
    if (known.Type == VT_BOOL)
        value->boolVal = known.Applied ? VARIANT_TRUE : VARIANT_FALSE;
    else
        value->ulVal = known.Applied;
    FJournal.push_back({false, *parameter, known.Applied});
    return S_OK;
}

HRESULT TModuleSettings::SetValue(const GUID *parameter, const VARIANT *value) {
    if (!parameter || !value) return E_POINTER;
    TLockGuard lock(FLock);
    const auto found = FParameters.find(*parameter);
    if (found == FParameters.end()) return E_INVALIDARG;
    TParameter &known = found->second;
    ULONG wanted = 0;
    if (known.Type == VT_BOOL) {
        if (value->vt != VT_BOOL) return DISP_E_TYPEMISMATCH;
        wanted = value->boolVal ? 1 : 0;
    } else {
        if (value->vt != VT_UI4 && value->vt != VT_I4) return DISP_E_TYPEMISMATCH;
        wanted = value->ulVal;
    }
    FJournal.push_back({true, *parameter, wanted});
    const HRESULT hr = known.Check(wanted, known.Applied);
    if (hr == S_OK) known.Applied = wanted;
    return hr;
}

ULONG TModuleSettings::Value(const GUID &parameter) {
    TLockGuard lock(FLock);
    const auto found = FParameters.find(parameter);
    return found == FParameters.end() ? 0 : found->second.Applied;
}

std::vector<TModuleAccess> TModuleSettings::Journal() {
    TLockGuard lock(FLock);
    return FJournal;
}

} // namespace outside
