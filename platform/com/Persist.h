// Persistence interfaces: objects that name their class (IPersist), save to and load
// from a stream (IPersistStream), and read their settings from a property bag
// (IPropertyBag, IPersistPropertyBag), plus the stream helpers that store an object as its
// CLSID followed by its own data.
#pragma once

#include "com/Stream.h"
#include "com/Variant.h"

class IPersist : public IUnknown {
public:
    PVR_COM_INTERFACE(IPersist, IUnknown, "{0000010C-0000-0000-C000-000000000046}")
    virtual HRESULT GetClassID(CLSID *classId) = 0;
};

class IPersistStream : public IPersist {
public:
    PVR_COM_INTERFACE(IPersistStream, IPersist, "{00000109-0000-0000-C000-000000000046}")
    virtual HRESULT Load(IStream *stream) = 0;
    virtual HRESULT Save(IStream *stream, BOOL clearDirty) = 0;
};

// Receives the errors a property bag meets while reading; callers here pass none.
class IErrorLog : public IUnknown {
public:
    PVR_COM_INTERFACE(IErrorLog, IUnknown, "{3127CA40-446E-11CE-8135-00AA004BB851}")
};

class IPropertyBag : public IUnknown {
public:
    PVR_COM_INTERFACE(IPropertyBag, IUnknown, "{55272A00-42CB-11CE-8135-00AA004BB851}")
    // With value->vt VT_EMPTY the stored type is returned; with another type the stored
    // value is converted to it (DISP_E_TYPEMISMATCH when it cannot be). A missing
    // property gives E_INVALIDARG and leaves *value alone.
    virtual HRESULT Read(LPCOLESTR name, VARIANT *value, IErrorLog *log) = 0;
};

class IPersistPropertyBag : public IPersist {
public:
    PVR_COM_INTERFACE(IPersistPropertyBag, IPersist, "{37D84F60-42CB-11CE-8135-00AA004BB851}")
    virtual HRESULT Load(IPropertyBag *bag, IErrorLog *log) = 0;
};

inline constexpr const GUID &IID_IPersist = IPersist::ComInterfaceId;
inline constexpr const GUID &IID_IPersistStream = IPersistStream::ComInterfaceId;
inline constexpr const GUID &IID_IPropertyBag = IPropertyBag::ComInterfaceId;
inline constexpr const GUID &IID_IPersistPropertyBag = IPersistPropertyBag::ComInterfaceId;

// 16 bytes in the on-disk GUID order (Data1..Data3 little-endian, then Data4).
// Reading past the end gives STG_E_READFAULT.
HRESULT WriteClassStm(IStream *stream, REFCLSID clsid);
HRESULT ReadClassStm(IStream *stream, CLSID *clsid);

// Writes the object's CLSID, then lets the object save itself. A null object writes
// GUID_NULL and returns S_FALSE.
HRESULT OleSaveToStream(IPersistStream *object, IStream *stream);
// Reads the CLSID, creates that class, asks it for `iid` and lets it load the rest.
// REGDB_E_CLASSNOTREG for an unknown class, STG_E_READFAULT for a truncated stream, the
// object's own result when its Load fails (no object is returned then).
HRESULT OleLoadFromStream(IStream *stream, REFIID iid, void **object);
