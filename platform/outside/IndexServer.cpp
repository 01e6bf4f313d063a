#include "outside/IndexServer.h"

#include "base/Trace.h"
#include "com/ComPtr.h"
#include "com/Variant.h"
#include "outside/MlmixFormat.h"

#include <memory>

namespace {

using TFilePtr = std::shared_ptr<const mlmix::TFile>;

HRESULT PutText(const QString &text, BSTR *out) {
    if (!out) return E_POINTER;
    *out = SysAllocQString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Why mlmix::Load refused an index file, for the trace.
const char *RefusalText(HRESULT hr) {
    switch (hr) {
    case STG_E_FILENOTFOUND: return "no such file";
    case STG_E_ACCESSDENIED: return "not readable";
    case STG_E_READFAULT: return "a read failed";
    case VFW_E_FILE_TOO_SHORT: return "cut short";
    case VFW_E_INVALID_FILE_VERSION: return "written by another version";
    case VFW_E_INVALID_FILE_FORMAT: return "not a frame index, or damaged";
    default: return "refused";
    }
}

template <class T>
HRESULT PutValue(T value, T *out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT PutFlag(bool value, VARIANT_BOOL *out) { return PutValue(value ? VARIANT_TRUE : VARIANT_FALSE, out); }

HRESULT PutHalves(std::int64_t value, LONG *high, ULONG *low) {
    if (!high || !low) return E_POINTER;
    *high = static_cast<LONG>(value >> 32);
    *low = static_cast<ULONG>(value & 0xFFFFFFFF);
    return S_OK;
}

class TIndexEntry final : public TComObject<IIndexEntry> {
public:
    explicit TIndexEntry(const mlmix::TEntry &entry) : FEntry(entry) {}

    HRESULT Get_IsTimeValid(VARIANT_BOOL *valid) override { return PutFlag(FEntry.TimeValid, valid); }
    HRESULT GetTime(LONG *high, ULONG *low) override { return PutHalves(FEntry.Time, high, low); }
    HRESULT Get_IsNumberValid(VARIANT_BOOL *valid) override { return PutFlag(FEntry.NumberValid, valid); }
    HRESULT Get_Number(LONG *number) override { return PutValue<LONG>(FEntry.Number, number); }
    HRESULT Get_IsOffsetValid(VARIANT_BOOL *valid) override { return PutFlag(FEntry.OffsetValid, valid); }
    HRESULT GetOffset(LONG *high, ULONG *low) override { return PutHalves(FEntry.Offset, high, low); }
    HRESULT Get_TypeCode(BSTR *code) override {
        return PutText(FEntry.PictureType ? QString(QChar(FEntry.PictureType)) : QString(), code);
    }

private:
    const mlmix::TEntry FEntry; // 24 bytes: a copy is cheaper than a reference to the file
};

class TMediaIndex final : public TComObject<IMediaIndex> {
public:
    TMediaIndex(TFilePtr file, const mlmix::TIndex &index) : FFile(std::move(file)), FIndex(index) {}

    HRESULT LockIndex() override {
        ++FLocks;
        return S_OK;
    }
    HRESULT Get_IndexTypeCode(BSTR *code) override { return PutText(FIndex.TypeCode, code); }
    HRESULT Get_EntryStructGuid(GUID *guid) override { return PutValue(MLMIX_ENTRY_V1, guid); }
    HRESULT Get_IsProgramNumValid(VARIANT_BOOL *valid) override { return PutFlag(FIndex.ProgramNumber.Valid, valid); }
    HRESULT Get_ProgramNum(LONG *number) override { return PutValue<LONG>(FIndex.ProgramNumber.Value, number); }
    HRESULT Get_IsPIDValid(VARIANT_BOOL *valid) override { return PutFlag(FIndex.Pid.Valid, valid); }
    HRESULT Get_PID(LONG *pid) override { return PutValue<LONG>(FIndex.Pid.Value, pid); }
    HRESULT Get_IsStreamIdValid(VARIANT_BOOL *valid) override { return PutFlag(FIndex.StreamId.Valid, valid); }
    HRESULT Get_Streamid(LONG *id) override { return PutValue<LONG>(FIndex.StreamId.Value, id); }
    HRESULT Get_IsSubStreamIdVlaid(VARIANT_BOOL *valid) override { return PutFlag(FIndex.SubStreamId.Valid, valid); }
    HRESULT Get_SubStreamId(LONG *id) override { return PutValue<LONG>(FIndex.SubStreamId.Value, id); }
    HRESULT UnlockIndex() override {
        if (FLocks == 0) return E_UNEXPECTED;
        --FLocks;
        return S_OK;
    }
    HRESULT Get_EntriesCount(LONG *count) override {
        return PutValue(static_cast<LONG>(FIndex.Entries.size()), count);
    }
    HRESULT Get_Entry(LONG index, IIndexEntry **entry) override {
        if (!entry) return E_POINTER;
        *entry = nullptr;
        if (index < 0 || std::size_t(index) >= FIndex.Entries.size()) return E_INVALIDARG;
        *entry = MakeComObject<TIndexEntry>(FIndex.Entries[std::size_t(index)]).Detach();
        return S_OK;
    }

private:
    const TFilePtr FFile; // keeps FIndex alive
    const mlmix::TIndex &FIndex;
    unsigned FLocks = 0;
};

class TMIxReader final : public TComObject<IMIxReader2> {
public:
    HRESULT Get_IndexFileName(BSTR *name) override { return PutText(FIndexFileName, name); }
    HRESULT Set_IndexFileName(BSTR name) override {
        const QString path = QStringFromBSTR(name);
        FFile.reset();
        FIndexFileName.clear();
        if (path.isEmpty()) return E_INVALIDARG;
        auto file = std::make_shared<mlmix::TFile>();
        const HRESULT hr = mlmix::Load(path, *file);
        if (FAILED(hr)) {
            PVR_TRACE(Files, "index file %s: %s (0x%08x)", qUtf8Printable(path), RefusalText(hr), static_cast<unsigned>(hr));
            return hr;
        }
        FFile = std::move(file);
        FIndexFileName = path;
        return S_OK;
    }
    HRESULT Get_Version(LONG *version) override { return PutValue<LONG>(FFile ? mlmix::kVersion : 0, version); }
    HRESULT Get_MediaFileName(BSTR *name) override { return PutText(FFile ? FFile->MediaFileName : QString(), name); }
    HRESULT Get_MediaFileTypeCode(BSTR *code) override {
        return PutText(FFile ? FFile->MediaFileTypeCode : QString(), code);
    }
    HRESULT Get_IndexesCount(LONG *count) override {
        return PutValue(FFile ? static_cast<LONG>(FFile->Indexes.size()) : 0, count);
    }
    HRESULT Get_Index(LONG number, IMediaIndex **index) override {
        if (!index) return E_POINTER;
        *index = nullptr;
        if (!FFile || number < 0 || std::size_t(number) >= FFile->Indexes.size()) return E_INVALIDARG;
        *index = MakeComObject<TMediaIndex>(FFile, FFile->Indexes[std::size_t(number)]).Detach();
        return S_OK;
    }

private:
    QString FIndexFileName;
    TFilePtr FFile;
};

} // namespace

void outside::RegisterIndexServer() {
    com::RegisterComClass(CLASS_MIxReader, com::ClassFactoryOf<TMIxReader>());
}

// The build asks the linker for this symbol in every program that links pvr_outside, so the
// registration below is never left out with an unreferenced archive member.
extern "C" const int pvr_outside_index_server = [] {
    outside::RegisterIndexServer();
    return 1;
}();
