// Monikers: names that bind to objects. Device monikers come from the system device
// enumerator and the filter mapper (see DeviceEnum.h); item monikers name objects in the
// running object table.
#pragma once

#include "com/ComPtr.h"

#include <QString>

// Bind contexts carry no options in process; callers pass null.
class IBindCtx : public IUnknown {
public:
    PVR_COM_INTERFACE(IBindCtx, IUnknown, "{0000000E-0000-0000-C000-000000000046}")
};

class IMoniker : public IUnknown {
public:
    PVR_COM_INTERFACE(IMoniker, IUnknown, "{0000000F-0000-0000-C000-000000000046}")
    // The named object, as `iid`.
    virtual HRESULT BindToObject(IBindCtx *context, IMoniker *left, REFIID iid, void **object) = 0;
    // Storage that describes the object (a device moniker's property bag).
    virtual HRESULT BindToStorage(IBindCtx *context, IMoniker *left, REFIID iid, void **object) = 0;
    // The name as text, CoTaskMemAlloc'd; the caller frees it with CoTaskMemFree.
    virtual HRESULT GetDisplayName(IBindCtx *context, IMoniker *left, LPOLESTR *displayName) = 0;
};

class IEnumMoniker : public IUnknown {
public:
    PVR_COM_INTERFACE(IEnumMoniker, IUnknown, "{00000102-0000-0000-C000-000000000046}")
    // S_OK when `count` monikers were returned, S_FALSE when fewer. `fetched` may be null
    // only for a count of 1.
    virtual HRESULT Next(ULONG count, IMoniker **monikers, ULONG *fetched) = 0;
    // S_FALSE when the end came first.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // A new enumerator over the same list at the same position.
    virtual HRESULT Clone(IEnumMoniker **clone) = 0;
};

inline constexpr const GUID &IID_IBindCtx = IBindCtx::ComInterfaceId;
inline constexpr const GUID &IID_IMoniker = IMoniker::ComInterfaceId;
inline constexpr const GUID &IID_IEnumMoniker = IEnumMoniker::ComInterfaceId;

// An item moniker: its display name is the delimiter followed by the item. It binds to
// the object registered under the same name in the running object table
// (MK_E_UNAVAILABLE when none is).
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker **moniker);

namespace com {
// The display name of a moniker as Qt text; empty when it has none.
QString MonikerDisplayName(IMoniker *moniker);
// Copies text into a CoTaskMemAlloc'd zero-terminated buffer (null when out of memory).
LPOLESTR CoTaskStrDup(const QString &text);
}
