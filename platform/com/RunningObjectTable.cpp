#include "base/Mutex.h"
#include "com/RunningObjectTable.h"

#include <vector>

namespace {

struct TRegistration {
    DWORD Cookie;
    QString Name;
    ComPtr<IUnknown> Object;
};

class TRunningObjectTable final : public TComObject<IRunningObjectTable> {
public:
    HRESULT Register(DWORD flags, IUnknown *object, IMoniker *name, DWORD *registration) override {
        if (!registration) return E_POINTER;
        *registration = 0;
        if (!object || !name || (flags & ~(ROTFLAGS_REGISTRATIONKEEPSALIVE | ROTFLAGS_ALLOWANYCLIENT)))
            return E_INVALIDARG;
        const QString text = com::MonikerDisplayName(name);
        if (text.isEmpty()) return E_INVALIDARG;
        TLockGuard lock(FLock);
        const bool duplicate = FindLocked(text) != nullptr;
        if (++FLastCookie == 0) ++FLastCookie; // 0 means "not registered" to callers
        FEntries.push_back({FLastCookie, text, ComPtr<IUnknown>(object)});
        *registration = FLastCookie;
        return duplicate ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }

    HRESULT Revoke(DWORD registration) override {
        ComPtr<IUnknown> released; // released after unlocking: its destructor may call back
        {
            TLockGuard lock(FLock);
            for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
                if (it->Cookie == registration) {
                    released = std::move(it->Object);
                    FEntries.erase(it);
                    return S_OK;
                }
        }
        return E_INVALIDARG;
    }

    HRESULT GetObject(IMoniker *name, IUnknown **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!name) return E_INVALIDARG;
        const QString text = com::MonikerDisplayName(name);
        TLockGuard lock(FLock);
        const TRegistration *found = FindLocked(text);
        if (!found) return MK_E_UNAVAILABLE;
        found->Object.CopyTo(object);
        return S_OK;
    }

    QStringList Names() {
        TLockGuard lock(FLock);
        QStringList names;
        for (const TRegistration &r : FEntries) names << r.Name;
        return names;
    }

private:
    const TRegistration *FindLocked(const QString &name) const REQUIRES(FLock) {
        for (const TRegistration &r : FEntries)
            if (r.Name.compare(name, Qt::CaseInsensitive) == 0) return &r;
        return nullptr;
    }

    TMutex FLock;
    std::vector<TRegistration> FEntries GUARDED_BY(FLock);
    DWORD FLastCookie GUARDED_BY(FLock) = 0;
};

TRunningObjectTable &Table() {
    // One table for the process; it holds its own first reference and is never freed,
    // so registrations made by objects destroyed at exit can still be revoked.
    static TRunningObjectTable *table = [] {
        auto *t = new TRunningObjectTable;
        t->AddRef();
        return t;
    }();
    return *table;
}

} // namespace

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable **table) {
    if (!table) return E_POINTER;
    *table = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    *table = &Table();
    (*table)->AddRef();
    return S_OK;
}

QStringList com::RunningObjectNames() { return Table().Names(); }
