// The front of the configuration library, through which the rest of the system configures
// outside splitters and decoders. A program binds the library in one of two ways, once, at
// start-up, for its lifetime:
//
// - TBuiltInConfigLibrary: the entry points are linked into the program and called
//   directly (thumbbench). Start-up also initialises COM for the main thread and sets the
//   process's COM security; shutdown frees every frame-index reader still handed out.
// - TLoadedConfigLibrary: the library is loaded at run time under the name "mpgconf.dll"
//   (navidisc), which is the file mpgconf.so beside the executable (vcl/DynamicLibrary.h);
//   every call looks its entry point up by name. The program must export its own symbols
//   (CMake ENABLE_EXPORTS) so the library shares the program's COM classes and apartments.
//
// Without a bound library, or when the entry point is missing, every call returns false
// without calling anything. Whatever a call raises becomes a false result.
#pragma once

#include "com/HResult.h"
#include "graph/mpgConfig.h"
#include "outside/OutsideClasses.h"
#include "vcl/DynamicLibrary.h"

#include <QString>

bool SetupDemux(TFilterSet FilterSet, IBaseFilter *Demux, bool UsePTS);
// Attaches a reader of the frame index `Filename` to the demultiplexer (Moonlight and
// Elecard); IndexReader receives the reader, which the library owns until released.
bool SetIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, const char16_t *Filename, TIndexReader *&IndexReader);
bool ReleaseIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, TIndexReader *&IndexReader);
bool SetupDecoder(TFilterSet FilterSet, IBaseFilter *Decoder);
bool SetResolution(TFilterSet FilterSet, bool Half, IBaseFilter *Decoder);
// Fills both sets from the installed filters and returns non-zero; 0 with both sets
// untouched when the library or its entry is missing or the call raises.
int CheckFiltersPresent(TFilterSets &filterSetsIndex, TFilterSets &filterSetsNoIndex);

// True while a library is bound.
bool ConfigLibraryPresent();

inline constexpr char kConfigLibraryName[] = "mpgconf.dll";

class TBuiltInConfigLibrary {
public:
    TBuiltInConfigLibrary();
    ~TBuiltInConfigLibrary();
    TBuiltInConfigLibrary(const TBuiltInConfigLibrary &) = delete;
    TBuiltInConfigLibrary &operator=(const TBuiltInConfigLibrary &) = delete;

private:
    HRESULT FComResult;
};

class TLoadedConfigLibrary {
public:
    explicit TLoadedConfigLibrary(const QString &Name = QString::fromLatin1(kConfigLibraryName));
    ~TLoadedConfigLibrary();
    TLoadedConfigLibrary(const TLoadedConfigLibrary &) = delete;
    TLoadedConfigLibrary &operator=(const TLoadedConfigLibrary &) = delete;

    bool Loaded() const { return FModule != nullptr; }

private:
    vcl::HMODULE FModule;
    HRESULT FComResult;
};
