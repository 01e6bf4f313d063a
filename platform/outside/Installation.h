// Which outside filter families this process has installed. Every family is installed at
// start-up, as on a machine with all of them; a program or test can remove a family (its
// classes leave the class and filter registries, so creating them fails) and put it back.
// The frame-index server is installed separately (IndexServer.h).
//
// The filters are registered with do-not-use merit: automatic graph building never picks
// them, programs create them by class identifier.
#pragma once

#include "com/Guid.h"

#include <vector>

namespace outside {

enum class TFamily {
    Moonlight,      // CLSID_MPEG2Dmx, CLSID_MpegVideoDecoder
    Elecard,        // CLSID_IEMPGDMX, CLSID_IEM2VD
    DScaler,        // CLSID_DScaleVideoDec
    FFDShow,        // CLSID_ffdshowVideo
    Korvel,         // CLSID_mp2Split, CLSID_AviSplit
    MicrosoftDemux, // CLSID_MPEG2Demultiplexer
    Gdcl,           // CLSID_GDCL_WMV_Parser
    Flv,            // CLSID_FlvSplit
    Lav,            // CLSID_LAV_SPLITTER
};

inline constexpr TFamily kAllFamilies[] = {TFamily::Moonlight, TFamily::Elecard, TFamily::DScaler,
                                           TFamily::FFDShow,   TFamily::Korvel,  TFamily::MicrosoftDemux,
                                           TFamily::Gdcl,      TFamily::Flv,     TFamily::Lav};

std::vector<CLSID> FamilyClasses(TFamily family);
void SetFamilyInstalled(TFamily family, bool installed);
// True when every class of the family is registered.
bool IsFamilyInstalled(TFamily family);

// Removes a family for the lifetime of the object and puts it back afterwards.
class TScopedUninstall {
public:
    explicit TScopedUninstall(TFamily family) : FFamily(family) { SetFamilyInstalled(family, false); }
    ~TScopedUninstall() { SetFamilyInstalled(FFamily, true); }
    TScopedUninstall(const TScopedUninstall &) = delete;
    TScopedUninstall &operator=(const TScopedUninstall &) = delete;

private:
    TFamily FFamily;
};

} // namespace outside
