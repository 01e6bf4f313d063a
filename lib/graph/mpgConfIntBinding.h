// How the front unit reaches the entry points: the library handle (none, built in, or a
// loaded module) and, for the built-in case, the table of entries linked into the program.
// The table is filled only by TBuiltInConfigLibrary (mpgConfIntBuiltIn.cpp), so a program
// that loads the library links none of the entry points' code itself.
#pragma once

#include "graph/mpgConfInt.h"

namespace mpgconf_binding {

struct TEntries {
    decltype(_SetupDemux) *SetupDemux = nullptr;
    decltype(_SetIndexReader) *SetIndexReader = nullptr;
    decltype(_ReleaseIndexReader) *ReleaseIndexReader = nullptr;
    decltype(_SetupDecoder) *SetupDecoder = nullptr;
    decltype(_SetResolution) *SetResolution = nullptr;
    decltype(_CheckFiltersPresent) *CheckFiltersPresent = nullptr;
};

inline vcl::HMODULE const kBuiltIn = reinterpret_cast<vcl::HMODULE>(1);
extern vcl::HMODULE LibHandle;
extern TEntries BuiltIn;

} // namespace mpgconf_binding
