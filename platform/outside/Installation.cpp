#include "outside/Installation.h"

#include "com/FilterRegistry.h"
#include "outside/ElecardFilters.h"
#include "outside/FFDShowDecoder.h"
#include "outside/KorvelFilters.h"
#include "outside/MoonlightFilters.h"
#include "outside/OutsideClasses.h"
#include "outside/PlainFilters.h"

namespace outside {

namespace {

struct TClass {
    CLSID Clsid;
    const char *Name;
    com::TClassFactory Factory;
    bool DvdVideo = false; // an MPEG-2 video decoder that takes the DVD Navigator's video
};

template <class T>
com::TClassFactory PlainFactory(const CLSID &clsid) {
    return [clsid](REFIID iid, void **object) -> HRESULT {
        ComPtr<T> filter = MakeComObject<T>(clsid);
        return filter->QueryInterface(iid, object);
    };
}

std::vector<TClass> Classes(TFamily family) {
    using com::ClassFactoryOf;
    switch (family) {
    case TFamily::Moonlight:
        return {{CLSID_MPEG2Dmx, "Moonlight MPEG2 Demultiplexer", ClassFactoryOf<TMoonlightDemux>()},
                {CLSID_MpegVideoDecoder, "Moonlight MPEG2 Video Decoder", ClassFactoryOf<TMoonlightDecoder>(), true}};
    case TFamily::Elecard:
        return {{CLSID_IEMPGDMX, "Elecard MPEG Demultiplexer", ClassFactoryOf<TElecardDemux>()},
                {CLSID_IEM2VD, "Elecard MPEG-2 Video Decoder", ClassFactoryOf<TElecardDecoder>(), true}};
    case TFamily::DScaler:
        return {{CLSID_DScaleVideoDec, "DScaler Mpeg2 Video Decoder", PlainFactory<TPlainDecoder>(CLSID_DScaleVideoDec), true}};
    case TFamily::FFDShow:
        return {{CLSID_ffdshowVideo, "ffdshow Video Decoder", ClassFactoryOf<TFFDShowDecoder>(), true}};
    case TFamily::Korvel:
        return {{CLSID_mp2Split, "Korvel MPEG-2 Splitter", ClassFactoryOf<TKorvelMpegSplitter>()},
                {CLSID_AviSplit, "Korvel AVI Splitter", ClassFactoryOf<TKorvelAviSplitter>()}};
    case TFamily::MicrosoftDemux:
        return {{CLSID_MPEG2Demultiplexer, "MPEG-2 Demultiplexer", PlainFactory<TPlainSplitter>(CLSID_MPEG2Demultiplexer)}};
    case TFamily::Gdcl:
        return {{CLSID_GDCL_WMV_Parser, "GDCL WMV Splitter", PlainFactory<TPlainSplitter>(CLSID_GDCL_WMV_Parser)}};
    case TFamily::Flv:
        return {{CLSID_FlvSplit, "FLV Splitter", PlainFactory<TPlainSplitter>(CLSID_FlvSplit)}};
    case TFamily::Lav:
        return {{CLSID_LAV_SPLITTER, "LAV Splitter", PlainFactory<TPlainSplitter>(CLSID_LAV_SPLITTER)}};
    }
    return {};
}

} // namespace

std::vector<CLSID> FamilyClasses(TFamily family) {
    std::vector<CLSID> result;
    for (const TClass &c : Classes(family))
        result.push_back(c.Clsid);
    return result;
}

void SetFamilyInstalled(TFamily family, bool installed) {
    for (TClass &c : Classes(family)) {
        if (!installed) {
            com::UnregisterFilter(c.Clsid);
            continue;
        }
        com::TFilterRegistration registration;
        registration.Clsid = c.Clsid;
        registration.FriendlyName = QString::fromLatin1(c.Name);
        registration.Merit = MERIT_DO_NOT_USE;
        if (c.DvdVideo) {
            // Listed by the exact DVD type pair, so the DVD player's decoder lists offer them.
            com::TRegFilterPin input;
            input.Name = QStringLiteral("Input");
            input.MediaTypes.push_back({MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_MPEG2_VIDEO});
            com::TRegFilterPin output;
            output.Output = true;
            output.Name = QStringLiteral("Output");
            output.MediaTypes.push_back({MEDIATYPE_Video, GUID_NULL});
            registration.Pins = {input, output};
        }
        com::RegisterFilter(registration, std::move(c.Factory));
    }
}

bool IsFamilyInstalled(TFamily family) {
    for (const TClass &c : Classes(family))
        if (!com::IsComClassRegistered(c.Clsid)) return false;
    return true;
}

} // namespace outside

// Installed filters register themselves at start-up; the build asks the linker for this
// symbol so the registration is kept in every program that links the stand-ins.
namespace {
int InstallAllFamilies() {
    for (outside::TFamily family : outside::kAllFamilies)
        outside::SetFamilyInstalled(family, true);
    return 1;
}
} // namespace

extern "C" const int pvr_outside_filters = InstallAllFamilies();
