// The system device enumerator and the filter mapper over the filter registry.
//
// Both hand out device monikers: GetDisplayName gives "@device:sw:{category}\{clsid}",
// BindToStorage(IID_IPropertyBag) the entry's property bag, BindToObject creates the
// entry's class, lets it read the bag when it offers IPersistPropertyBag (so entries that
// share a class can differ), and returns the asked interface.
#pragma once

#include "com/FilterRegistry.h"
#include "com/Moniker.h"
#include "com/Persist.h"

class ICreateDevEnum : public IUnknown {
public:
    PVR_COM_INTERFACE(ICreateDevEnum, IUnknown, "{29840822-5B84-11D0-BD3B-00A0C911CE86}")
    // S_OK and an enumerator when the category has entries; S_FALSE and no enumerator
    // when it has none or is not registered.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker **enumerator, DWORD flags) = 0;
};

class IFilterMapper2 : public IUnknown {
public:
    PVR_COM_INTERFACE(IFilterMapper2, IUnknown, "{B79BB0B0-33C1-11D1-ABE1-00A0C905F375}")
    // Monikers of the registered filters that match (see com::TFilterQuery); an empty
    // enumerator when none does. `flags` must be 0. Type arrays hold `count` pairs.
    virtual HRESULT EnumMatchingFilters(IEnumMoniker **enumerator, DWORD flags, BOOL exactMatch, DWORD minMerit,
                                        BOOL inputNeeded, DWORD inputTypeCount, const GUID *inputTypes,
                                        const REGPINMEDIUM *inputMedium, const CLSID *inputPinCategory,
                                        BOOL render, BOOL outputNeeded, DWORD outputTypeCount,
                                        const GUID *outputTypes, const REGPINMEDIUM *outputMedium,
                                        const CLSID *outputPinCategory) = 0;
};

PVR_DEFINE_GUID(CLSID_SystemDeviceEnum, "{62BE5D10-60EB-11D0-BD3B-00A0C911CE86}");
PVR_DEFINE_GUID(CLSID_FilterMapper2, "{CDA42200-BD88-11D0-BD4E-00A0C911CE86}");
inline constexpr const GUID &IID_ICreateDevEnum = ICreateDevEnum::ComInterfaceId;
inline constexpr const GUID &IID_IFilterMapper2 = IFilterMapper2::ComInterfaceId;

namespace com {
// A moniker over one entry (also for the graph engine's own use of MatchingFilters).
ComPtr<IMoniker> CreateDeviceMoniker(const TDeviceEntry &entry);
// A property bag over a fixed set of values.
ComPtr<IPropertyBag> CreatePropertyBag(const TPropertyMap &properties);
}
