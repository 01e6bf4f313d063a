#include "outside/FFDShowDecoder.h"

#include "outside/OutsideClasses.h"

namespace outside {

TFFDShowDecoder::TFFDShowDecoder() : TOutsideDecoder(CLSID_ffdshowVideo) {}

HRESULT TFFDShowDecoder::getParam(UINT id, INT *value) {
    if (!value) return E_POINTER;
    TLockGuard lock(FLock);
    const auto found = FParams.find(id);
    if (found == FParams.end()) return E_INVALIDARG;
    *value = found->second;
    return S_OK;
}

HRESULT TFFDShowDecoder::putParam(UINT id, INT value) {
    {
        TLockGuard lock(FLock);
        FParams[id] = value;
    }
    Record(id, value, S_OK);
    return S_OK;
}

void TFFDShowDecoder::Record(UINT id, INT value, HRESULT result) {
    TLockGuard lock(FLock);
    FJournal.push_back({id, value, result});
}

std::vector<TParamWrite> TFFDShowDecoder::Journal() {
    TLockGuard lock(FLock);
    return FJournal;
}

bool TFFDShowDecoder::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TFFDShowDecoder, IffDecoder, ISpecifyPropertyPages>(this, iid, object);
}

} // namespace outside
