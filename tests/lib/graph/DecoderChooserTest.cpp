// The decoder chooser: which splitter and decoder each source and codec set gets, with
// the installed families and the notes it leaves.
#include "ConfigFixture.h"

#include "graph/VxDecoderChooser.h"

#include "dshow/Uuids.h"
#include "outside/FFDShowDecoder.h"
#include "outside/Installation.h"
#include "outside/MoonlightFilters.h"
#include "outside/OutsideClasses.h"

#include <optional>

using namespace config_test;

namespace {

const GUID kAllSubTypes[] = {MEDIASUBTYPE_Avi,          MEDIASUBTYPE_ASF,           MEDIASUBTYPE_WVC1,
                             MEDIASUBTYPE_MPEG1Video,   MEDIASUBTYPE_MPEG2_VIDEO,   MEDIASUBTYPE_MPEG2_PROGRAM,
                             MEDIASUBTYPE_MPEG2_TRANSPORT, MEDIASUBTYPE_FLV,        MEDIASUBTYPE_MP4,
                             MEDIASUBTYPE_Matroska,     MEDIASUBTYPE_QTMovie,       MEDIASUBTYPE_MOV,
                             MEDIASUBTYPE_QTJpeg,       MEDIASUBTYPE_DVRMS,         MEDIASUBTYPE_dv25,
                             GUID_NULL};

constexpr TFilterSet kAllSets[] = {TFilterSet::Default, TFilterSet::Moonlight, TFilterSet::Elecard,
                                   TFilterSet::DScaler, TFilterSet::FFDShow,   TFilterSet::Korvel};

std::optional<CLSID> ClassOf(const ComPtr<IBaseFilter> &filter) {
    CLSID clsid;
    if (!filter || FAILED(filter->GetClassID(&clsid))) return std::nullopt;
    return clsid;
}

struct TResult {
    bool Ok = false;
    ComPtr<IBaseFilter> Demux, VideoDec;
    TIxReaderType IxReader = irInternal;
    QString Debug;
};

TResult Choose(const GUID &subType, TFilterSet set, ComPtr<IBaseFilter> demux = nullptr, bool half = false) {
    TResult r;
    r.Demux = std::move(demux);
    r.Ok = AddVideoDecoderFilters(MEDIATYPE_Stream, subType, half, r.Demux, r.VideoDec, r.IxReader, 10, 2, set,
                                  r.Debug);
    return r;
}

class DecoderChooserTest : public ConfigTest {
protected:
    void TearDown() override {
        filterSetsIndex = {};
        filterSetsNoIndex = {};
    }
    // Both sets as the player fills them from the installed filters.
    static void DetectFamilies() { ASSERT_NE(CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex), 0); }
};

TEST_F(DecoderChooserTest, WithBothSetsEmptyOnlyAviSucceedsAndNothingIsCreated) {
    for (const GUID &subType : kAllSubTypes)
        for (TFilterSet set : kAllSets) {
            const TResult r = Choose(subType, set);
            EXPECT_EQ(r.Ok, subType == MEDIASUBTYPE_Avi) << qPrintable(GUIDToString(subType)) << int(set);
            EXPECT_FALSE(r.Demux);
            EXPECT_FALSE(r.VideoDec);
            EXPECT_EQ(r.IxReader, irNone);
        }
}

TEST_F(DecoderChooserTest, VideoMajorTypeIsNeverHandled) {
    DetectFamilies();
    for (const GUID &subType : kAllSubTypes) {
        ComPtr<IBaseFilter> demux, decoder;
        TIxReaderType ix = irExternal;
        EXPECT_FALSE(AddVideoDecoderFilters(MEDIATYPE_Video, subType, false, demux, decoder, ix, 10, 2,
                                            TFilterSet::FFDShow));
        EXPECT_FALSE(demux || decoder);
        EXPECT_EQ(ix, irNone);
    }
}

TEST_F(DecoderChooserTest, InstalledFamiliesGetTheirPairs) {
    DetectFamilies();
    EXPECT_EQ(filterSetsIndex, (TFilterSets{TFilterSet::Moonlight, TFilterSet::Elecard, TFilterSet::DScaler,
                                            TFilterSet::FFDShow, TFilterSet::Korvel}));
    EXPECT_EQ(filterSetsNoIndex, filterSetsIndex);
    const std::optional<CLSID> none;
    const struct {
        GUID SubType;
        TFilterSet Set;
        bool Ok;
        std::optional<CLSID> Demux, Decoder;
        TIxReaderType IxReader;
    } cases[] = {
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Moonlight, true, CLSID_MPEG2Dmx, CLSID_MpegVideoDecoder, irExternal},
        {MEDIASUBTYPE_MPEG2_TRANSPORT, TFilterSet::Elecard, true, CLSID_IEMPGDMX, CLSID_IEM2VD, irExternal},
        {MEDIASUBTYPE_MPEG1Video, TFilterSet::DScaler, true, CLSID_mp2Split, CLSID_DScaleVideoDec, irInternal},
        {MEDIASUBTYPE_MPEG2_VIDEO, TFilterSet::FFDShow, true, CLSID_mp2Split, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Korvel, true, CLSID_mp2Split, CLSID_ffdshowVideo, irInternal},
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Default, false, none, none, irNone},
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Dirac, false, none, none, irNone},
        {MEDIASUBTYPE_Avi, TFilterSet::Korvel, true, CLSID_AviSplit, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_Avi, TFilterSet::Default, true, none, none, irNone},
        {MEDIASUBTYPE_ASF, TFilterSet::Default, true, CLSID_GDCL_WMV_Parser, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_WVC1, TFilterSet::Moonlight, true, CLSID_GDCL_WMV_Parser, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_FLV, TFilterSet::FFDShow, true, CLSID_FlvSplit, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_MP4, TFilterSet::FFDShow, true, CLSID_LAV_SPLITTER, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_Matroska, TFilterSet::Elecard, true, CLSID_LAV_SPLITTER, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_dv25, TFilterSet::Default, true, CLSID_LAV_SPLITTER, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_QTMovie, TFilterSet::FFDShow, true, none, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_MOV, TFilterSet::FFDShow, true, none, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_QTJpeg, TFilterSet::FFDShow, true, none, CLSID_ffdshowVideo, irNone},
        {MEDIASUBTYPE_DVRMS, TFilterSet::Korvel, true, none, CLSID_ffdshowVideo, irNone},
        {GUID_NULL, TFilterSet::FFDShow, false, none, none, irNone},
    };
    for (const auto &c : cases) {
        const TResult r = Choose(c.SubType, c.Set);
        const std::string where = GUIDToString(c.SubType).toStdString() + " set " + std::to_string(int(c.Set));
        EXPECT_EQ(r.Ok, c.Ok) << where;
        EXPECT_EQ(ClassOf(r.Demux), c.Demux) << where;
        EXPECT_EQ(ClassOf(r.VideoDec), c.Decoder) << where;
        EXPECT_EQ(r.IxReader, c.IxReader) << where;
        EXPECT_TRUE(r.Debug.isEmpty()) << where << " " << qPrintable(r.Debug);
    }
}

TEST_F(DecoderChooserTest, FiltersComeConfigured) {
    DetectFamilies();
    const TResult moonlight = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Moonlight, nullptr, true);
    EXPECT_EQ(MoonlightValue(moonlight.Demux, ML_MPEG2DMX_SEEKONFILTER_SUPPORT), 0u);
    EXPECT_EQ(MoonlightValue(moonlight.VideoDec, GUID_M2VD_RESOLUTION), 3u);
    EXPECT_EQ(MoonlightValue(moonlight.VideoDec, GUID_M2VD_DEINTERLACE_MODE), 1u);

    const TResult elecard = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Elecard, nullptr, true);
    EXPECT_EQ(ModuleValue(elecard.Demux, EMPGDMX_DISABLE_NAVIGATION), 1u); // seeks by the index
    EXPECT_EQ(ModuleValue(elecard.VideoDec, EM2VD_Resolution), 3u);

    const TResult korvel = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Korvel);
    EXPECT_EQ(CacheSizes(korvel.Demux), std::make_pair(DWORD(10), DWORD(2)));
    EXPECT_EQ(IndexMode(korvel.Demux), 0);
    EXPECT_TRUE(static_cast<outside::TFFDShowDecoder *>(korvel.VideoDec.Get())->Journal().empty());

    const TResult avi = Choose(MEDIASUBTYPE_Avi, TFilterSet::FFDShow);
    EXPECT_EQ(CacheSizes(avi.Demux), std::make_pair(DWORD(10), DWORD(2)));
    EXPECT_EQ(static_cast<outside::TFFDShowDecoder *>(avi.VideoDec.Get())->Journal().size(), 16u);

    const TResult dscaler = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::DScaler);
    EXPECT_EQ(CacheSizes(dscaler.Demux), std::make_pair(DWORD(12), DWORD(12)));
    // MP4 and Matroska use the decoder as it comes.
    const TResult mp4 = Choose(MEDIASUBTYPE_MP4, TFilterSet::FFDShow);
    EXPECT_TRUE(static_cast<outside::TFFDShowDecoder *>(mp4.VideoDec.Get())->Journal().empty());
}

TEST_F(DecoderChooserTest, ExistingSplitterIsKept) {
    DetectFamilies();
    const struct {
        GUID SubType;
        TFilterSet Set;
        CLSID Decoder;
    } cases[] = {
        {MEDIASUBTYPE_Avi, TFilterSet::Korvel, CLSID_ffdshowVideo},
        {MEDIASUBTYPE_ASF, TFilterSet::FFDShow, CLSID_ffdshowVideo},
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Moonlight, CLSID_MpegVideoDecoder},
        {MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::DScaler, CLSID_DScaleVideoDec},
        {MEDIASUBTYPE_FLV, TFilterSet::FFDShow, CLSID_ffdshowVideo},
        {MEDIASUBTYPE_MP4, TFilterSet::FFDShow, CLSID_ffdshowVideo},
    };
    for (const auto &c : cases) {
        const ComPtr<IBaseFilter> mine = Create(CLSID_MPEG2Demultiplexer);
        const TResult r = Choose(c.SubType, c.Set, mine);
        EXPECT_TRUE(r.Ok) << int(c.Set);
        EXPECT_EQ(r.Demux.Get(), mine.Get()) << int(c.Set);
        EXPECT_EQ(ClassOf(r.VideoDec), c.Decoder) << int(c.Set);
    }
}

TEST_F(DecoderChooserTest, MissingFamilyCreatesNothing) {
    DetectFamilies();
    const std::pair<TFilterSet, TFilterSets *> cases[] = {{TFilterSet::Moonlight, &filterSetsIndex},
                                                          {TFilterSet::Elecard, &filterSetsIndex},
                                                          {TFilterSet::DScaler, &filterSetsNoIndex},
                                                          {TFilterSet::FFDShow, &filterSetsNoIndex},
                                                          {TFilterSet::Korvel, &filterSetsIndex}};
    for (const auto &[set, sets] : cases) {
        DetectFamilies();
        sets->Exclude(set);
        const TResult r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, set);
        EXPECT_FALSE(r.Ok) << int(set);
        EXPECT_FALSE(r.Demux || r.VideoDec) << int(set);
    }
    DetectFamilies();
    filterSetsNoIndex.Exclude(TFilterSet::FFDShow);
    for (const GUID &subType : {MEDIASUBTYPE_FLV, MEDIASUBTYPE_MP4, MEDIASUBTYPE_dv25, MEDIASUBTYPE_QTMovie}) {
        const TResult r = Choose(subType, TFilterSet::FFDShow);
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.Demux || r.VideoDec);
    }
    // AVI without both families goes to the stock filters.
    const TResult avi = Choose(MEDIASUBTYPE_Avi, TFilterSet::Korvel);
    EXPECT_TRUE(avi.Ok);
    EXPECT_FALSE(avi.Demux || avi.VideoDec);
}

TEST_F(DecoderChooserTest, DScalerAndFFDShowBorrowADemuxWithoutTheKorvelSplitter) {
    // Without the Korvel MPEG-2 splitter, DScaler and FFDShow cannot index on their own.
    const outside::TScopedUninstall noKorvel(outside::TFamily::Korvel);
    DetectFamilies();
    ASSERT_TRUE(filterSetsNoIndex.Contains(TFilterSet::DScaler));
    ASSERT_FALSE(filterSetsIndex.Contains(TFilterSet::DScaler));

    TResult r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::DScaler);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(ClassOf(r.Demux), CLSID_MPEG2Dmx);
    EXPECT_EQ(r.IxReader, irExternal);
    EXPECT_EQ(MoonlightValue(r.Demux, ML_MPEG2DMX_SEEKONFILTER_SUPPORT), 0u);

    // Without a frame index the Elecard demultiplexer navigates by time stamps.
    filterSetsIndex.Exclude(TFilterSet::Elecard);
    r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::FFDShow);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(ClassOf(r.Demux), CLSID_IEMPGDMX);
    EXPECT_EQ(r.IxReader, irNone);
    EXPECT_EQ(ModuleValue(r.Demux, EMPGDMX_ALWAYS_PTS_NAVIGATION), 1u);

    {
        const outside::TScopedUninstall noMoonlight(outside::TFamily::Moonlight);
        filterSetsIndex.Include(TFilterSet::Elecard);
        r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::DScaler);
        EXPECT_EQ(ClassOf(r.Demux), CLSID_IEMPGDMX);
        EXPECT_EQ(r.IxReader, irExternal);
        EXPECT_EQ(ModuleValue(r.Demux, EMPGDMX_ALWAYS_PTS_NAVIGATION), 0u);
        EXPECT_EQ(r.Debug, " Moonlight Mpeg2 demux not created");

        const outside::TScopedUninstall noElecard(outside::TFamily::Elecard);
        r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::DScaler);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(ClassOf(r.Demux), CLSID_MPEG2Demultiplexer);
        EXPECT_EQ(r.Debug, " Moonlight Mpeg2 demux not created Elecard demux not created");
        r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::FFDShow);
        EXPECT_EQ(ClassOf(r.Demux), CLSID_MPEG2Demultiplexer);
        EXPECT_EQ(r.Debug, " Elecard demux not created");

        const outside::TScopedUninstall noMicrosoft(outside::TFamily::MicrosoftDemux);
        r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::FFDShow);
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.Demux || r.VideoDec); // no decoder without a splitter
        EXPECT_EQ(r.Debug, " Elecard demux not created Microsoft Mpeg2 demux not created");
    }
}

TEST_F(DecoderChooserTest, NotesForFiltersThatCannotBeCreated) {
    DetectFamilies();
    {
        const outside::TScopedUninstall noFFDShow(outside::TFamily::FFDShow);
        TResult r = Choose(MEDIASUBTYPE_Avi, TFilterSet::Korvel);
        EXPECT_TRUE(r.Ok); // the splitter alone
        EXPECT_EQ(ClassOf(r.Demux), CLSID_AviSplit);
        EXPECT_EQ(r.Debug, " FFDShow video decoder not created");
        r = Choose(MEDIASUBTYPE_FLV, TFilterSet::FFDShow);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(ClassOf(r.Demux), CLSID_FlvSplit); // left for the caller to release
    }
    const outside::TScopedUninstall noMoonlight(outside::TFamily::Moonlight);
    const TResult r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Moonlight);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.IxReader, irExternal);
    EXPECT_EQ(r.Debug, " Moonlight Demux not created Moonlight video decoder not created");
}

// A Moonlight demultiplexer whose seek-on-filter setting cannot be turned off.
class TStubbornDemux : public outside::TMoonlightDemux {
public:
    HRESULT SetValue(const GUID *, const VARIANT *) override { return E_FAIL; }
};

TEST_F(DecoderChooserTest, OldMoonlightDemuxIsNoted) {
    DetectFamilies();
    com::RegisterComClass(CLSID_MPEG2Dmx, com::ClassFactoryOf<TStubbornDemux>());
    const TResult r = Choose(MEDIASUBTYPE_MPEG2_PROGRAM, TFilterSet::Moonlight);
    outside::SetFamilyInstalled(outside::TFamily::Moonlight, true);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Debug, "Moonlight Multiplexer too low a version.\r\nUse GraphEdt to set its SeekOnFilter property to false");
}

TEST_F(DecoderChooserTest, CreateFilterByClass) {
    EXPECT_EQ(ClassOf(CreateFilter(CLSID_IEM2VD, "Elecard video decoder")), CLSID_IEM2VD);
    QString debug = "start";
    EXPECT_FALSE(CreateFilter(CLSID_SystemClock, "Clock", debug)); // exists, but is no filter
    EXPECT_FALSE(CreateFilter(GUID_NULL, "Nothing", debug));
    EXPECT_EQ(debug, "start Clock not created Nothing not created");
}

} // namespace
