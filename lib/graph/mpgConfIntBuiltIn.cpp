// The built-in binding of the front unit: the entry points linked into the program.
#include "graph/mpgConfIntBinding.h"

#include "com/Apartment.h"

using namespace mpgconf_binding;

TBuiltInConfigLibrary::TBuiltInConfigLibrary() {
    BuiltIn = {&_SetupDemux,   &_SetIndexReader, &_ReleaseIndexReader,
               &_SetupDecoder, &_SetResolution,  &_CheckFiltersPresent};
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
