// Settings of the player bases that need no renderer: stored volumes without a graph, the
// codec-set choice over the installed decoder families, the running object table, and the
// decoder choice held while no graph exists.
#include "TestPlayer.h"

#include "com/RunningObjectTable.h"
#include "graph/VxDecoderChooser.h"
#include "graph/VxUtils.h"
#include "graph/mpgConfInt.h"
#include "outside/Installation.h"
#include "outside/OutsideClasses.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using outside::TFamily;
using outside::TScopedUninstall;

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filterSetsIndex = {};
        filterSetsNoIndex = {};
    }
    void TearDown() override
    {
        filterSetsIndex = {};
        filterSetsNoIndex = {};
    }
    TTestPlayer *NewPlayer()
    {
        return new TTestPlayer(form.get());
    }

    TBuiltInConfigLibrary library;
    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
};

TEST_F(PlayerSettingsTest, VolumeWithoutAGraphIsOnlyStoredWithinTheAcceptedRange)
{
    TTestPlayer *player = NewPlayer();
    player->SetVolumeAbs(-10000);
    EXPECT_EQ(player->Volume(), -10000);
    player->SetVolumeAbs(100);
    EXPECT_EQ(player->Volume(), -10000);
    player->SetVolume(vlUp);
    EXPECT_EQ(player->Volume(), -10000) << "relative commands need a graph";
    EXPECT_FALSE(player->Muted());
}

TEST_F(PlayerSettingsTest, CodecSetFallsBackToTheFirstInstalledFamily)
{
    struct Case {
        std::vector<TFamily> removed;
        TFilterSet requested, chosen;
        bool frameAccurate;
    };
    const std::vector<Case> cases = {
        {{TFamily::Moonlight, TFamily::Elecard, TFamily::DScaler}, TFilterSet::DScaler, TFilterSet::FFDShow, true},
        {{TFamily::Moonlight}, TFilterSet::Moonlight, TFilterSet::Elecard, true},
        {{}, TFilterSet::Elecard, TFilterSet::Elecard, true},
        {{TFamily::Moonlight, TFamily::Elecard, TFamily::DScaler, TFamily::FFDShow, TFamily::Korvel},
         TFilterSet::DScaler, TFilterSet::Default, false},
        {{TFamily::Korvel}, TFilterSet::Korvel, TFilterSet::Default, false},
        {{}, TFilterSet::Korvel, TFilterSet::Korvel, true},
    };
    for (const Case &c : cases) {
        filterSetsIndex = {};
        filterSetsNoIndex = {};
        std::vector<std::unique_ptr<TScopedUninstall>> removed;
        for (TFamily f : c.removed) removed.push_back(std::make_unique<TScopedUninstall>(f));
        TTestPlayer *player = NewPlayer();
        // From Default, so a request for the initial family is a change too.
        player->SetMpegCodecSet(TFilterSet::Default);
        player->SetMpegCodecSet(c.requested);
        EXPECT_EQ(player->MpegCodecSet(), c.chosen) << static_cast<int>(c.requested);
        EXPECT_EQ(player->FrameAccurate(), c.frameAccurate) << static_cast<int>(c.requested);
        player->Free();
    }
}

TEST_F(PlayerSettingsTest, InvalidCodecSetsAreRefused)
{
    TTestPlayer *player = NewPlayer();
    for (TFilterSet set : {TFilterSet::Dirac, TFilterSet::Illiminable, static_cast<TFilterSet>(42)}) {
        try {
            player->SetMpegCodecSet(set);
            ADD_FAILURE() << "accepted " << static_cast<int>(set);
        } catch (const vcl::Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid mpeg codec set"));
        }
    }
    player->SetMpegCodecSet(TFilterSet::Custom);
    EXPECT_EQ(player->MpegCodecSet(), TFilterSet::Moonlight);
}

TEST_F(PlayerSettingsTest, AddToRotBeforeTheGraphRegistersNothingAfterwardsEither)
{
    TTestPlayer *player = NewPlayer();
    player->SetAddToRot(true);
    ASSERT_TRUE(player->Open());
    const QString name = "!" + RotGraphName(player->Graph());
    EXPECT_FALSE(com::RunningObjectNames().contains(name));
    player->SetAddToRot(false);
    EXPECT_FALSE(com::RunningObjectNames().contains(name));
    player->SetAddToRot(true);
    EXPECT_TRUE(com::RunningObjectNames().contains(name)) << "a write with a graph registers it";
    player->Free();
    EXPECT_FALSE(com::RunningObjectNames().contains(name)) << "destruction revokes the entry";
}

TEST_F(PlayerSettingsTest, DecoderChosenBeforeTheGraphIsHeldAsPending)
{
    TTestPlayer *player = NewPlayer();
    player->SetVideoDecoder(CLSID_ffdshowVideo);
    EXPECT_EQ(player->VideoDecoder(), GUID_NULL);
    EXPECT_EQ(player->PendingVideoDecoder(), CLSID_ffdshowVideo);
    ASSERT_TRUE(player->Open());
    player->SetVideoDecoder(player->PendingVideoDecoder());
    EXPECT_EQ(player->VideoDecoder(), CLSID_ffdshowVideo);
    EXPECT_EQ(player->PendingVideoDecoder(), GUID_NULL);
    ASSERT_NE(player->VideoDec(), nullptr);
    // The class already chosen rebuilds nothing.
    IBaseFilter *decoder = player->VideoDec();
    player->SetVideoDecoder(CLSID_ffdshowVideo);
    EXPECT_EQ(player->VideoDec(), decoder);
}

TEST_F(PlayerSettingsTest, UnknownAudioDecoderIsReportedAndLeavesNoneChosen)
{
    TTestPlayer *player = NewPlayer();
    QStringList texts;
    player->OnDebugText = [&](vcl::TObject *, const QString &t) { texts << t; };
    ASSERT_TRUE(player->Open());
    player->SetAudioDecoder(PVR_GUID("{00000000-1111-2222-3333-444444444444}"));
    EXPECT_EQ(player->AudioDecoder(), GUID_NULL);
    EXPECT_EQ(player->AudioDec(), nullptr);
    EXPECT_EQ(texts, QStringList({"Audio Decoder not created"}));
}

TEST_F(PlayerSettingsTest, HalfResolutionOfOtherDecodersIsJustStoredAtRunTimeAndRefusedInDesign)
{
    TTestPlayer *player = NewPlayer();
    player->SetHalfResolution(true);
    EXPECT_TRUE(player->HalfResolution());
    TTestPlayer *designed = NewPlayer();
    designed->SetDesigning(true);
    try {
        designed->SetHalfResolution(true);
        ADD_FAILURE() << "accepted in design mode";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Codec set does not support resolution setting"));
    }
    EXPECT_FALSE(designed->HalfResolution());
}

} // namespace
