#include "outside/ElecardFilters.h"

#include "filters/pages/PageClasses.h"

#include "outside/OutsideClasses.h"
#include "outside/Positioning.h"

#include <algorithm>

namespace outside {

namespace {

TModuleSettings::TCheck OneOf(std::initializer_list<ULONG> allowed) {
    std::vector<ULONG> values(allowed);
    return [values](ULONG value, ULONG) {
        return std::find(values.begin(), values.end(), value) != values.end() ? S_OK : E_INVALIDARG;
    };
}

} // namespace

TElecardDemux::TElecardDemux() : TSplitter(CLSID_IEMPGDMX) {
    FSettings.DefineSwitch(EMPGDMX_INIT_MODE, true);
    FSettings.DefineSwitch(EMPGDMX_DISABLE_NAVIGATION, false);
    FSettings.DefineSwitch(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, false);
    FSettings.DefineSwitch(EMPGDMX_DISABLE_ACCURATENAVIGATION, false);
    FSettings.DefineSwitch(EMPGDMX_ALWAYS_PTS_NAVIGATION, false);
    FSettings.DefineNumber(EMPGDMX_INIT_DATA_LENGTH, 16 * 1024 * 1024,
                           [](ULONG value, ULONG) { return value > 0 ? S_OK : E_INVALIDARG; });
}

bool TElecardDemux::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TElecardDemux, IModuleConfig, IIndexConfig, ISpecifyPropertyPages>(this, iid, object);
}

void TElecardDemux::PositionReader(ff::Demuxer &demuxer, int64_t time) {
    const ComPtr<IMediaIndex> index = FSeeking.AgreeingIndex(demuxer.Size());
    const LONG method = index ? kSeekIndex : FSettings.Value(EMPGDMX_ALWAYS_PTS_NAVIGATION) ? kSeekPTS : kSeekBitRate;
    PositionDemuxer(demuxer, time, method, index.Get());
}

TElecardDecoder::TElecardDecoder() : TOutsideDecoder(CLSID_IEM2VD) {
    // The output picture size is agreed when the output connects and kept from then on.
    const TModuleSettings::TCheck sizes = OneOf({kElecardFullSize, kElecardHalfSize});
    FSettings.DefineNumber(EM2VD_Resolution, kElecardFullSize, [this, sizes](ULONG value, ULONG applied) {
        if (value != applied && State() != State_Stopped) return VFW_E_NOT_STOPPED;
        if (value != applied && OutputConnected()) return VFW_E_ALREADY_CONNECTED;
        return sizes(value, applied);
    });
    FSettings.DefineNumber(EM2VD_Deinterlace, kElecardNoDeinterlace, OneOf({0, 1, kElecardBlendFields}));
    FSettings.DefineNumber(EM2VD_FormatVideoInfo, kElecardVideoInfo2, OneOf({kElecardVideoInfo2, kElecardVideoInfo}));
    // There is no decoding hardware to use; the switch is kept and reported as set.
    FSettings.DefineNumber(EM2VD_HardwareAcceleration, 0, OneOf({0, 1}));
}

bool TElecardDecoder::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TElecardDecoder, IModuleConfig, ISpecifyPropertyPages>(this, iid, object);
}

bool TElecardDecoder::HalfSize() { return FSettings.Value(EM2VD_Resolution) == kElecardHalfSize; }

// Weaving leaves the fields as they are; blending is the deinterlacing done here.
bool TElecardDecoder::Deinterlace() { return FSettings.Value(EM2VD_Deinterlace) == kElecardBlendFields; }

bool TElecardDecoder::PlainVideoInfo() { return FSettings.Value(EM2VD_FormatVideoInfo) == kElecardVideoInfo; }

HRESULT TElecardDemux::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_ModuleConfigPage, CLSID_FormatPage}); }

HRESULT TElecardDecoder::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_ModuleConfigPage, CLSID_FormatPage}); }

} // namespace outside
