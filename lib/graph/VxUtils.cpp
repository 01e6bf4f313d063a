#include "graph/VxUtils.h"

#include "com/ClassRegistry.h"
#include "com/DeviceEnum.h"
#include "com/RunningObjectTable.h"
#include "com/Variant.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// The Direct3D video renderer (VMR-9) of the renderer set.
PVR_DEFINE_GUID(kDirect3DRendererClass, "{51B4ABF3-748F-4E3B-A276-C828330E926A}");

// Reads a text property; empty on failure.
bool ReadBagText(IPropertyBag *bag, const char16_t *name, QString &text) {
    VARIANT value;
    VariantInit(&value);
    const bool ok = SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR;
    if (ok) text = QStringFromBSTR(value.bstrVal);
    VariantClear(&value);
    return ok;
}

ComPtr<IEnumMoniker> ClassEnumerator(const GUID &category) {
    ComPtr<ICreateDevEnum> devEnum;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC, IID_PPV_ARGS(&devEnum))))
        return nullptr;
    ComPtr<IEnumMoniker> enumerator;
    if (devEnum->CreateClassEnumerator(category, &enumerator, 0) != S_OK) return nullptr;
    return enumerator;
}

} // namespace

QString TFilCatNode::FriendlyNameText() const { return vcl::FromAnsi(FriendlyName, FriendlyNameLength); }

void TFilCatNode::SetFriendlyName(const QString &name) {
    const QByteArray ansi = vcl::ToAnsi(name).left(sizeof FriendlyName);
    std::memset(FriendlyName, 0, sizeof FriendlyName);
    std::memcpy(FriendlyName, ansi.constData(), static_cast<std::size_t>(ansi.size()));
    FriendlyNameLength = static_cast<BYTE>(ansi.size());
}

TSysDevEnum::TSysDevEnum() { GetCat(FCategories, CLSID_ActiveMovieCategories); }

TSysDevEnum::TSysDevEnum(const GUID &guid) : TSysDevEnum() { SelectGUIDCategory(guid); }

TSysDevEnum::~TSysDevEnum() = default;

void TSysDevEnum::SelectGUIDCategory(const GUID &guid) {
    FGUID = guid;
    GetCat(FFilters, FGUID);
}

void TSysDevEnum::SelectIndexCategory(int index) {
    SelectGUIDCategory(index >= 0 && index < CountCategories() ? FCategories[std::size_t(index)]->CLSID : GUID_NULL);
}

TFilCatNode TSysDevEnum::GetCategory(int item) const {
    return item >= 0 && item < CountCategories() ? *FCategories[std::size_t(item)] : TFilCatNode{};
}

TFilCatNode TSysDevEnum::GetFilter(int item) const {
    return item >= 0 && item < CountFilters() ? *FFilters[std::size_t(item)] : TFilCatNode{};
}

void TSysDevEnum::GetCat(TNodeList &list, const GUID &category) {
    list.clear();
    ComPtr<IEnumMoniker> enumerator = ClassEnumerator(category);
    if (!enumerator) return;
    ComPtr<IMoniker> moniker;
    while (enumerator->Next(1, &moniker, nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
        auto node = std::make_unique<TFilCatNode>();
        ACategory = node.get();
        QString text;
        if (ReadBagText(bag.Get(), u"FriendlyName", text)) ACategory->SetFriendlyName(text);
        if (!ReadBagText(bag.Get(), u"CLSID", text) || !TryStringToGUID(text, ACategory->CLSID))
            ACategory->CLSID = GUID_NULL;
        list.push_back(std::move(node));
    }
    ACategory = nullptr;
}

ComPtr<IMoniker> TSysDevEnum::MonikerAt(int index) {
    if (index < 0 || index >= CountFilters()) return nullptr;
    ComPtr<IEnumMoniker> enumerator = ClassEnumerator(FGUID);
    if (!enumerator) return nullptr;
    ComPtr<IMoniker> moniker;
    enumerator->Skip(static_cast<ULONG>(index));
    if (enumerator->Next(1, &moniker, nullptr) != S_OK) moniker = nullptr;
    enumerator->Reset();
    return moniker;
}

ComPtr<IMoniker> TSysDevEnum::GetMoniker(int index) { return MonikerAt(index); }

ComPtr<IBaseFilter> TSysDevEnum::GetBaseFilter(int index) {
    ComPtr<IMoniker> moniker = MonikerAt(index);
    ComPtr<IBaseFilter> filter;
    if (moniker && FAILED(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&filter)))) filter = nullptr;
    return filter;
}

ComPtr<IBaseFilter> TSysDevEnum::GetBaseFilter(const GUID &guid) {
    auto it = std::find_if(FFilters.begin(), FFilters.end(), [&](const auto &node) { return node->CLSID == guid; });
    if (it == FFilters.end()) return nullptr;
    return GetBaseFilter(static_cast<int>(it - FFilters.begin()));
}

bool IsWritableFile(const QString &Filename) {
    struct stat info;
    if (::stat(QFile::encodeName(Filename).constData(), &info) != 0) return false; // attributes -1
    return (info.st_mode & S_IWUSR) != 0;
}

TWinVersion ClassifyWinVersion(DWORD platformId, DWORD majorVersion, DWORD minorVersion) {
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) return majorVersion >= 4 ? wv98 : wvUnSupported;
    if (platformId == VER_PLATFORM_WIN32_NT && majorVersion >= 5) return minorVersion == 0 ? wvWin2000 : wvWinXP;
    return wvUnSupported;
}

TWinVersion GetWinVersionClass() { return ClassifyWinVersion(VER_PLATFORM_WIN32_NT, 5, 1); }

bool DirectX81Present() { return com::IsComClassRegistered(kDirect3DRendererClass); }

QString RotGraphName(IGraphBuilder *Graph) {
    const auto pointer = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Graph));
    return QString::asprintf("FilterGraph %08X pid %llX", pointer,
                             static_cast<unsigned long long>(QCoreApplication::applicationPid()));
}

void AddGraphToRot(IGraphBuilder *Graph, bool Add, DWORD &Register) {
    ComPtr<IRunningObjectTable> table;
    if (FAILED(GetRunningObjectTable(0, &table))) return;
    if (!Add) {
        table->Revoke(Register);
        Register = 0;
        return;
    }
    const std::u16string name = RotGraphName(Graph).toStdU16String();
    ComPtr<IMoniker> moniker;
    if (SUCCEEDED(CreateItemMoniker(u"!", name.c_str(), &moniker))) table->Register(0, Graph, moniker.Get(), &Register);
}
