// The configuration library bound at run time as "mpgconf.dll" (mpgconf.so beside this
// test), as navidisc binds it; and the false results when it is absent.
#include "graph/FilterPresence.h"
#include "graph/IndexReader.h"
#include "graph/mpgConfInt.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/ConfigInterfaces.h"
#include "outside/Installation.h"
#include "outside/MlmixFormat.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ComPtr<IBaseFilter> Create(const CLSID &clsid) {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)), S_OK);
    return filter;
}

ULONG Resolution(const ComPtr<IBaseFilter> &decoder) {
    ComPtr<IMoonlightConfig> config;
    EXPECT_EQ(decoder.As(&config), S_OK);
    VARIANT v;
    config->GetValue(&GUID_M2VD_RESOLUTION, &v);
    return v.ulVal;
}

TEST(ConfigLibraryTest, LoadedLibraryConfiguresThisProcesssFilters) {
    TLoadedConfigLibrary library;
    ASSERT_TRUE(library.Loaded());
    ASSERT_TRUE(ConfigLibraryPresent());

    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    EXPECT_TRUE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_EQ(Resolution(decoder), 3u);
    EXPECT_FALSE(SetResolution(TFilterSet::FFDShow, false, decoder.Get()));
    EXPECT_EQ(Resolution(decoder), 3u);
    EXPECT_TRUE(SetupDecoder(TFilterSet::FFDShow, Create(CLSID_ffdshowVideo).Get()));
    EXPECT_TRUE(SetupDemux(TFilterSet::Elecard, Create(CLSID_IEMPGDMX).Get(), true));

    // The library sees the classes this program has installed, and no others.
    TFilterSets index, noIndex;
    ASSERT_EQ(CheckFiltersPresent(index, noIndex), 1);
    EXPECT_EQ(index, InstalledFilterSets(true));
    EXPECT_EQ(noIndex, InstalledFilterSets(false));
    EXPECT_TRUE(index.Contains(TFilterSet::Moonlight));
    {
        const outside::TScopedUninstall noMoonlight(outside::TFamily::Moonlight);
        ASSERT_EQ(CheckFiltersPresent(index, noIndex), 1);
        EXPECT_FALSE(index.Contains(TFilterSet::Moonlight));
        EXPECT_FALSE(noIndex.Contains(TFilterSet::Moonlight));
        EXPECT_TRUE(noIndex.Contains(TFilterSet::Elecard));
    }

    // A frame index attached and released through the library.
    QTemporaryDir dir;
    mlmix::TFile file;
    file.Indexes.resize(1);
    for (int i = 0; i < 24; ++i) file.Indexes[0].Entries.push_back({i, true, true, false, i % 12 ? 'B' : 'I', i * 400000LL, 0});
    const QString path = dir.filePath("rec.mlmix");
    ASSERT_EQ(mlmix::Save(path, file), S_OK);
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    TIndexReader *reader = nullptr;
    ASSERT_TRUE(SetIndexReader(TFilterSet::Moonlight, demux.Get(), reinterpret_cast<const char16_t *>(path.utf16()), reader));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->FrameCount(), 24);
    ComPtr<IIndexConfig> indexConfig;
    ASSERT_EQ(demux.As(&indexConfig), S_OK);
    EXPECT_EQ(indexConfig->CanUseIndex(), S_OK);
    EXPECT_TRUE(ReleaseIndexReader(TFilterSet::Moonlight, demux.Get(), reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(indexConfig->CanUseIndex(), S_FALSE);
}

void ExpectEveryCallFalse() {
    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    EXPECT_FALSE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_EQ(Resolution(decoder), 0u);
    EXPECT_FALSE(SetupDecoder(TFilterSet::Moonlight, decoder.Get()));
    EXPECT_FALSE(SetupDemux(TFilterSet::Moonlight, Create(CLSID_MPEG2Dmx).Get(), false));
    TIndexReader *reader = nullptr;
    EXPECT_FALSE(SetIndexReader(TFilterSet::Korvel, Create(CLSID_mp2Split).Get(), u"x.mlmix", reader));
    EXPECT_FALSE(ReleaseIndexReader(TFilterSet::FFDShow, nullptr, reader));
    TFilterSets index = TFilterSets::FromBits(0x0201), noIndex = TFilterSets::FromBits(0x0102);
    EXPECT_EQ(CheckFiltersPresent(index, noIndex), 0);
    EXPECT_EQ(index.Bits(), 0x0201);
    EXPECT_EQ(noIndex.Bits(), 0x0102);
}

TEST(ConfigLibraryTest, MissingLibraryGivesFalseResults) {
    TLoadedConfigLibrary library(QStringLiteral("/nonexistent/folder/mpgconf.dll"));
    EXPECT_FALSE(library.Loaded());
    EXPECT_FALSE(ConfigLibraryPresent());
    ExpectEveryCallFalse();
}

TEST(ConfigLibraryTest, LibraryWithoutTheEntryPointsGivesFalseResults) {
    TLoadedConfigLibrary library(QStringLiteral("libm.so.6"));
    ASSERT_TRUE(library.Loaded());
    ExpectEveryCallFalse();
}

} // namespace
