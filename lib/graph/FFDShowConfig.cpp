#include "graph/FFDShowConfig.h"

#include "graph/ConfigSupport.h"

#include "dshow/ConfigInterfaces.h"

namespace FFDShowConfig {

namespace {

// A write that must succeed runs only while all before it did, and must return S_OK; a
// write that always runs only needs a result that is not an error.
enum class TWhen { WhileOk, Always };

struct TParam {
    UINT Id;
    INT Value;
    TWhen When;
};

constexpr TParam kSequence[] = {
    {2313, 0, TWhen::Always},  {76, 1, TWhen::WhileOk},   {98, 1, TWhen::Always},    {1013, 5, TWhen::WhileOk},
    {1012, 5, TWhen::WhileOk}, {1001, 1, TWhen::WhileOk}, {1002, 1, TWhen::WhileOk}, {1003, 1, TWhen::WhileOk},
    {1005, 1, TWhen::WhileOk}, {1006, 1, TWhen::WhileOk}, {1007, 1, TWhen::WhileOk}, {1008, 1, TWhen::WhileOk},
    {1011, 1, TWhen::WhileOk}, {1017, 1, TWhen::WhileOk}, {1015, 1, TWhen::WhileOk},
};

} // namespace

bool SetupDecoder(IBaseFilter *Decoder) {
    const ComPtr<IffDecoder> decoder = config_detail::Ask<IffDecoder>(Decoder);
    if (!decoder) return false;
    bool ok = decoder->putParam(3, 0) == S_OK;
    for (const TParam &p : kSequence) {
        if (p.When == TWhen::Always) {
            const HRESULT hr = decoder->putParam(p.Id, p.Value);
            ok = ok && SUCCEEDED(hr);
        } else if (ok) {
            ok = decoder->putParam(p.Id, p.Value) == S_OK;
        }
    }
    return ok;
}

} // namespace FFDShowConfig
