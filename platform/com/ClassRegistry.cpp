#include "com/ClassRegistry.h"

#include "base/Mutex.h"
#include "com/Apartment.h"
#include "com/BuiltinClasses.h"

#include <unordered_map>

namespace {

struct TClassTable {
    TMutex Lock;
    std::unordered_map<GUID, com::TClassFactory> Factories GUARDED_BY(Lock);
};

TClassTable &Table() {
    static TClassTable *table = [] {
        auto *t = new TClassTable; // lives for the process: objects may be created at exit
        TLockGuard lock(t->Lock);
        com_detail::AddBuiltinClasses([t](REFCLSID clsid, com::TClassFactory f) REQUIRES(t->Lock) {
            t->Factories[clsid] = std::move(f);
        });
        return t;
    }();
    return *table;
}

} // namespace

void com::RegisterComClass(REFCLSID clsid, TClassFactory factory) {
    TClassTable &t = Table();
    TLockGuard lock(t.Lock);
    t.Factories[clsid] = std::move(factory);
}

bool com::UnregisterComClass(REFCLSID clsid) {
    TClassTable &t = Table();
    TLockGuard lock(t.Lock);
    return t.Factories.erase(clsid) > 0;
}

bool com::IsComClassRegistered(REFCLSID clsid) {
    TClassTable &t = Table();
    TLockGuard lock(t.Lock);
    return t.Factories.count(clsid) > 0;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
    if (!com::CanCreateObjects()) return CO_E_NOTINITIALIZED;
    com::TClassFactory factory;
    {
        TClassTable &t = Table();
        TLockGuard lock(t.Lock);
        auto it = t.Factories.find(clsid);
        if (it == t.Factories.end()) return REGDB_E_CLASSNOTREG;
        factory = it->second; // called unlocked: constructors may create objects themselves
    }
    const HRESULT hr = factory(iid, object);
    if (FAILED(hr)) *object = nullptr;
    return hr;
}
