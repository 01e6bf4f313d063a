// The choice of the decoder family for MPEG material: the requested family when it is
// installed, else the first installed one of its fall-backs, else the graph builder's own
// choice (Default) without frame-accurate seeking.
#include "VxCommonPlayer.h"

#include "graph/VxDecoderChooser.h"
#include "vcl/SysUtils.h"

#include <span>

namespace {

using enum TFilterSet;

// The families tried for a request, in order; empty when the request changes nothing.
std::span<const TFilterSet> FallBacks(TFilterSet requested)
{
    static constexpr TFilterSet moonlight[] = {Moonlight, Elecard};
    static constexpr TFilterSet elecard[] = {Elecard, Moonlight};
    static constexpr TFilterSet dscaler[] = {DScaler, FFDShow, Elecard, Moonlight};
    static constexpr TFilterSet ffdshow[] = {FFDShow, Elecard, Moonlight};
    static constexpr TFilterSet korvel[] = {Korvel};
    switch (requested) {
    case Moonlight: return moonlight;
    case Elecard: return elecard;
    case DScaler: return dscaler;
    case FFDShow: return ffdshow;
    case Korvel: return korvel;
    default: return {};
    }
}

} // namespace

void TVxCommonPlayer::SetMpegCodecSet(TFilterSet CodecSet)
{
    if (CodecSet == FMpegCodecSet) return;
    switch (CodecSet) {
    case Default:
        FMpegCodecSet = Default;
        FMpegFrameAccurate = false;
        FHalfResolution = false;
        return;
    case Dirac:
    case Illiminable:
        throw vcl::Exception(QStringLiteral("Invalid mpeg codec set"));
    case Custom:
        return;
    case Test:
        FMpegCodecSet = Test;
        FMpegFrameAccurate = true;
        return;
    case Moonlight:
    case Elecard:
    case DScaler:
    case FFDShow:
    case Korvel:
        ChooseCodecSet(CodecSet);
        return;
    }
    throw vcl::Exception(QStringLiteral("Invalid mpeg codec set"));
}

void TVxCommonPlayer::ChooseCodecSet(TFilterSet CodecSet)
{
    for (TFilterSet family : FallBacks(CodecSet)) {
        if (filterSetsIndex.Contains(family)) {
            FMpegCodecSet = family;
            FMpegFrameAccurate = true;
            return;
        }
    }
    // The Korvel family has no fall-back: without it nothing changes.
    if (CodecSet != Korvel) SetMpegCodecSet(Default);
}
