#include "com/Moniker.h"
#include "com/Memory.h"
#include "com/RunningObjectTable.h"

#include <cstring>

namespace {

class TItemMoniker final : public TComObject<IMoniker> {
public:
    explicit TItemMoniker(QString name) : FName(std::move(name)) {}

    HRESULT BindToObject(IBindCtx *, IMoniker *, REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        ComPtr<IRunningObjectTable> table;
        HRESULT hr = GetRunningObjectTable(0, &table);
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> found;
        hr = table->GetObject(this, &found);
        if (FAILED(hr)) return hr;
        return found->QueryInterface(iid, object);
    }
    HRESULT BindToStorage(IBindCtx *, IMoniker *, REFIID, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        return MK_E_NOSTORAGE;
    }
    HRESULT GetDisplayName(IBindCtx *, IMoniker *, LPOLESTR *displayName) override {
        if (!displayName) return E_POINTER;
        *displayName = com::CoTaskStrDup(FName);
        return *displayName ? S_OK : E_OUTOFMEMORY;
    }

private:
    QString FName;
};

} // namespace

LPOLESTR com::CoTaskStrDup(const QString &text) {
    const std::size_t n = static_cast<std::size_t>(text.size());
    auto *copy = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
    if (!copy) return nullptr;
    std::memcpy(copy, text.utf16(), n * sizeof(OLECHAR));
    copy[n] = 0;
    return copy;
}

QString com::MonikerDisplayName(IMoniker *moniker) {
    if (!moniker) return {};
    LPOLESTR name = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || !name) return {};
    QString text = QString::fromUtf16(name);
    CoTaskMemFree(name);
    return text;
}

HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker **moniker) {
    if (!moniker) return E_POINTER;
    *moniker = nullptr;
    if (!item) return E_INVALIDARG;
    const QString name = (delimiter ? QString::fromUtf16(delimiter) : QString()) + QString::fromUtf16(item);
    *moniker = MakeComObject<TItemMoniker>(name).Detach();
    return S_OK;
}
