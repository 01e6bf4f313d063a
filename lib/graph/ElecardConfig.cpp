#include "graph/ElecardConfig.h"

#include "graph/ConfigSupport.h"
#include "graph/IndexAttachment.h"

#include "dshow/ConfigInterfaces.h"
#include "outside/OutsideClasses.h"
#include "vcl/SysUtils.h"

namespace ElecardConfig {

namespace {

using config_detail::Ask;
using config_detail::UI4Variant;

const config_detail::TIndexFamily kFamily{CLSID_IEMPGDMX, false, "ElecardConfig"};

bool Write(IBaseFilter *filter, const GUID &parameter, ULONG value) {
    const ComPtr<IModuleConfig> config = Ask<IModuleConfig>(filter);
    if (!config) return false;
    const VARIANT v = UI4Variant(value);
    return config->SetValue(&parameter, &v) == S_OK;
}

// Reads a switch and writes it back, in the type it was read in, when it differs.
void EnsureSwitch(IModuleConfig *config, const GUID &parameter, bool wanted) {
    VARIANT v;
    VariantInit(&v);
    config->GetValue(&parameter, &v);
    if ((v.iVal != 0) == wanted) return;
    v.iVal = wanted ? -1 : 0;
    VCL_ASSERT("ElecardConfig", config->SetValue(&parameter, &v) >= 0);
}

} // namespace

bool SetResolution(IBaseFilter *Decoder, bool Half) { return Write(Decoder, EM2VD_Resolution, Half ? 3 : 0); }

bool SetInterlace(IBaseFilter *Decoder) { return Write(Decoder, EM2VD_Deinterlace, 2); }

bool SetVideoInfo(IBaseFilter *Decoder) { return Write(Decoder, EM2VD_FormatVideoInfo, 2); }

bool SetHardwareAcceleration(IBaseFilter *Decoder, bool Accelerated) {
    return Write(Decoder, EM2VD_HardwareAcceleration, Accelerated ? 1 : 0);
}

bool SetUpElecardDeMuxer(IBaseFilter *Demux, bool UsePTS) {
    const ComPtr<IModuleConfig> config = Ask<IModuleConfig>(Demux);
    if (!config) return false;
    EnsureSwitch(config.Get(), EMPGDMX_INIT_MODE, false);
    EnsureSwitch(config.Get(), EMPGDMX_DISABLE_NAVIGATION, !UsePTS);
    EnsureSwitch(config.Get(), EMPGDMX_DISABLE_NAVIGATIONINITSCAN, !UsePTS);
    EnsureSwitch(config.Get(), EMPGDMX_DISABLE_ACCURATENAVIGATION, !UsePTS);
    if (UsePTS) {
        // Time-stamp navigation scans the first 100 MiB of the recording.
        const VARIANT length = UI4Variant(104857600);
        VCL_ASSERT("ElecardConfig", config->SetValue(&EMPGDMX_INIT_DATA_LENGTH, &length) >= 0);
    }
    EnsureSwitch(config.Get(), EMPGDMX_ALWAYS_PTS_NAVIGATION, UsePTS);
    return true;
}

bool SetIndexReader(IBaseFilter *DeMux, const QString &Filename, TIndexReader *&IndexReader) {
    return config_detail::AttachIndexReader(kFamily, DeMux, Filename, IndexReader);
}

bool ReleaseIndexReader(IBaseFilter *DeMux, TIndexReader *&IndexReader) {
    return config_detail::ReleaseIndexReader(kFamily, DeMux, IndexReader);
}

} // namespace ElecardConfig
