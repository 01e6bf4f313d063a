// Stand-ins for the Elecard MPEG demultiplexer (CLSID_IEMPGDMX) and MPEG-2 video decoder
// (CLSID_IEM2VD), configured through IModuleConfig; the demultiplexer also seeks through a
// frame index it is handed (IIndexConfig).
#pragma once

#include "filters/Splitter.h"
#include "outside/OutsideDecoder.h"
#include "outside/IndexSeeking.h"
#include "outside/ModuleSettings.h"

namespace outside {

// EM2VD_Resolution: full size, or half width and height.
inline constexpr ULONG kElecardFullSize = 0;
inline constexpr ULONG kElecardHalfSize = 3;
// EM2VD_Deinterlace: none, weave the fields, or blend them.
inline constexpr ULONG kElecardNoDeinterlace = 0;
inline constexpr ULONG kElecardBlendFields = 2;
// EM2VD_FormatVideoInfo: output format block.
inline constexpr ULONG kElecardVideoInfo2 = 1;
inline constexpr ULONG kElecardVideoInfo = 2;

class TElecardDemux : public TSplitter, public IModuleConfig, public IIndexConfig {
public:
    TElecardDemux();
    PVR_FORWARD_UNKNOWN(TSplitter)

    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override { return FSettings.SetValue(parameter, value); }
    HRESULT GetValue(const GUID *parameter, VARIANT *value) override { return FSettings.GetValue(parameter, value); }
    // The settings page and the format page.
    HRESULT GetPages(CAUUID *pages) override;
    HRESULT UseIndex(IMediaIndex *index) override { return FSeeking.UseIndex(index); }
    HRESULT CanUseIndex() override { return FSeeking.CanUseIndex(); }

    TModuleSettings &Settings() { return FSettings; }

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    // Through the index in use; otherwise by time stamps when PTS navigation is on, else
    // by the bit rate.
    void PositionReader(ff::Demuxer &demuxer, int64_t time) override;

    TModuleSettings FSettings;
    TIndexSeeking FSeeking{kSeekBitRate};
};

class TElecardDecoder : public TOutsideDecoder, public IModuleConfig {
public:
    TElecardDecoder();
    PVR_FORWARD_UNKNOWN(TOutsideDecoder)

    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override { return FSettings.SetValue(parameter, value); }
    HRESULT GetValue(const GUID *parameter, VARIANT *value) override { return FSettings.GetValue(parameter, value); }
    // The settings page and the format page.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    bool HalfSize() override;
    bool Deinterlace() override;
    bool PlainVideoInfo() override;

    TModuleSettings FSettings;
};

} // namespace outside
