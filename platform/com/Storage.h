// Structured storage: compound files (the format other compound-file readers open) with
// named streams. A storage keeps its tree in memory and writes the whole file through
// libgsf: in direct mode on Commit and when the last reference to it (or to one of its
// streams) goes; in transacted mode on Commit only.
#pragma once

#include "com/Stream.h"

using SNB = LPOLESTR *;

class IStorage : public IUnknown {
public:
    PVR_COM_INTERFACE(IStorage, IUnknown, "{0000000B-0000-0000-C000-000000000046}")
    // Stream names have at most 31 characters and none of '/', '\', ':', '!'
    // (STG_E_INVALIDNAME). Streams are opened STGM_SHARE_EXCLUSIVE (else
    // STG_E_INVALIDFLAG). An existing name needs STGM_CREATE (else
    // STG_E_FILEALREADYEXISTS) and is replaced by an empty stream.
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream **stream) = 0;
    // STG_E_FILENOTFOUND for a missing stream, STG_E_ACCESSDENIED for write access to a
    // storage opened for reading.
    virtual HRESULT OpenStream(LPCOLESTR name, void *reserved1, DWORD mode, DWORD reserved2, IStream **stream) = 0;
    // Writes the file now; STG_E_WRITEFAULT when it cannot be written.
    virtual HRESULT Commit(DWORD commitFlags) = 0;
};

inline constexpr const GUID &IID_IStorage = IStorage::ComInterfaceId;

// Creates (with STGM_CREATE: replaces) a compound file and returns its root storage. The
// mode needs write access (STG_E_INVALIDFLAG otherwise); STG_E_FILEALREADYEXISTS for an
// existing file without STGM_CREATE; STG_E_PATHNOTFOUND / STG_E_ACCESSDENIED when the file
// cannot be made.
HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage **storage);

// Opens an existing compound file. STG_E_FILENOTFOUND when it does not exist,
// STG_E_ACCESSDENIED when it cannot be read, STG_E_FILEALREADYEXISTS when the file is
// not a compound file (as Windows reports it), STG_E_DOCFILECORRUPT when it is damaged
// or truncated. `priority` and `exclude` must be null.
HRESULT StgOpenStorage(LPCOLESTR name, IStorage *priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage **storage);
