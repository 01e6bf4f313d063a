#include "graph/MoonlightConfig.h"

#include "graph/ConfigSupport.h"
#include "graph/IndexAttachment.h"
#include "graph/mpgConfig.h"

#include "dshow/ConfigInterfaces.h"
#include "outside/OutsideClasses.h"

namespace MoonlightConfig {

namespace {

using config_detail::Ask;
using config_detail::UI4Variant;

const config_detail::TIndexFamily kFamily{CLSID_MPEG2Dmx, true, "MoonlightConfig"};

// Applies what was written; a refusal hands its reason to the error hook.
bool Apply(IMoonlightConfig *config) {
    VARIANT reason;
    VariantInit(&reason);
    reason.vt = VT_BSTR;
    if (SUCCEEDED(config->ValidateAndApply(&reason))) return true;
    if (reason.vt == VT_BSTR && reason.bstrVal) {
        ErrorCallback(reason.bstrVal);
        SysFreeString(reason.bstrVal);
    }
    return false;
}

bool SetAndApply(IBaseFilter *filter, const GUID &parameter, const VARIANT &value) {
    const ComPtr<IMoonlightConfig> config = Ask<IMoonlightConfig>(filter);
    if (!config) return false;
    if (config->SetValue(&parameter, &value) != S_OK) return false;
    return Apply(config.Get());
}

ULONG QualityMask(TMpQuality quality) {
    switch (quality) {
    case mqQuality: return 0;
    case mqIFrame: return 1;
    case mqIPFrames: return 3;
    case mqIPBFrames: return 7;
    }
    return 0;
}

} // namespace

bool SetResolution(IBaseFilter *Decoder, bool Half) {
    return SetAndApply(Decoder, GUID_M2VD_RESOLUTION, UI4Variant(Half ? 3 : 0));
}

bool SetInterlace(IBaseFilter *Decoder) {
    return SetAndApply(Decoder, GUID_M2VD_DEINTERLACE_MODE, UI4Variant(1));
}

bool SetVideoInfo(IBaseFilter *Decoder) {
    return SetAndApply(Decoder, GUID_M2VD_VIDEO_INFO, UI4Variant(1));
}

bool SetQuality(IBaseFilter *Decoder, TMpQuality Quality) {
    return SetAndApply(Decoder, GUID_M2VD_QUALITY, UI4Variant(QualityMask(Quality)));
}

bool ClearSeekOnFilter(IBaseFilter *Filter) {
    const ComPtr<IMoonlightConfig> config = Ask<IMoonlightConfig>(Filter);
    if (!config) return false;
    VARIANT off;
    VariantInit(&off);
    off.vt = VT_NULL;
    off.iVal = 0;
    const HRESULT hr = config->SetValue(&ML_MPEG2DMX_SEEKONFILTER_SUPPORT, &off);
    if (hr == E_INVALIDARG) return true;
    if (hr != S_OK) return false;
    return Apply(config.Get());
}

bool SetIndexReader(IBaseFilter *DeMux, const QString &Filename, TIndexReader *&IndexReader) {
    return config_detail::AttachIndexReader(kFamily, DeMux, Filename, IndexReader);
}

bool ReleaseIndexReader(IBaseFilter *DeMux, TIndexReader *&IndexReader) {
    return config_detail::ReleaseIndexReader(kFamily, DeMux, IndexReader);
}

} // namespace MoonlightConfig
