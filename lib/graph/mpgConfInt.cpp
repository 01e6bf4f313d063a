#include "graph/mpgConfInt.h"

#include "com/Apartment.h"
#include "graph/IndexReader.h"

namespace {

// The library handle: none, the entry points linked in, or a loaded module.
vcl::HMODULE const kBuiltIn = reinterpret_cast<vcl::HMODULE>(1);
vcl::HMODULE LibHandle = nullptr;

template <class F>
F *Entry(const char *name, F *builtIn) {
    if (!LibHandle) return nullptr;
    if (LibHandle == kBuiltIn) return builtIn;
    return reinterpret_cast<F *>(vcl::GetProcAddress(LibHandle, name));
}

template <class F, class... Args>
bool Call(const char *name, F *builtIn, Args... args) {
    F *entry = Entry(name, builtIn);
    if (!entry) return false;
    try {
        return (entry(args...) & 0xFF) != 0;
    } catch (...) {
        return false;
    }
}

} // namespace

bool SetupDemux(TFilterSet FilterSet, IBaseFilter *Demux, bool UsePTS) {
    return Call("_SetupDemux", &_SetupDemux, FilterSet, Demux, std::int32_t(UsePTS));
}

bool SetIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, const char16_t *Filename, TIndexReader *&IndexReader) {
    return Call("_SetIndexReader", &_SetIndexReader, FilterSet, DeMux, Filename, &IndexReader);
}

bool ReleaseIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, TIndexReader *&IndexReader) {
    return Call("_ReleaseIndexReader", &_ReleaseIndexReader, FilterSet, DeMux, &IndexReader);
}

bool SetupDecoder(TFilterSet FilterSet, IBaseFilter *Decoder) {
    return Call("_SetupDecoder", &_SetupDecoder, FilterSet, Decoder);
}

bool SetResolution(TFilterSet FilterSet, bool Half, IBaseFilter *Decoder) {
    return Call("_SetResolution", &_SetResolution, FilterSet, std::int32_t(Half), Decoder);
}

int CheckFiltersPresent(TFilterSets &filterSetsIndex, TFilterSets &filterSetsNoIndex) {
    auto *entry = Entry("_CheckFiltersPresent", &_CheckFiltersPresent);
    if (!entry) return 0;
    // The entry writes copies, so a call that raises leaves the caller's sets as they were.
    TFilterSets index = filterSetsIndex, noIndex = filterSetsNoIndex;
    try {
        const std::int32_t result = entry(&index, &noIndex);
        filterSetsIndex = index;
        filterSetsNoIndex = noIndex;
        return result;
    } catch (...) {
        return 0;
    }
}

bool ConfigLibraryPresent() { return LibHandle != nullptr; }

TBuiltInConfigLibrary::TBuiltInConfigLibrary() {
    LibHandle = kBuiltIn;
    FComResult = CoInitialize(nullptr);
    // Everything runs in this process; the call is made as a served program would.
    CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT, RPC_C_IMP_LEVEL_DELEGATE, nullptr,
                         EOAC_NONE, nullptr);
}

TBuiltInConfigLibrary::~TBuiltInConfigLibrary() {
    IndexReaderList::FreeAll();
    LibHandle = nullptr;
    if (SUCCEEDED(FComResult)) CoUninitialize();
}

TLoadedConfigLibrary::TLoadedConfigLibrary(const QString &Name) : FModule(vcl::LoadLibrary(Name)) {
    LibHandle = FModule;
    FComResult = CoInitialize(nullptr);
}

TLoadedConfigLibrary::~TLoadedConfigLibrary() {
    if (SUCCEEDED(FComResult)) CoUninitialize();
    LibHandle = nullptr;
    vcl::FreeLibrary(FModule);
}
