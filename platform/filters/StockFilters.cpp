// Registration of the stock filters in the filter registry, with the merits and pin types
// the graph's automatic connection searches.
#include "StockFilters.h"

#include "AudioDecoder.h"
#include "ColourConverter.h"
#include "FileSource.h"
#include "NullRenderer.h"
#include "SampleGrabber.h"
#include "Splitter.h"
#include "VideoDecoder.h"

#include "com/FilterRegistry.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace {

com::TRegFilterPin PinOf(bool output, const GUID &major, const GUID &sub, bool rendered = false)
{
    com::TRegFilterPin pin;
    pin.Output = output;
    pin.Rendered = rendered;
    pin.Name = output ? "Output" : "Input";
    pin.MediaTypes.push_back({major, sub});
    return pin;
}

const bool registeredAtLoad = (RegisterStockFilters(), true);

} // namespace

void RegisterStockFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged input is normal here; FFmpeg's complaints about it are not news.
        av_log_set_level(AV_LOG_FATAL);
        com::RegisterFilterClass<TFileSource>(CLSID_FileSourceFilter, "File Source (Async.)", MERIT_UNLIKELY,
                              {PinOf(true, MEDIATYPE_Stream, GUID_NULL)});
        com::RegisterFilterClass<TSplitter>(CLSID_StockSplitter, "Stream Splitter", MERIT_NORMAL,
                            {PinOf(false, MEDIATYPE_Stream, GUID_NULL), PinOf(true, MEDIATYPE_Video, GUID_NULL),
                             PinOf(true, MEDIATYPE_Audio, GUID_NULL)});
        com::RegisterFilterClass<TVideoDecoder>(CLSID_StockVideoDecoder, "Video Decoder", MERIT_NORMAL,
                                {PinOf(false, MEDIATYPE_Video, GUID_NULL), PinOf(true, MEDIATYPE_Video, GUID_NULL)});
        com::RegisterFilterClass<TAudioDecoder>(CLSID_StockAudioDecoder, "Audio Decoder", MERIT_NORMAL,
                                {PinOf(false, MEDIATYPE_Audio, GUID_NULL), PinOf(true, MEDIATYPE_Audio, MEDIASUBTYPE_PCM)});
        com::RegisterFilterClass<TColourConverter>(CLSID_StockColourConverter, "Color Space Converter", MERIT_UNLIKELY,
                                   {PinOf(false, MEDIATYPE_Video, GUID_NULL), PinOf(true, MEDIATYPE_Video, MEDIASUBTYPE_RGB32)});
        com::RegisterFilterClass<TSampleGrabber>(CLSID_SampleGrabber, "SampleGrabber", MERIT_DO_NOT_USE,
                                 {PinOf(false, GUID_NULL, GUID_NULL), PinOf(true, GUID_NULL, GUID_NULL)});
        com::RegisterFilterClass<TNullRenderer>(CLSID_NullRenderer, "Null Renderer", MERIT_DO_NOT_USE,
                                {PinOf(false, GUID_NULL, GUID_NULL, true)});
    });
}
