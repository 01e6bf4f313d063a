#include "graph/SplitInterface.h"

#include "graph/ConfigSupport.h"

#include "dshow/ConfigInterfaces.h"

using config_detail::Ask;

bool ConfigAVISplitter(IBaseFilter *Demux, std::uint8_t VideoCache, std::uint8_t AudioCache) {
    if (!Demux) return false;
    const ComPtr<IAviSplitter> splitter = Ask<IAviSplitter>(Demux);
    if (!splitter) return true;
    const DWORD video = VideoCache, audio = AudioCache;
    return splitter->SetCacheSize(&video, &audio) == S_OK;
}

bool ConfigMP2Splitter(IBaseFilter *Demux, std::uint8_t VideoCache, std::uint8_t AudioCache, TIndexMode IndexMode,
                       const QString &IndexName, const QString &IndexExt) {
    if (!Demux) return false;
    const ComPtr<IMpegSplitter> splitter = Ask<IMpegSplitter>(Demux);
    if (!splitter) return true;
    const DWORD video = VideoCache, audio = AudioCache;
    if (splitter->SetCacheSize(&video, &audio) != S_OK) return false;
    const bool result = splitter->SetIndexMode(IndexMode) == S_OK;
    if (!IndexName.isEmpty()) splitter->SetIndexName(reinterpret_cast<LPCOLESTR>(IndexName.utf16()));
    if (!IndexExt.isEmpty()) splitter->SetIndexExt(reinterpret_cast<LPCOLESTR>(IndexExt.utf16()));
    return result;
}
