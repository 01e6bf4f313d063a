#include "DvdFilters.h"

#include "DvdAudioDecoder.h"
#include "DvdGraphBuilder.h"
#include "DvdNavigator.h"
#include "DvdVideoDecoder.h"
#include "DvdState.h"

#include "com/FilterRegistry.h"

#include <mutex>

namespace {

com::TRegFilterPin PinOf(bool output, const char *name, const GUID &major, std::initializer_list<GUID> subtypes)
{
    com::TRegFilterPin pin;
    pin.Output = output;
    pin.Name = QString::fromUtf8(name);
    for (const GUID &sub : subtypes)
        pin.MediaTypes.push_back({major, sub});
    return pin;
}

const bool registeredAtLoad = (RegisterDvdFilters(), true);

} // namespace

void RegisterDvdFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        dvd::RegisterDvdStateClass();
        com::RegisterComClass(CLSID_DvdGraphBuilder, com::ClassFactoryOf<dvd::TDvdGraphBuilder>());
        const GUID &pack = MEDIATYPE_DVD_ENCRYPTED_PACK;
        com::RegisterFilterClass<dvd::TDvdNavigator>(
            CLSID_DVDNavigator, "DVD Navigator", MERIT_DO_NOT_USE,
            {PinOf(true, "Video", pack, {MEDIASUBTYPE_MPEG2_VIDEO}), PinOf(true, "SubPicture", pack, {MEDIASUBTYPE_DVD_SUBPICTURE}),
             PinOf(true, "Audio", pack, {MEDIASUBTYPE_DOLBY_AC3, MEDIASUBTYPE_MPEG2_AUDIO, MEDIASUBTYPE_DVD_LPCM_AUDIO})});
        com::RegisterFilterClass<dvd::TDvdVideoDecoder>(CLSID_DvdVideoDecoder, "DVD Video Decoder", MERIT_NORMAL,
                                        {PinOf(false, "Video", pack, {MEDIASUBTYPE_MPEG2_VIDEO}),
                                         PinOf(false, "SubPicture", pack, {MEDIASUBTYPE_DVD_SUBPICTURE}),
                                         PinOf(true, "Output", MEDIATYPE_Video, {GUID_NULL})});
        com::RegisterFilterClass<dvd::TDvdAudioDecoder>(
            CLSID_DvdAudioDecoder, "DVD Audio Decoder", MERIT_NORMAL,
            {PinOf(false, "Input", pack, {MEDIASUBTYPE_DOLBY_AC3, MEDIASUBTYPE_MPEG2_AUDIO, MEDIASUBTYPE_MPEG1Audio,
                                          MEDIASUBTYPE_DVD_LPCM_AUDIO}),
             PinOf(true, "Output", MEDIATYPE_Audio, {MEDIASUBTYPE_PCM})});
    });
}
