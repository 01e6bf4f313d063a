#include "graph/KorvelConfig.h"

#include "graph/ConfigSupport.h"
#include "graph/SplitInterface.h"

#include "dshow/ConfigInterfaces.h"

namespace KorvelConfig {

namespace {

using config_detail::Ask;

constexpr DWORD kCacheSize = 12;

bool SetIndexMode(IBaseFilter *Demux, TIndexMode mode) {
    const ComPtr<IMpegSplitter> splitter = Ask<IMpegSplitter>(Demux);
    return splitter && splitter->SetIndexMode(mode) == S_OK;
}

} // namespace

bool SetupDemux(IBaseFilter *Demux) {
    const DWORD video = kCacheSize, audio = kCacheSize;
    if (const ComPtr<IMpegSplitter> mpeg = Ask<IMpegSplitter>(Demux)) return mpeg->SetCacheSize(&video, &audio) == S_OK;
    if (const ComPtr<IAviSplitter> avi = Ask<IAviSplitter>(Demux)) return avi->SetCacheSize(&video, &audio) == S_OK;
    return false;
}

bool SetIndexReader(IBaseFilter *Demux) { return SetIndexMode(Demux, imIndexOnConnect); }

bool ReleaseIndexReader(IBaseFilter *Demux) { return SetIndexMode(Demux, imUseBitRate); }

} // namespace KorvelConfig
