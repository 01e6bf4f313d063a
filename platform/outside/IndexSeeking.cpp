#include "outside/IndexSeeking.h"

#include "outside/Positioning.h"

namespace outside {

namespace {
bool IsMethod(LONG method) { return method >= kSeekImpossible && method <= kSeekIndex; }
}

TIndexSeeking::~TIndexSeeking() {
    if (FIndex) FIndex->UnlockIndex();
}

HRESULT TIndexSeeking::UseIndex(IMediaIndex *index) {
    LONG count = 0;
    if (index && (FAILED(index->Get_EntriesCount(&count)) || count <= 0))
        return E_INVALIDARG;
    TLockGuard lock(FLock);
    if (FIndex) FIndex->UnlockIndex();
    FIndex = index;
    FChecked = false;
    if (FIndex) FIndex->LockIndex();
    FMethod = FIndex ? kSeekIndex : FDefault;
    return S_OK;
}

HRESULT TIndexSeeking::CanUseIndex() {
    TLockGuard lock(FLock);
    return FIndex ? S_OK : S_FALSE;
}

HRESULT TIndexSeeking::GetSeekMethod(LONG *method) {
    if (!method) return E_POINTER;
    TLockGuard lock(FLock);
    *method = FMethod;
    return S_OK;
}

HRESULT TIndexSeeking::UseSeekMethod(LONG method) {
    TLockGuard lock(FLock);
    if (!IsMethod(method) || (method == kSeekIndex && !FIndex)) return E_INVALIDARG;
    FMethod = method;
    return S_OK;
}

HRESULT TIndexSeeking::GetDefaultMethod(LONG *method) {
    if (!method) return E_POINTER;
    TLockGuard lock(FLock);
    *method = FDefault;
    return S_OK;
}

HRESULT TIndexSeeking::SetDefaultMethod(LONG method) {
    if (!IsMethod(method) || method == kSeekIndex) return E_INVALIDARG;
    TLockGuard lock(FLock);
    FDefault = method;
    return S_OK;
}

ComPtr<IMediaIndex> TIndexSeeking::AgreeingIndex(std::int64_t fileSize) {
    ComPtr<IMediaIndex> index;
    {
        TLockGuard lock(FLock);
        if (!FIndex || (FChecked && FCheckedSize == fileSize)) return FAgrees ? FIndex : nullptr;
        index = FIndex;
    }
    // Checked outside the lock: it reads every entry.
    const bool agrees = IndexAgrees(index.Get(), fileSize);
    TLockGuard lock(FLock);
    if (FIndex.Get() != index.Get()) return nullptr; // replaced meanwhile; the next seek checks it
    FChecked = true;
    FCheckedSize = fileSize;
    FAgrees = agrees;
    return agrees ? FIndex : nullptr;
}

ComPtr<IMediaIndex> TIndexSeeking::Index() {
    TLockGuard lock(FLock);
    return FIndex;
}

LONG TIndexSeeking::Method() {
    TLockGuard lock(FLock);
    return FMethod;
}

} // namespace outside
