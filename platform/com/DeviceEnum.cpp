#include "com/DeviceEnum.h"
#include "com/BuiltinClasses.h"
#include "com/Persist.h"

#include <vector>

namespace {

using namespace com;

class TPropertyBag final : public TComObject<IPropertyBag> {
public:
    explicit TPropertyBag(TPropertyMap properties) : FProperties(std::move(properties)) {}

    HRESULT Read(LPCOLESTR name, VARIANT *value, IErrorLog *) override {
        if (!name || !value) return E_POINTER;
        auto it = FProperties.find(QString::fromUtf16(name));
        if (it == FProperties.end()) return E_INVALIDARG;
        const TPropertyValue &stored = it->second;
        const VARTYPE wanted = value->vt;
        if (const QString *text = std::get_if<QString>(&stored)) {
            if (wanted == VT_EMPTY || wanted == VT_BSTR) return SetText(value, *text);
            bool ok = false;
            const LONG number = text->toInt(&ok);
            return ok ? SetNumber(value, wanted, number) : DISP_E_TYPEMISMATCH;
        }
        const LONG number = std::get<LONG>(stored);
        if (wanted == VT_BSTR) return SetText(value, QString::number(number));
        return SetNumber(value, wanted == VT_EMPTY ? VARTYPE(VT_I4) : wanted, number);
    }

private:
    static HRESULT SetText(VARIANT *value, const QString &text) {
        BSTR copy = SysAllocQString(text);
        if (!copy) return E_OUTOFMEMORY;
        VariantInit(value);
        value->vt = VT_BSTR;
        value->bstrVal = copy;
        return S_OK;
    }
    static HRESULT SetNumber(VARIANT *value, VARTYPE type, LONG number) {
        if (type != VT_I4 && type != VT_UI4 && type != VT_INT && type != VT_UINT) return DISP_E_TYPEMISMATCH;
        VariantInit(value);
        value->vt = type;
        value->lVal = number;
        return S_OK;
    }

    TPropertyMap FProperties;
};

class TDeviceMoniker final : public TComObject<IMoniker> {
public:
    explicit TDeviceMoniker(TDeviceEntry entry) : FEntry(std::move(entry)) {}

    HRESULT BindToObject(IBindCtx *, IMoniker *, REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (FEntry.Clsid == GUID_NULL) return MK_E_NOOBJECT;
        ComPtr<IUnknown> created;
        HRESULT hr = CoCreateInstance(FEntry.Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void **>(created.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) return hr;
        if (ComPtr<IPersistPropertyBag> persist = created.As<IPersistPropertyBag>()) {
            hr = persist->Load(CreatePropertyBag(FEntry.Properties).Get(), nullptr);
            if (FAILED(hr)) return hr;
        }
        return created->QueryInterface(iid, object);
    }

    HRESULT BindToStorage(IBindCtx *, IMoniker *, REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        return CreatePropertyBag(FEntry.Properties)->QueryInterface(iid, object);
    }

    HRESULT GetDisplayName(IBindCtx *, IMoniker *, LPOLESTR *displayName) override {
        if (!displayName) return E_POINTER;
        QString item;
        if (FEntry.Clsid != GUID_NULL) {
            item = GUIDToString(FEntry.Clsid);
        } else if (auto it = FEntry.Properties.find("FriendlyName"); it != FEntry.Properties.end()) {
            if (const QString *name = std::get_if<QString>(&it->second)) item = *name;
        }
        *displayName = CoTaskStrDup("@device:sw:" + GUIDToString(FEntry.Category) + "\\" + item);
        return *displayName ? S_OK : E_OUTOFMEMORY;
    }

private:
    TDeviceEntry FEntry;
};

// Enumerates a fixed snapshot of monikers.
class TEnumMoniker final : public TComObject<IEnumMoniker> {
public:
    TEnumMoniker(std::vector<ComPtr<IMoniker>> items, std::size_t position)
        : FItems(std::move(items)), FPosition(position) {}

    HRESULT Next(ULONG count, IMoniker **monikers, ULONG *fetched) override {
        if (fetched) *fetched = 0;
        if (!monikers || (!fetched && count != 1)) return E_POINTER;
        ULONG n = 0;
        while (n < count && FPosition < FItems.size()) FItems[FPosition++].CopyTo(&monikers[n++]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const std::size_t left = FItems.size() - FPosition;
        if (count > left) {
            FPosition = FItems.size();
            return S_FALSE;
        }
        FPosition += count;
        return S_OK;
    }
    HRESULT Reset() override {
        FPosition = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMoniker **clone) override {
        if (!clone) return E_POINTER;
        *clone = MakeComObject<TEnumMoniker>(FItems, FPosition).Detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<IMoniker>> FItems;
    std::size_t FPosition;
};

class TSystemDeviceEnum final : public TComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker **enumerator, DWORD) override {
        if (!enumerator) return E_POINTER;
        *enumerator = nullptr;
        std::vector<ComPtr<IMoniker>> items;
        for (const TDeviceEntry &entry : CategoryEntries(category)) items.push_back(CreateDeviceMoniker(entry));
        if (items.empty()) return S_FALSE;
        *enumerator = MakeComObject<TEnumMoniker>(std::move(items), 0).Detach();
        return S_OK;
    }
};

class TFilterMapper final : public TComObject<IFilterMapper2> {
public:
    HRESULT EnumMatchingFilters(IEnumMoniker **enumerator, DWORD flags, BOOL exactMatch, DWORD minMerit,
                                BOOL inputNeeded, DWORD inputTypeCount, const GUID *inputTypes,
                                const REGPINMEDIUM *inputMedium, const CLSID *inputPinCategory, BOOL render,
                                BOOL outputNeeded, DWORD outputTypeCount, const GUID *outputTypes,
                                const REGPINMEDIUM *outputMedium, const CLSID *outputPinCategory) override {
        if (!enumerator) return E_POINTER;
        *enumerator = nullptr;
        if (flags != 0 || (inputTypeCount > 0 && !inputTypes) || (outputTypeCount > 0 && !outputTypes))
            return E_INVALIDARG;
        TFilterQuery q;
        q.ExactMatch = exactMatch != FALSE;
        q.MinMerit = minMerit;
        q.InputNeeded = inputNeeded != FALSE;
        q.InputTypes.assign(inputTypes, inputTypes + 2 * std::size_t(inputTypeCount));
        q.InputMedium = inputMedium;
        q.InputPinCategory = inputPinCategory;
        q.Render = render != FALSE;
        q.OutputNeeded = outputNeeded != FALSE;
        q.OutputTypes.assign(outputTypes, outputTypes + 2 * std::size_t(outputTypeCount));
        q.OutputMedium = outputMedium;
        q.OutputPinCategory = outputPinCategory;
        std::vector<ComPtr<IMoniker>> items;
        for (const TFilterRegistration &f : MatchingFilters(q)) items.push_back(CreateDeviceMoniker(FilterEntry(f)));
        *enumerator = MakeComObject<TEnumMoniker>(std::move(items), 0).Detach();
        return S_OK;
    }
};

} // namespace

ComPtr<IMoniker> com::CreateDeviceMoniker(const TDeviceEntry &entry) { return MakeComObject<TDeviceMoniker>(entry); }

ComPtr<IPropertyBag> com::CreatePropertyBag(const TPropertyMap &properties) {
    return MakeComObject<TPropertyBag>(properties);
}

void com_detail::AddBuiltinClasses(const std::function<void(REFCLSID, com::TClassFactory)> &add) {
    add(CLSID_SystemDeviceEnum, com::ClassFactoryOf<TSystemDeviceEnum>());
    add(CLSID_FilterMapper2, com::ClassFactoryOf<TFilterMapper>());
}
