// The entry points' dispatch by codec set, observed through the stand-in filters.
#include "ConfigFixture.h"

#include "outside/FFDShowDecoder.h"
#include "outside/OutsideClasses.h"

using namespace config_test;

namespace {

constexpr TFilterSet kUnconfigured[] = {TFilterSet::Default, TFilterSet::Dirac, TFilterSet::Illiminable,
                                        TFilterSet::Custom, TFilterSet::Test};

class ConfigDispatchTest : public ConfigTest {};

TEST_F(ConfigDispatchTest, SetupDemuxByFamily) {
    const ComPtr<IBaseFilter> moonlight = Create(CLSID_MPEG2Dmx);
    ASSERT_EQ(MoonlightValue(moonlight, ML_MPEG2DMX_SEEKONFILTER_SUPPORT), 1u);
    EXPECT_TRUE(SetupDemux(TFilterSet::Moonlight, moonlight.Get(), false));
    EXPECT_EQ(MoonlightValue(moonlight, ML_MPEG2DMX_SEEKONFILTER_SUPPORT), 0u);

    const ComPtr<IBaseFilter> elecard = Create(CLSID_IEMPGDMX);
    EXPECT_TRUE(SetupDemux(TFilterSet::Elecard, elecard.Get(), true));
    EXPECT_EQ(ModuleValue(elecard, EMPGDMX_ALWAYS_PTS_NAVIGATION), 1u);

    // DScaler, FFDShow and Korvel set up a Korvel splitter, MPEG-2 or AVI, with 12 and 12.
    const std::pair<TFilterSet, CLSID> splitters[] = {{TFilterSet::DScaler, CLSID_mp2Split},
                                                      {TFilterSet::FFDShow, CLSID_mp2Split},
                                                      {TFilterSet::Korvel, CLSID_mp2Split},
                                                      {TFilterSet::Korvel, CLSID_AviSplit},
                                                      {TFilterSet::FFDShow, CLSID_AviSplit}};
    for (const auto &[set, clsid] : splitters) {
        const ComPtr<IBaseFilter> splitter = Create(clsid);
        EXPECT_TRUE(SetupDemux(set, splitter.Get(), false)) << int(set);
        EXPECT_EQ(CacheSizes(splitter), std::make_pair(DWORD(12), DWORD(12))) << int(set);
    }

    const ComPtr<IBaseFilter> korvel = Create(CLSID_mp2Split);
    for (TFilterSet set : kUnconfigured) {
        EXPECT_FALSE(SetupDemux(set, korvel.Get(), false)) << int(set);
        EXPECT_FALSE(SetupDemux(set, moonlight.Get(), false)) << int(set);
    }
    EXPECT_NE(CacheSizes(korvel).first, 12u);
}

TEST_F(ConfigDispatchTest, SetupDecoderByFamily) {
    const ComPtr<IBaseFilter> moonlight = Create(CLSID_MpegVideoDecoder);
    VARIANT reason;
    VariantInit(&reason);
    const VARIANT sevenFrames = UI4(7);
    As<IMoonlightConfig>(moonlight)->SetValue(&GUID_M2VD_QUALITY, &sevenFrames);
    As<IMoonlightConfig>(moonlight)->ValidateAndApply(&reason);
    EXPECT_TRUE(SetupDecoder(TFilterSet::Moonlight, moonlight.Get()));
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_QUALITY), 0u);
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_DEINTERLACE_MODE), 1u);
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_VIDEO_INFO), 1u);

    const ComPtr<IBaseFilter> elecard = Create(CLSID_IEM2VD);
    EXPECT_TRUE(SetupDecoder(TFilterSet::Elecard, elecard.Get()));
    EXPECT_EQ(ModuleValue(elecard, EM2VD_Deinterlace), 2u);
    EXPECT_EQ(ModuleValue(elecard, EM2VD_HardwareAcceleration), 1u);
    EXPECT_EQ(ModuleValue(elecard, EM2VD_FormatVideoInfo), 2u);

    // Korvel graphs decode with ffdshow, set up the same way.
    for (TFilterSet set : {TFilterSet::FFDShow, TFilterSet::Korvel}) {
        const ComPtr<IBaseFilter> ffdshow = Create(CLSID_ffdshowVideo);
        EXPECT_TRUE(SetupDecoder(set, ffdshow.Get()));
        EXPECT_EQ(static_cast<outside::TFFDShowDecoder *>(ffdshow.Get())->Journal().size(), 16u);
    }

    EXPECT_FALSE(SetupDecoder(TFilterSet::DScaler, Create(CLSID_DScaleVideoDec).Get()));
    const ComPtr<IBaseFilter> ffdshow = Create(CLSID_ffdshowVideo);
    for (TFilterSet set : kUnconfigured) EXPECT_FALSE(SetupDecoder(set, ffdshow.Get())) << int(set);
    EXPECT_FALSE(SetupDecoder(TFilterSet::DScaler, ffdshow.Get()));
    EXPECT_TRUE(static_cast<outside::TFFDShowDecoder *>(ffdshow.Get())->Journal().empty());
}

TEST_F(ConfigDispatchTest, SetResolutionOnlyForMoonlightAndElecard) {
    const ComPtr<IBaseFilter> moonlight = Create(CLSID_MpegVideoDecoder);
    EXPECT_TRUE(SetResolution(TFilterSet::Moonlight, true, moonlight.Get()));
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_RESOLUTION), 3u);
    EXPECT_TRUE(SetResolution(TFilterSet::Moonlight, false, moonlight.Get()));
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_RESOLUTION), 0u);

    const ComPtr<IBaseFilter> elecard = Create(CLSID_IEM2VD);
    EXPECT_TRUE(SetResolution(TFilterSet::Elecard, true, elecard.Get()));
    EXPECT_EQ(ModuleValue(elecard, EM2VD_Resolution), 3u);

    const ComPtr<IBaseFilter> ffdshow = Create(CLSID_ffdshowVideo);
    for (TFilterSet set : {TFilterSet::DScaler, TFilterSet::FFDShow, TFilterSet::Korvel, TFilterSet::Default,
                           TFilterSet::Test}) {
        EXPECT_FALSE(SetResolution(set, true, ffdshow.Get())) << int(set);
        EXPECT_FALSE(SetResolution(set, true, moonlight.Get())) << int(set);
    }
    EXPECT_TRUE(static_cast<outside::TFFDShowDecoder *>(ffdshow.Get())->Journal().empty());
    EXPECT_EQ(MoonlightValue(moonlight, GUID_M2VD_RESOLUTION), 0u);
}

TEST_F(ConfigDispatchTest, IndexReaderEntriesOfTheFamiliesWithoutOne) {
    const ComPtr<IBaseFilter> korvel = Create(CLSID_mp2Split);
    TIndexReader *reader = nullptr;
    EXPECT_TRUE(SetIndexReader(TFilterSet::Korvel, korvel.Get(), u"unused.mlmix", reader));
    EXPECT_EQ(IndexMode(korvel), 0); // indexes on connect
    EXPECT_EQ(reader, nullptr);
    EXPECT_TRUE(ReleaseIndexReader(TFilterSet::Korvel, korvel.Get(), reader));
    EXPECT_EQ(IndexMode(korvel), 2); // back to the bit rate

    // FFDShow clears the reader it is handed and has none to release.
    int placeholder = 0;
    reader = reinterpret_cast<TIndexReader *>(&placeholder);
    EXPECT_FALSE(SetIndexReader(TFilterSet::FFDShow, korvel.Get(), u"unused.mlmix", reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_TRUE(ReleaseIndexReader(TFilterSet::FFDShow, korvel.Get(), reader));

    for (TFilterSet set : {TFilterSet::DScaler, TFilterSet::Default, TFilterSet::Dirac, TFilterSet::Custom}) {
        EXPECT_FALSE(SetIndexReader(set, korvel.Get(), u"unused.mlmix", reader)) << int(set);
        EXPECT_FALSE(ReleaseIndexReader(set, korvel.Get(), reader)) << int(set);
    }
    EXPECT_EQ(IndexMode(korvel), 2);
    // The Korvel entries need the MPEG-2 splitter's interface.
    EXPECT_FALSE(SetIndexReader(TFilterSet::Korvel, Create(CLSID_AviSplit).Get(), u"unused.mlmix", reader));
}

TEST_F(ConfigDispatchTest, FilterOfAnotherFamilyGivesFalse) {
    const ComPtr<IBaseFilter> moonlightDemux = Create(CLSID_MPEG2Dmx);
    const ComPtr<IBaseFilter> moonlightDecoder = Create(CLSID_MpegVideoDecoder);
    const ComPtr<IBaseFilter> elecardDemux = Create(CLSID_IEMPGDMX);
    const ComPtr<IBaseFilter> elecardDecoder = Create(CLSID_IEM2VD);
    const ComPtr<IBaseFilter> ffdshow = Create(CLSID_ffdshowVideo);

    EXPECT_FALSE(SetupDemux(TFilterSet::Moonlight, elecardDemux.Get(), false));
    EXPECT_FALSE(SetupDemux(TFilterSet::Elecard, moonlightDemux.Get(), false));
    EXPECT_FALSE(SetupDemux(TFilterSet::Elecard, elecardDecoder.Get(), true));
    EXPECT_FALSE(SetupDemux(TFilterSet::Korvel, moonlightDemux.Get(), false));
    EXPECT_FALSE(SetupDecoder(TFilterSet::Moonlight, ffdshow.Get()));
    EXPECT_FALSE(SetupDecoder(TFilterSet::Moonlight, moonlightDemux.Get()));
    EXPECT_FALSE(SetupDecoder(TFilterSet::Elecard, moonlightDecoder.Get()));
    EXPECT_FALSE(SetupDecoder(TFilterSet::FFDShow, elecardDecoder.Get()));
    EXPECT_FALSE(SetResolution(TFilterSet::Elecard, true, moonlightDecoder.Get()));
    EXPECT_FALSE(SetResolution(TFilterSet::Moonlight, true, elecardDecoder.Get()));
    EXPECT_FALSE(SetResolution(TFilterSet::Elecard, true, elecardDemux.Get()));

    for (TFilterSet set : {TFilterSet::Moonlight, TFilterSet::Elecard, TFilterSet::FFDShow, TFilterSet::Korvel}) {
        EXPECT_FALSE(SetupDemux(set, nullptr, false)) << int(set);
        EXPECT_FALSE(SetupDecoder(set, nullptr)) << int(set);
        EXPECT_FALSE(SetResolution(set, true, nullptr)) << int(set);
    }
}

TEST(ConfigFrontTest, EveryCallIsFalseWithoutALibrary) {
    com::TComInitializer com;
    ASSERT_FALSE(ConfigLibraryPresent());
    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    EXPECT_FALSE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_EQ(MoonlightValue(decoder, GUID_M2VD_RESOLUTION), 0u);
    EXPECT_FALSE(SetupDemux(TFilterSet::Moonlight, Create(CLSID_MPEG2Dmx).Get(), false));
    EXPECT_FALSE(SetupDecoder(TFilterSet::Moonlight, decoder.Get()));
    TIndexReader *reader = nullptr;
    EXPECT_FALSE(ReleaseIndexReader(TFilterSet::FFDShow, nullptr, reader));
    TFilterSets index = TFilterSets::FromBits(0x8001), noIndex = TFilterSets::FromBits(0x4002);
    EXPECT_EQ(CheckFiltersPresent(index, noIndex), 0);
    EXPECT_EQ(index.Bits(), 0x8001);
    EXPECT_EQ(noIndex.Bits(), 0x4002);
}

} // namespace
