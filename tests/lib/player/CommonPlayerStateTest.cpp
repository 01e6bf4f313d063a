// The player state and its notifications: the order of the event and the hooks, the
// media-loaded and close-media moments, and nothing raised for the state already notified.
#include "TestPlayer.h"

#include "vcl/Form.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

class PlayerStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<vcl::TForm>(nullptr);
        player = new TTestPlayer(form.get());
        player->OnStateChange = [this](vcl::TObject *, TPlayerState s) { log << QStringLiteral("change %1").arg(s); };
        player->SetHooks([this](vcl::TObject *, TPlayerState s) { log << QStringLiteral("update %1").arg(s); },
                         [this](vcl::TObject *) { log << QStringLiteral("loaded"); },
                         [this](vcl::TObject *) { log << QStringLiteral("tl loaded"); },
                         [this](vcl::TObject *) { log << QStringLiteral("close c"); },
                         [this](vcl::TObject *) { log << QStringLiteral("close t"); });
    }

    std::unique_ptr<vcl::TForm> form;
    TTestPlayer *player = nullptr;
    QStringList log;
};

TEST_F(PlayerStateTest, StartsClosedAndPlacedInItsOwner)
{
    EXPECT_EQ(player->PlayerState(), psClosed);
    EXPECT_EQ(player->Parent(), form.get());
    EXPECT_EQ(player->BoundsRect(), vcl::Bounds(10, 10, 512, 288));
    EXPECT_EQ(player->Color(), vcl::clBlack);
    ASSERT_NE(player->FullScreenCaption(), nullptr);
    EXPECT_EQ(player->FullScreenCaption()->Caption(), QStringLiteral("00:00:00:00"));
    EXPECT_FALSE(player->FullScreenCaption()->Visible());
    EXPECT_EQ(player->FullScreenControl()->Owner(), player);
}

TEST_F(PlayerStateTest, LoadingRaisesTheChangeThenTheHooksInOrder)
{
    player->SetPlayerState(psPause);
    EXPECT_EQ(log, QStringList({"change 4", "update 4", "loaded", "tl loaded"}));
    EXPECT_EQ(player->PlayerState(), psPause);
}

TEST_F(PlayerStateTest, FallingBackToErrorRaisesTheCloseMediaHooks)
{
    player->SetPlayerState(psPause);
    log.clear();
    player->SetPlayerState(psError);
    EXPECT_EQ(log, QStringList({"change 0", "update 0", "close c", "close t"}));
}

TEST_F(PlayerStateTest, TheStateAlreadyNotifiedRaisesNothing)
{
    player->SetPlayerState(psClosed);
    EXPECT_TRUE(log.isEmpty());
    player->SetPlayerState(psPlay);
    log.clear();
    player->SetPlayerState(psPlay);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PlayerStateTest, MovingBetweenLoadedStatesRaisesNoLoadOrCloseHooks)
{
    player->SetPlayerState(psPause);
    log.clear();
    player->SetPlayerState(psPlay);
    EXPECT_EQ(log, QStringList({"change 5", "update 5"}));
}

TEST_F(PlayerStateTest, TheScreenSaverIsHeldOffOnlyWhilePlaying)
{
    struct Step {
        TPlayerState state;
        bool prevent, held;
    };
    const Step steps[] = {{psPause, true, false}, {psPlay, true, true},  {psFF, true, true},
                          {psFF, false, false},   {psPlay, false, false}, {psRootMenu, true, true},
                          {psStop, true, false}};
    for (const Step &s : steps) {
        player->SetPreventSreenSaver(s.prevent);
        player->SetPlayerState(s.state);
        EXPECT_EQ(player->ScreenSaverHeld(), s.held) << s.state << " " << s.prevent;
    }
}

TEST_F(PlayerStateTest, DiagnosticTextsStopWhileThePlayerIsDestroyed)
{
    QStringList texts;
    player->OnDebugText = [&](vcl::TObject *, const QString &t) { texts << t; };
    player->DebugText(QStringLiteral("one"));
    player->OnStateChange = [&](vcl::TObject *, TPlayerState) { texts << QStringLiteral("state"); };
    player->Free();
    EXPECT_EQ(texts, QStringList({"one"}));
}

} // namespace
