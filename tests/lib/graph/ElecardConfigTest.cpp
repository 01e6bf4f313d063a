// The Elecard demultiplexer's switches are read, compared and written only when they
// differ; the start-up data length is written whenever time stamps are used.
#include "ConfigFixture.h"

#include "outside/ElecardFilters.h"
#include "outside/OutsideClasses.h"

using namespace config_test;
using outside::TModuleAccess;

namespace {

TModuleAccess Read(const GUID &parameter, ULONG value) { return {false, parameter, value}; }
TModuleAccess Write(const GUID &parameter, ULONG value) { return {true, parameter, value}; }

std::vector<TModuleAccess> JournalSince(const ComPtr<IBaseFilter> &demux, std::size_t start) {
    const std::vector<TModuleAccess> all = static_cast<outside::TElecardDemux *>(demux.Get())->Settings().Journal();
    return {all.begin() + std::ptrdiff_t(start), all.end()};
}

class ElecardConfigTest : public ConfigTest {};

TEST_F(ElecardConfigTest, SwitchesAreReadThenWrittenWhenTheyDiffer) {
    const ComPtr<IBaseFilter> demux = Create(CLSID_IEMPGDMX);

    // A new demultiplexer starts in its initial mode with navigation on.
    ASSERT_TRUE(SetupDemux(TFilterSet::Elecard, demux.Get(), false));
    EXPECT_EQ(JournalSince(demux, 0), (std::vector<TModuleAccess>{
                                          Read(EMPGDMX_INIT_MODE, 1),
                                          Write(EMPGDMX_INIT_MODE, 0),
                                          Read(EMPGDMX_DISABLE_NAVIGATION, 0),
                                          Write(EMPGDMX_DISABLE_NAVIGATION, 1),
                                          Read(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 0),
                                          Write(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 1),
                                          Read(EMPGDMX_DISABLE_ACCURATENAVIGATION, 0),
                                          Write(EMPGDMX_DISABLE_ACCURATENAVIGATION, 1),
                                          Read(EMPGDMX_ALWAYS_PTS_NAVIGATION, 0),
                                      }));

    // Set up the same way again: every switch already holds, nothing is written.
    std::size_t mark = JournalSince(demux, 0).size();
    ASSERT_TRUE(SetupDemux(TFilterSet::Elecard, demux.Get(), false));
    for (const TModuleAccess &access : JournalSince(demux, mark)) EXPECT_FALSE(access.Write);
    EXPECT_EQ(JournalSince(demux, mark).size(), 5u);

    // Time stamps: navigation back on, the data length, then PTS navigation.
    mark = JournalSince(demux, 0).size();
    ASSERT_TRUE(SetupDemux(TFilterSet::Elecard, demux.Get(), true));
    EXPECT_EQ(JournalSince(demux, mark), (std::vector<TModuleAccess>{
                                             Read(EMPGDMX_INIT_MODE, 0),
                                             Read(EMPGDMX_DISABLE_NAVIGATION, 1),
                                             Write(EMPGDMX_DISABLE_NAVIGATION, 0),
                                             Read(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 1),
                                             Write(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 0),
                                             Read(EMPGDMX_DISABLE_ACCURATENAVIGATION, 1),
                                             Write(EMPGDMX_DISABLE_ACCURATENAVIGATION, 0),
                                             Write(EMPGDMX_INIT_DATA_LENGTH, 104857600),
                                             Read(EMPGDMX_ALWAYS_PTS_NAVIGATION, 0),
                                             Write(EMPGDMX_ALWAYS_PTS_NAVIGATION, 1),
                                         }));

    // The data length is written even when it already has that value.
    mark = JournalSince(demux, 0).size();
    ASSERT_TRUE(SetupDemux(TFilterSet::Elecard, demux.Get(), true));
    EXPECT_EQ(JournalSince(demux, mark), (std::vector<TModuleAccess>{
                                             Read(EMPGDMX_INIT_MODE, 0),
                                             Read(EMPGDMX_DISABLE_NAVIGATION, 0),
                                             Read(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 0),
                                             Read(EMPGDMX_DISABLE_ACCURATENAVIGATION, 0),
                                             Write(EMPGDMX_INIT_DATA_LENGTH, 104857600),
                                             Read(EMPGDMX_ALWAYS_PTS_NAVIGATION, 1),
                                         }));
}

// A demultiplexer that refuses one switch: the refusal is an assertion failure inside,
// false outside, and the switches after it are left alone.
class TRefusingDemux : public outside::TElecardDemux {
public:
    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override {
        if (*parameter == EMPGDMX_DISABLE_NAVIGATIONINITSCAN) return E_ACCESSDENIED;
        return TElecardDemux::SetValue(parameter, value);
    }
};

TEST_F(ElecardConfigTest, RefusedSwitchGivesFalse) {
    const ComPtr<TRefusingDemux> demux = MakeComObject<TRefusingDemux>();
    EXPECT_FALSE(SetupDemux(TFilterSet::Elecard, demux.Get(), false));
    const std::vector<TModuleAccess> journal = demux->Settings().Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), Read(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, 0));
}

TEST_F(ElecardConfigTest, DecoderSettingsTakeEffectAsWritten) {
    const ComPtr<IBaseFilter> decoder = Create(CLSID_IEM2VD);
    ASSERT_EQ(decoder->Pause(), S_OK);
    EXPECT_FALSE(SetResolution(TFilterSet::Elecard, true, decoder.Get())); // not while streaming
    EXPECT_TRUE(SetupDecoder(TFilterSet::Elecard, decoder.Get()));
    ASSERT_EQ(decoder->Stop(), S_OK);
    EXPECT_TRUE(SetResolution(TFilterSet::Elecard, true, decoder.Get()));
    EXPECT_EQ(ModuleValue(decoder, EM2VD_Resolution), 3u);
}

} // namespace
