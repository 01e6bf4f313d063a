// The frame-index server: a COM class that opens ".mlmix" files (MlmixFormat.h) and hands
// out their indexes and entries. Frame index readers create it by class identifier; a
// demultiplexer that seeks by index is given one of its IMediaIndex objects.
//
// Each interface declares its methods in table order. Texts come back as BSTRs that the
// caller frees with SysFreeString. Set_IndexFileName reads the whole file into memory once;
// the IMediaIndex and IIndexEntry objects handed out keep their own reference to what was
// read, so they stay valid (and unchanged) when the reader opens another file or is released.
// The objects hold no locks: each is used from the thread that builds and runs its graph.
//
// Every program that links pvr_outside has the class registered at start-up, as an installed
// server would be; RegisterIndexServer puts it back after a test has unregistered it.
#pragma once

#include "com/ClassRegistry.h"
#include "com/Unknown.h"
#include "com/WinTypes.h"

PVR_DEFINE_GUID(CLASS_MIxReader, "{3C46A1D3-C35A-48C0-95AD-A1C7143F124B}");
// Identifies the entry record of format version 1 (Get_EntryStructGuid).
PVR_DEFINE_GUID(MLMIX_ENTRY_V1, "{AF3C1818-25FE-4F1D-949B-55610BB9B02F}");

// One frame of an index. 64-bit values are split into two 32-bit halves, high half first.
class IIndexEntry : public IUnknown {
public:
    PVR_COM_INTERFACE(IIndexEntry, IUnknown, "{53B94098-E1E4-4099-B7A8-66EDB5C7BAF9}")
    virtual HRESULT Get_IsTimeValid(VARIANT_BOOL *valid) = 0;
    // Media time in 100 ns units from the start of the stream.
    virtual HRESULT GetTime(LONG *high, ULONG *low) = 0;
    virtual HRESULT Get_IsNumberValid(VARIANT_BOOL *valid) = 0;
    virtual HRESULT Get_Number(LONG *number) = 0;
    virtual HRESULT Get_IsOffsetValid(VARIANT_BOOL *valid) = 0;
    // Byte offset of the frame's first packet in the recording.
    virtual HRESULT GetOffset(LONG *high, ULONG *low) = 0;
    // "I", "B" or "P"; empty when the picture type is unknown.
    virtual HRESULT Get_TypeCode(BSTR *code) = 0;
};

// One index of a file: the frames of one stream in presentation order, addressed 0 to
// count - 1. Get_Entry gives E_INVALIDARG (and null) outside that range.
class IMediaIndex : public IUnknown {
public:
    PVR_COM_INTERFACE(IMediaIndex, IUnknown, "{15165B12-794A-4D0D-B5BC-10849BFF856F}")
    // An index never changes once read; the lock only counts, and UnlockIndex without a
    // matching LockIndex gives E_UNEXPECTED.
    virtual HRESULT LockIndex() = 0;
    virtual HRESULT Get_IndexTypeCode(BSTR *code) = 0;
    virtual HRESULT Get_EntryStructGuid(GUID *guid) = 0;
    virtual HRESULT Get_IsProgramNumValid(VARIANT_BOOL *valid) = 0;
    virtual HRESULT Get_ProgramNum(LONG *number) = 0;
    virtual HRESULT Get_IsPIDValid(VARIANT_BOOL *valid) = 0;
    virtual HRESULT Get_PID(LONG *pid) = 0;
    virtual HRESULT Get_IsStreamIdValid(VARIANT_BOOL *valid) = 0;
    virtual HRESULT Get_Streamid(LONG *id) = 0;
    virtual HRESULT Get_IsSubStreamIdVlaid(VARIANT_BOOL *valid) = 0;
    virtual HRESULT Get_SubStreamId(LONG *id) = 0;
    virtual HRESULT UnlockIndex() = 0;
    virtual HRESULT Get_EntriesCount(LONG *count) = 0;
    virtual HRESULT Get_Entry(LONG index, IIndexEntry **entry) = 0;
};

// The reader of one index file at a time. Before a file is opened (or after opening one
// failed) the texts are empty, the counts and the version 0, and there is no index.
// Set_IndexFileName returns the results of mlmix::Load, E_INVALIDARG for an empty name.
class IMIxReader : public IUnknown {
public:
    PVR_COM_INTERFACE(IMIxReader, IUnknown, "{432BC59E-1F01-4A01-AA74-C453AEE67CE2}")
    virtual HRESULT Get_IndexFileName(BSTR *name) = 0;
    virtual HRESULT Set_IndexFileName(BSTR name) = 0;
    // Format version of the open file.
    virtual HRESULT Get_Version(LONG *version) = 0;
    virtual HRESULT Get_MediaFileName(BSTR *name) = 0;
    virtual HRESULT Get_MediaFileTypeCode(BSTR *code) = 0;
    virtual HRESULT Get_IndexesCount(LONG *count) = 0;
    // E_INVALIDARG (and null) for a number outside 0 to count - 1.
    virtual HRESULT Get_Index(LONG number, IMediaIndex **index) = 0;
};

// The same reader as asked for by clients that open their file later.
class IMIxReader2 : public IMIxReader {
public:
    PVR_COM_INTERFACE(IMIxReader2, IMIxReader, "{77902765-A6AC-42E1-ABDC-8A13FB849BC6}")
};

namespace outside {

// Registers CLASS_MIxReader with the class registry (again).
void RegisterIndexServer();

} // namespace outside
