#include "graph/mpgConfIntBinding.h"

#include "base/Trace.h"
#include "com/Apartment.h"

namespace mpgconf_binding {

vcl::HMODULE LibHandle = nullptr;
TEntries BuiltIn;

} // namespace mpgconf_binding

namespace {

using namespace mpgconf_binding;

// The entry linked in, or the one of that name in the loaded module.
template <class F>
F *Entry(const char *name, F *TEntries::*builtIn) {
    if (!LibHandle) return nullptr;
    if (LibHandle == kBuiltIn) return BuiltIn.*builtIn;
    return reinterpret_cast<F *>(vcl::GetProcAddress(LibHandle, name));
}

template <class F, class... Args>
bool Call(const char *name, F *TEntries::*builtIn, Args... args) {
    F *entry = Entry(name, builtIn);
    if (!entry) return false;
    try {
        return (entry(args...) & 0xFF) != 0;
    } catch (...) {
        PVR_TRACE(Graph, "configuration entry %s failed: %s", name, TraceExceptionText().c_str());
        return false;
    }
}

} // namespace

bool SetupDemux(TFilterSet FilterSet, IBaseFilter *Demux, bool UsePTS) {
    return Call("_SetupDemux", &TEntries::SetupDemux, FilterSet, Demux, std::int32_t(UsePTS));
}

bool SetIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, const char16_t *Filename, TIndexReader *&IndexReader) {
    return Call("_SetIndexReader", &TEntries::SetIndexReader, FilterSet, DeMux, Filename, &IndexReader);
}

bool ReleaseIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, TIndexReader *&IndexReader) {
    return Call("_ReleaseIndexReader", &TEntries::ReleaseIndexReader, FilterSet, DeMux, &IndexReader);
}

bool SetupDecoder(TFilterSet FilterSet, IBaseFilter *Decoder) {
    return Call("_SetupDecoder", &TEntries::SetupDecoder, FilterSet, Decoder);
}

bool SetResolution(TFilterSet FilterSet, bool Half, IBaseFilter *Decoder) {
    return Call("_SetResolution", &TEntries::SetResolution, FilterSet, std::int32_t(Half), Decoder);
}

int CheckFiltersPresent(TFilterSets &filterSetsIndex, TFilterSets &filterSetsNoIndex) {
    auto *entry = Entry("_CheckFiltersPresent", &TEntries::CheckFiltersPresent);
    if (!entry) return 0;
    // The entry writes copies, so a call that raises leaves the caller's sets as they were.
    TFilterSets index = filterSetsIndex, noIndex = filterSetsNoIndex;
    try {
        const std::int32_t result = entry(&index, &noIndex);
        filterSetsIndex = index;
        filterSetsNoIndex = noIndex;
        return result;
    } catch (...) {
        PVR_TRACE(Graph, "configuration entry _CheckFiltersPresent failed: %s", TraceExceptionText().c_str());
        return 0;
    }
}

bool ConfigLibraryPresent() { return LibHandle != nullptr; }

TLoadedConfigLibrary::TLoadedConfigLibrary(const QString &Name) : FModule(vcl::LoadLibrary(Name)) {
    LibHandle = FModule;
    FComResult = CoInitialize(nullptr);
}

TLoadedConfigLibrary::~TLoadedConfigLibrary() {
    if (SUCCEEDED(FComResult)) CoUninitialize();
    LibHandle = nullptr;
    vcl::FreeLibrary(FModule);
}
