// Byte streams: ISequentialStream/IStream as structured storage and the persistence
// functions use them, the access-mode flags shared with storages, and an in-memory stream.
#pragma once

#include "com/ComPtr.h"

#include <QByteArray>

struct LARGE_INTEGER {
    LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
    ULONGLONG QuadPart;
};
// 100-ns intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Access, sharing and creation modes (grfMode).
enum STGM : DWORD {
    STGM_READ = 0x0,
    STGM_WRITE = 0x1,
    STGM_READWRITE = 0x2,
    STGM_SHARE_DENY_NONE = 0x40,
    STGM_SHARE_DENY_READ = 0x30,
    STGM_SHARE_DENY_WRITE = 0x20,
    STGM_SHARE_EXCLUSIVE = 0x10,
    STGM_DIRECT = 0x0,
    STGM_TRANSACTED = 0x10000,
    STGM_CREATE = 0x1000,
    STGM_FAILIFTHERE = 0x0,
};

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STGTY : DWORD { STGTY_STORAGE = 1, STGTY_STREAM = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };

struct STATSTG {
    LPOLESTR pwcsName; // CoTaskMemAlloc'd, the caller frees it; null with STATFLAG_NONAME
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

class ISequentialStream : public IUnknown {
public:
    PVR_COM_INTERFACE(ISequentialStream, IUnknown, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}")
    // S_OK with *read < count at the end of the stream; `read` may be null.
    virtual HRESULT Read(void *buffer, ULONG count, ULONG *read) = 0;
    virtual HRESULT Write(const void *buffer, ULONG count, ULONG *written) = 0;
};

class IStream : public ISequentialStream {
public:
    PVR_COM_INTERFACE(IStream, ISequentialStream, "{0000000C-0000-0000-C000-000000000046}")
    // Seeking before the start gives STG_E_INVALIDFUNCTION; past the end is allowed and a
    // later write fills the gap with zeros.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) = 0;
    virtual HRESULT Stat(STATSTG *stat, DWORD statFlag) = 0;
};

inline constexpr const GUID &IID_ISequentialStream = ISequentialStream::ComInterfaceId;
inline constexpr const GUID &IID_IStream = IStream::ComInterfaceId;

namespace com {
// A growable stream over memory, positioned at 0, holding a copy of `initial`.
ComPtr<IStream> CreateMemoryStream(const QByteArray &initial = {});
// The whole content of a stream made by CreateMemoryStream (empty for other streams).
QByteArray MemoryStreamData(IStream *stream);
}
