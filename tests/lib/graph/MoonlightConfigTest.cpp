// Moonlight settings: written, then applied; refusals and demultiplexers too old to know
// the seek-on-filter setting.
#include "ConfigFixture.h"

#include "outside/MoonlightFilters.h"
#include "outside/OutsideClasses.h"

#include <QStringList>
#include <stdexcept>

using namespace config_test;

namespace {

QStringList Reasons;
void Collect(const char16_t *error) { Reasons << QString::fromUtf16(error); }

class MoonlightConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        Reasons.clear();
        Callback = Collect;
    }
    void TearDown() override { Callback = nullptr; }
};

TEST_F(MoonlightConfigTest, RefusedResolutionReportsTheDecodersReason) {
    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    ASSERT_EQ(decoder->Pause(), S_OK);
    EXPECT_FALSE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_EQ(Reasons, QStringList{"Resolution cannot change while the decoder is streaming"});
    EXPECT_EQ(MoonlightValue(decoder, GUID_M2VD_RESOLUTION), 0u);

    // Writing the resolution it already has is no change, and other settings still apply.
    EXPECT_TRUE(SetResolution(TFilterSet::Moonlight, false, decoder.Get()));
    EXPECT_TRUE(SetupDecoder(TFilterSet::Moonlight, decoder.Get()));
    ASSERT_EQ(decoder->Stop(), S_OK);
    EXPECT_TRUE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_EQ(MoonlightValue(decoder, GUID_M2VD_RESOLUTION), 3u);
    EXPECT_EQ(Reasons.size(), 1);
}

// A release of the demultiplexer that predates the seek-on-filter setting, or one that
// answers it otherwise; counts what is applied.
class TAnsweringDemux : public outside::TMoonlightDemux {
public:
    explicit TAnsweringDemux(HRESULT answer) : FAnswer(answer) {}
    HRESULT SetValue(const GUID *parameter, const VARIANT *value) override {
        if (*parameter == ML_MPEG2DMX_SEEKONFILTER_SUPPORT) return FAnswer;
        return TMoonlightDemux::SetValue(parameter, value);
    }
    HRESULT ValidateAndApply(VARIANT *reason) override {
        ++Applied;
        return TMoonlightDemux::ValidateAndApply(reason);
    }
    int Applied = 0;

private:
    HRESULT FAnswer;
};

TEST_F(MoonlightConfigTest, SeekOnFilterAnswers) {
    const struct {
        HRESULT Answer;
        bool Result;
        int Applied;
    } cases[] = {
        {S_OK, true, 1},          // known: applied
        {E_INVALIDARG, true, 0},  // too old to know it: nothing to turn off
        {S_FALSE, false, 0},
        {E_FAIL, false, 0},
        {DISP_E_TYPEMISMATCH, false, 0},
    };
    for (const auto &c : cases) {
        const ComPtr<TAnsweringDemux> demux = MakeComObject<TAnsweringDemux>(c.Answer);
        EXPECT_EQ(SetupDemux(TFilterSet::Moonlight, demux.Get(), false), c.Result) << std::hex << c.Answer;
        EXPECT_EQ(demux->Applied, c.Applied) << std::hex << c.Answer;
    }
    EXPECT_TRUE(Reasons.isEmpty());
}

TEST_F(MoonlightConfigTest, SeekOnFilterIsClearedOnTheRealDemux) {
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    ComPtr<IMediaSeeking> seeking;
    EXPECT_EQ(demux.As(&seeking), S_OK);
    EXPECT_TRUE(SetupDemux(TFilterSet::Moonlight, demux.Get(), true));
    EXPECT_EQ(MoonlightValue(demux, ML_MPEG2DMX_SEEKONFILTER_SUPPORT), 0u);
    // From now on only the output pins seek.
    EXPECT_EQ(demux.As(&seeking), E_NOINTERFACE);
}

class TThrowingDecoder : public outside::TMoonlightDecoder {
public:
    HRESULT SetValue(const GUID *, const VARIANT *) override { throw std::runtime_error("decoder fault"); }
};

TEST_F(MoonlightConfigTest, WhatACallRaisesBecomesFalse) {
    const ComPtr<TThrowingDecoder> decoder = MakeComObject<TThrowingDecoder>();
    EXPECT_FALSE(SetResolution(TFilterSet::Moonlight, true, decoder.Get()));
    EXPECT_FALSE(SetupDecoder(TFilterSet::Moonlight, decoder.Get()));
}

} // namespace
