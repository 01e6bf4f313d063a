#include "graph/FilterPresence.h"

#include "com/ClassRegistry.h"
#include "outside/IndexServer.h"
#include "outside/OutsideClasses.h"

namespace {

bool Has(const CLSID &clsid) { return com::IsComClassRegistered(clsid); }

bool AnyMpegSplitter() {
    return Has(CLSID_mp2Split) || Has(CLSID_MPEG2Dmx) || Has(CLSID_IEMPGDMX) || Has(CLSID_MPEG2Demultiplexer);
}

} // namespace

TFilterSets InstalledFilterSets(bool WithIndex) {
    TFilterSets sets;
    const bool indexServer = Has(CLASS_MIxReader);
    const bool moonlight = Has(CLSID_MPEG2Dmx) && Has(CLSID_MpegVideoDecoder);
    const bool elecard = Has(CLSID_IEMPGDMX) && Has(CLSID_IEM2VD);
    const bool dscaler = Has(CLSID_DScaleVideoDec);
    const bool ffdshow = Has(CLSID_ffdshowVideo);
    const bool korvelMpeg = Has(CLSID_mp2Split);
    if (moonlight && (!WithIndex || indexServer)) sets.Include(TFilterSet::Moonlight);
    if (elecard && (!WithIndex || indexServer)) sets.Include(TFilterSet::Elecard);
    if (dscaler && (WithIndex ? korvelMpeg : AnyMpegSplitter())) sets.Include(TFilterSet::DScaler);
    if (ffdshow && (!WithIndex || korvelMpeg)) sets.Include(TFilterSet::FFDShow);
    if (ffdshow && (WithIndex ? korvelMpeg : korvelMpeg || Has(CLSID_AviSplit))) sets.Include(TFilterSet::Korvel);
    return sets;
}
