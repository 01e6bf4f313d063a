// Class creation by class identifier. Every class lives in this process: a registration
// maps a CLSID to a factory, and CoCreateInstance accepts the in-process and local-server
// contexts callers ask for. Unknown classes give REGDB_E_CLASSNOTREG.
#pragma once

#include "com/ComPtr.h"

#include <functional>

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
    CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

// E_POINTER without `object`; CLASS_E_NOAGGREGATION with an outer object (no class here
// aggregates); E_INVALIDARG for a context with no server kind; CO_E_NOTINITIALIZED on a
// thread without COM; REGDB_E_CLASSNOTREG for an unregistered class; otherwise what the
// class's factory returns (E_NOINTERFACE when it lacks `iid`).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **object);

namespace com {

// Creates a new object and queries it for `iid`, returning the reference in *object.
using TClassFactory = std::function<HRESULT(REFIID iid, void **object)>;

// Registers or replaces the factory of a class. Thread-safe.
void RegisterComClass(REFCLSID clsid, TClassFactory factory);
// False when the class was not registered.
bool UnregisterComClass(REFCLSID clsid);
bool IsComClassRegistered(REFCLSID clsid);

// The factory of a default-constructible TComObject class.
template <class T>
TClassFactory ClassFactoryOf() {
    return [](REFIID iid, void **object) -> HRESULT {
        ComPtr<T> instance = MakeComObject<T>();
        return instance->QueryInterface(iid, object);
    };
}

} // namespace com
