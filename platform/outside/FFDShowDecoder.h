// Stand-in for the ffdshow video decoder (CLSID_ffdshowVideo): a store of numbered
// parameters (IffDecoder). Every write is journalled in order with its result, so a
// settings dialog (or a test) can see what a client asked.
#pragma once

#include "base/Mutex.h"
#include "dshow/ConfigInterfaces.h"
#include "outside/OutsideDecoder.h"

#include <map>
#include <vector>

namespace outside {

struct TParamWrite {
    UINT Id = 0;
    INT Value = 0;
    HRESULT Result = S_OK;
    friend bool operator==(const TParamWrite &, const TParamWrite &) = default;
};

class TFFDShowDecoder : public TOutsideDecoder, public IffDecoder {
public:
    TFFDShowDecoder();
    PVR_FORWARD_UNKNOWN(TOutsideDecoder)

    // E_INVALIDARG for a parameter never written.
    HRESULT getParam(UINT id, INT *value) override;
    HRESULT putParam(UINT id, INT value) override;

    std::vector<TParamWrite> Journal();

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // Records one write and its result.
    void Record(UINT id, INT value, HRESULT result);

    TMutex FLock;
    std::map<UINT, INT> FParams GUARDED_BY(FLock);
    std::vector<TParamWrite> FJournal GUARDED_BY(FLock);
};

} // namespace outside
