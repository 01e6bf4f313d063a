#include "outside/MoonlightFilters.h"

#include "filters/pages/PageClasses.h"

#include "outside/OutsideClasses.h"
#include "outside/Positioning.h"

namespace outside {

namespace {

TMoonlightSettings::TCheck OneOf(std::initializer_list<ULONG> allowed, const char *what) {
    std::vector<ULONG> values(allowed);
    return [values, what](ULONG value, ULONG) {
        for (ULONG v : values)
            if (v == value) return QString();
        return QStringLiteral("%1 %2 is not supported").arg(QLatin1String(what)).arg(value);
    };
}

} // namespace

TMoonlightDemux::TMoonlightDemux() : TSplitter(CLSID_MPEG2Dmx) {
    FSettings.Define(ML_MPEG2DMX_SEEKONFILTER_SUPPORT, 1, [](ULONG, ULONG) { return QString(); }, true);
}

bool TMoonlightDemux::QueryExtraInterface(REFIID iid, void **object) {
    if (iid == IidOf<IMediaSeeking>()) {
        if (!FSettings.Value(ML_MPEG2DMX_SEEKONFILTER_SUPPORT)) return false;
        *object = static_cast<IMediaSeeking *>(this);
        return true;
    }
    return com_detail::FindInterface<TMoonlightDemux, IMoonlightConfig, IIndexConfig, ISeekProps, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TMoonlightDemux::IsFormatSupported(const GUID *format) {
    return format ? TSplitter::IsFormatSupported(*format) : E_POINTER;
}

HRESULT TMoonlightDemux::GetTimeFormat(GUID *format) {
    if (!format) return E_POINTER;
    *format = TimeFormat();
    return S_OK;
}

HRESULT TMoonlightDemux::SetTimeFormat(const GUID *format) {
    return format ? TSplitter::SetTimeFormat(*format) : E_POINTER;
}

HRESULT TMoonlightDemux::GetPositions(LONGLONG *current, LONGLONG *stop) {
    const HRESULT hr = current ? TSplitter::GetCurrentPosition(current) : S_OK;
    return SUCCEEDED(hr) && stop ? TSplitter::GetStopPosition(stop) : hr;
}

HRESULT TMoonlightDemux::GetRate(double *rate) {
    if (!rate) return E_POINTER;
    *rate = Rate();
    return S_OK;
}

void TMoonlightDemux::PositionReader(ff::Demuxer &demuxer, int64_t time) {
    PositionDemuxer(demuxer, time, FSeeking.Method(), FSeeking.AgreeingIndex(demuxer.Size()).Get());
}

TMoonlightDecoder::TMoonlightDecoder() : TOutsideDecoder(CLSID_MpegVideoDecoder) {
    FSettings.Define(GUID_M2VD_QUALITY, kAllFrames, OneOf({kAllFrames, kIFramesOnly, kIPFrames, kIPBFrames}, "Quality"));
    // The output picture size is agreed when the output connects and kept from then on.
    const TMoonlightSettings::TCheck sizes = OneOf({kMoonlightFullSize, kMoonlightHalfSize}, "Resolution");
    FSettings.Define(GUID_M2VD_RESOLUTION, kMoonlightFullSize, [this, sizes](ULONG value, ULONG applied) {
        if (value != applied && State() != State_Stopped)
            return QStringLiteral("Resolution cannot change while the decoder is streaming");
        if (value != applied && OutputConnected())
            return QStringLiteral("Resolution cannot change while the decoder's output is connected");
        return sizes(value, applied);
    });
    FSettings.Define(GUID_M2VD_DEINTERLACE_MODE, 0, OneOf({0, 1}, "Deinterlace mode"));
    FSettings.Define(GUID_M2VD_VIDEO_INFO, 0, OneOf({0, 1}, "Video info format"));
}

bool TMoonlightDecoder::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TMoonlightDecoder, IMoonlightConfig, ISpecifyPropertyPages>(this, iid, object);
}

ULONG TMoonlightDecoder::PictureTypesShown() {
    const ULONG quality = FSettings.Value(GUID_M2VD_QUALITY);
    return quality == kAllFrames ? kShowAll : quality;
}

bool TMoonlightDecoder::HalfSize() { return FSettings.Value(GUID_M2VD_RESOLUTION) == kMoonlightHalfSize; }

bool TMoonlightDecoder::Deinterlace() { return FSettings.Value(GUID_M2VD_DEINTERLACE_MODE) != 0; }

bool TMoonlightDecoder::PlainVideoInfo() { return FSettings.Value(GUID_M2VD_VIDEO_INFO) == 1; }

HRESULT TMoonlightDemux::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_MoonlightConfigPage, CLSID_FormatPage}); }

HRESULT TMoonlightDecoder::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_MoonlightConfigPage, CLSID_FormatPage}); }

} // namespace outside
