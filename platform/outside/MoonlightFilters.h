// Stand-ins for the Moonlight MPEG-2 demultiplexer (CLSID_MPEG2Dmx) and video decoder
// (CLSID_MpegVideoDecoder), configured through IMoonlightConfig; the demultiplexer also
// seeks through a frame index it is handed (IIndexConfig, ISeekProps).
#pragma once

#include "filters/Splitter.h"
#include "outside/OutsideDecoder.h"
#include "outside/IndexSeeking.h"
#include "outside/MoonlightSettings.h"

namespace outside {

// Decoding quality values (GUID_M2VD_QUALITY): which picture types are decoded.
enum TMoonlightQuality : ULONG { kAllFrames = 0, kIFramesOnly = 1, kIPFrames = 3, kIPBFrames = 7 };
// GUID_M2VD_RESOLUTION: full size, or half width and height.
inline constexpr ULONG kMoonlightFullSize = 0;
inline constexpr ULONG kMoonlightHalfSize = 3;
// GUID_M2VD_VIDEO_INFO: 0 offers VIDEOINFOHEADER2 before VIDEOINFOHEADER, 1 the latter only.

// While seek-on-filter is on (as it starts), the filter itself answers IMediaSeeking as
// well as its output pins; turned off, only the pins do.
class TMoonlightDemux : public TSplitter,
                        public IMoonlightConfig,
                        public IIndexConfig,
                        public ISeekProps,
                        public IMediaSeeking {
public:
    TMoonlightDemux();
    PVR_FORWARD_UNKNOWN(TSplitter)

    HRESULT GetCapabilities(DWORD *capabilities) override { return TSplitter::GetCapabilities(capabilities); }
    HRESULT IsFormatSupported(const GUID *format) override;
    HRESULT GetTimeFormat(GUID *format) override;
    HRESULT SetTimeFormat(const GUID *format) override;
    HRESULT GetDuration(LONGLONG *duration) override { return TSplitter::GetDuration(duration); }
    HRESULT GetStopPosition(LONGLONG *stop) override { return TSplitter::GetStopPosition(stop); }
    HRESULT GetCurrentPosition(LONGLONG *current) override { return TSplitter::GetCurrentPosition(current); }
    HRESULT ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                              const GUID *sourceFormat) override {
        return TSplitter::ConvertTimeFormat(target, targetFormat, source, sourceFormat);
    }
    HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags) override {
        return TSplitter::SetPositions(current, currentFlags, stop, stopFlags);
    }
    HRESULT GetPositions(LONGLONG *current, LONGLONG *stop) override;
    HRESULT SetRate(double rate) override { return TSplitter::SetRate(rate); }
    HRESULT GetRate(double *rate) override;

    HRESULT GetValue(const GUID *parameter, VARIANT *value) override { return FSettings.GetValue(parameter, value); }
    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override { return FSettings.SetValue(parameter, value); }
    HRESULT ValidateAndApply(VARIANT *reason) override { return FSettings.ValidateAndApply(reason); }
    // The settings page and the format page.
    HRESULT GetPages(CAUUID *pages) override;

    HRESULT UseIndex(IMediaIndex *index) override { return FSeeking.UseIndex(index); }
    HRESULT CanUseIndex() override { return FSeeking.CanUseIndex(); }
    HRESULT GetSeekMethod(LONG *method) override { return FSeeking.GetSeekMethod(method); }
    HRESULT UseSeekMethod(LONG method) override { return FSeeking.UseSeekMethod(method); }
    HRESULT GetDefaultMethod(LONG *method) override { return FSeeking.GetDefaultMethod(method); }
    HRESULT SetDefaultMethod(LONG method) override { return FSeeking.SetDefaultMethod(method); }

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // By the seek method in use.
    void PositionReader(ff::Demuxer &demuxer, int64_t time) override;

    TMoonlightSettings FSettings;
    TIndexSeeking FSeeking{kSeekPTS};
};

class TMoonlightDecoder : public TOutsideDecoder, public IMoonlightConfig {
public:
    TMoonlightDecoder();
    PVR_FORWARD_UNKNOWN(TOutsideDecoder)

    HRESULT GetValue(const GUID *parameter, VARIANT *value) override { return FSettings.GetValue(parameter, value); }
    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override { return FSettings.SetValue(parameter, value); }
    HRESULT ValidateAndApply(VARIANT *reason) override { return FSettings.ValidateAndApply(reason); }
    // The settings page and the format page.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    ULONG PictureTypesShown() override;
    bool HalfSize() override;
    bool Deinterlace() override;
    bool PlainVideoInfo() override;

    TMoonlightSettings FSettings;
};

} // namespace outside
