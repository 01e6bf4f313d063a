#include "com/MemoryStream.h"
#include "com/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace com_detail {

TMemoryStream::TMemoryStream(std::shared_ptr<TStreamData> data, QString name, bool writable,
                             std::function<void()> onWrite, ComPtr<IUnknown> keepAlive)
    : FData(std::move(data)), FName(std::move(name)), FWritable(writable), FOnWrite(std::move(onWrite)),
      FKeepAlive(std::move(keepAlive)) {}

HRESULT TMemoryStream::Read(void *buffer, ULONG count, ULONG *read) {
    if (read) *read = 0;
    if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
    TLockGuard lock(FData->Lock);
    const ULONGLONG size = static_cast<ULONGLONG>(FData->Bytes.size());
    const ULONGLONG available = FPosition < size ? size - FPosition : 0;
    const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(count, available));
    if (n > 0) std::memcpy(buffer, FData->Bytes.constData() + FPosition, n);
    FPosition += n;
    if (read) *read = n;
    return S_OK;
}

HRESULT TMemoryStream::Write(const void *buffer, ULONG count, ULONG *written) {
    if (written) *written = 0;
    if (!FWritable) return STG_E_ACCESSDENIED;
    if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
    if (count == 0) return S_OK;
    {
        TLockGuard lock(FData->Lock);
        const ULONGLONG end = FPosition + count;
        if (end > static_cast<ULONGLONG>(std::numeric_limits<qsizetype>::max() / 2)) return STG_E_MEDIUMFULL;
        if (end > static_cast<ULONGLONG>(FData->Bytes.size()))
            FData->Bytes.resize(static_cast<qsizetype>(end), '\0');
        std::memcpy(FData->Bytes.data() + FPosition, buffer, count);
        FPosition = end;
    }
    if (written) *written = count;
    if (FOnWrite) FOnWrite();
    return S_OK;
}

HRESULT TMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) {
    LONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(FPosition); break;
    case STREAM_SEEK_END: {
        TLockGuard lock(FData->Lock);
        base = FData->Bytes.size();
        break;
    }
    default: return STG_E_INVALIDFUNCTION;
    }
    if ((move.QuadPart < 0 && base + move.QuadPart < 0) ||
        (move.QuadPart > 0 && base > std::numeric_limits<LONGLONG>::max() - move.QuadPart))
        return STG_E_INVALIDFUNCTION;
    FPosition = static_cast<ULONGLONG>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = FPosition;
    return S_OK;
}

HRESULT TMemoryStream::Stat(STATSTG *stat, DWORD statFlag) {
    if (!stat) return STG_E_INVALIDPOINTER;
    if (statFlag != STATFLAG_DEFAULT && statFlag != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    {
        TLockGuard lock(FData->Lock);
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(FData->Bytes.size());
    }
    stat->grfMode = (FWritable ? STGM_READWRITE : STGM_READ) | STGM_SHARE_EXCLUSIVE;
    if (statFlag == STATFLAG_DEFAULT) {
        const qsizetype n = FName.size();
        stat->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(std::size_t(n + 1) * sizeof(OLECHAR)));
        if (!stat->pwcsName) return STG_E_INSUFFICIENTMEMORY;
        std::memcpy(stat->pwcsName, FName.utf16(), std::size_t(n) * sizeof(OLECHAR));
        stat->pwcsName[n] = 0;
    }
    return S_OK;
}

QByteArray TMemoryStream::Snapshot() {
    TLockGuard lock(FData->Lock);
    return FData->Bytes;
}

} // namespace com_detail

ComPtr<IStream> com::CreateMemoryStream(const QByteArray &initial) {
    auto data = std::make_shared<com_detail::TStreamData>();
    {
        TLockGuard lock(data->Lock); // not shared yet; the lock only satisfies the check
        data->Bytes = initial;
    }
    return MakeComObject<com_detail::TMemoryStream>(std::move(data), QString(), true, nullptr, nullptr);
}

QByteArray com::MemoryStreamData(IStream *stream) {
    auto *memory = dynamic_cast<com_detail::TMemoryStream *>(stream);
    return memory ? memory->Snapshot() : QByteArray();
}
