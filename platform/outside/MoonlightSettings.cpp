#include "outside/MoonlightSettings.h"

namespace outside {

void TMoonlightSettings::Define(const GUID &parameter, ULONG initial, TCheck check, bool word) {
    TLockGuard lock(FLock);
    FParameters[parameter] = TParameter{initial, std::move(check), word};
}

HRESULT TMoonlightSettings::GetValue(const GUID *parameter, VARIANT *value) {
    if (!parameter || !value) return E_POINTER;
    TLockGuard lock(FLock);
    const auto found = FParameters.find(*parameter);
    if (found == FParameters.end()) return E_INVALIDARG;
    VariantInit(value);
    value->vt = VT_UI4;
    value->ulVal = found->second.Applied;
    return S_OK;
}

HRESULT TMoonlightSettings::SetValue(const GUID *parameter, const VARIANT *value) {
    if (!parameter || !value) return E_POINTER;
    TLockGuard lock(FLock);
    const auto found = FParameters.find(*parameter);
    if (found == FParameters.end()) return E_INVALIDARG;
    if (found->second.Word) {
        FPending[*parameter] = value->uiVal;
        return S_OK;
    }
    if (value->vt != VT_UI4 && value->vt != VT_I4) return DISP_E_TYPEMISMATCH;
    FPending[*parameter] = value->ulVal;
    return S_OK;
}

HRESULT TMoonlightSettings::ValidateAndApply(VARIANT *reason) {
    TLockGuard lock(FLock);
    std::map<GUID, ULONG> pending;
    pending.swap(FPending);
    for (const auto &[parameter, value] : pending) {
        const TParameter &known = FParameters[parameter];
        const QString refusal = known.Check(value, known.Applied);
        if (refusal.isEmpty()) continue;
        if (reason) {
            VariantClear(reason);
            reason->vt = VT_BSTR;
            reason->bstrVal = SysAllocQString(refusal);
        }
        return E_FAIL;
    }
    for (const auto &[parameter, value] : pending)
        FParameters[parameter].Applied = value;
    return S_OK;
}

ULONG TMoonlightSettings::Value(const GUID &parameter) {
    TLockGuard lock(FLock);
    const auto found = FParameters.find(parameter);
    return found == FParameters.end() ? 0 : found->second.Applied;
}

} // namespace outside
