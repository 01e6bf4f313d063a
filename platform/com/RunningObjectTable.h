// The running object table: a process-wide list of objects published under a moniker,
// where inspection tools (and tests) find running filter graphs. It holds a reference on
// each registered object until the registration is revoked.
#pragma once

#include "com/Moniker.h"

#include <QStringList>

class IRunningObjectTable : public IUnknown {
public:
    PVR_COM_INTERFACE(IRunningObjectTable, IUnknown, "{00000010-0000-0000-C000-000000000046}")
    // Cookie in *registration (never 0). A name already registered is registered again and
    // gives MK_S_MONIKERALREADYREGISTERED.
    virtual HRESULT Register(DWORD flags, IUnknown *object, IMoniker *name, DWORD *registration) = 0;
    // E_INVALIDARG for a cookie that is not registered.
    virtual HRESULT Revoke(DWORD registration) = 0;
    // The first object registered under a name equal to the moniker's (case-insensitive);
    // MK_E_UNAVAILABLE when there is none.
    virtual HRESULT GetObject(IMoniker *name, IUnknown **object) = 0;
};

inline constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;
inline constexpr DWORD ROTFLAGS_ALLOWANYCLIENT = 0x2;

inline constexpr const GUID &IID_IRunningObjectTable = IRunningObjectTable::ComInterfaceId;

// `reserved` must be 0 (E_INVALIDARG otherwise).
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable **table);

namespace com {
// Display names of every current registration, in registration order.
QStringList RunningObjectNames();
}
