// The transport bar clicked with real mouse events: layouts fixed and stretched, clicks
// with a player that logs the calls and without one, fast-play steps, marks and play
// selection, capture through the save dialog's hook, enabling and the player's hooks.
#include "controls/VxPlayerControls.h"

#include "LogPlayer.h"

#include "com/Apartment.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PlayerControlsTest : public ::testing::Test {
protected:
    PlayerControlsTest()
    {
        // A message box would wait for a user who is not there.
        FBoxes = vcl::SetMessageBoxHook([](const vcl::TMessageBox &box) { ADD_FAILURE() << box.Text.toStdString(); });
        Form.SetBounds(0, 0, 700, 200);
        Bar = new TVxPlayerControls(&Form);
        Bar->SetParent(&Form);
        Form.Show();
    }
    TLogPlayer *Bind()
    {
        auto *player = new TLogPlayer(&Form, Log);
        player->SetParent(&Form);
        Bar->SetPlayerLib(player);
        player->SetPlayerState(psStop); // media loaded: the bar enables itself
        Log.clear();
        return player;
    }
    // A real left click in the middle of the button.
    void Click(TPLBtnType btn)
    {
        vcl::TSpeedButton *b = Bar->Buttons()[btn];
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b->Handle(), Qt::LeftButton, {}, QPoint(b->Width() / 2, b->Height() / 2));
    }
    std::vector<int> Lefts() const
    {
        std::vector<int> lefts;
        for (vcl::TSpeedButton *b : Bar->Buttons())
            if (b)
                lefts.push_back(b->Left());
        return lefts;
    }
    bool Down(TPLBtnType btn) const { return Bar->Buttons()[btn]->Down(); }

    ~PlayerControlsTest() override { vcl::SetMessageBoxHook(FBoxes); }

    vcl::TMessageBoxHook FBoxes;
    com::TComInitializer Com;
    std::vector<std::string> Log;
    vcl::TForm Form{nullptr};
    TVxPlayerControls *Bar = nullptr;
};

} // namespace

TEST_F(PlayerControlsTest, StartsWithTwelveDisabledButtonsAndStopPressedAt464Pixels)
{
    EXPECT_EQ(Bar->Width(), 464);
    EXPECT_EQ(Bar->Height(), 32);
    EXPECT_FALSE(Bar->Enabled());
    EXPECT_EQ(Lefts(), (std::vector<int>{0, 32, 64, 96, 128, 200, 232, 264, 316, 348, 380, 432}));
    for (vcl::TSpeedButton *b : Bar->Buttons()) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->Enabled());
        EXPECT_EQ(b->Glyph()->Height(), 16);
        EXPECT_EQ(b->Height(), 32);
    }
    EXPECT_EQ(Bar->Buttons()[btMarkIn]->Glyph()->Width(), 64);
    EXPECT_EQ(Bar->Buttons()[btMarkIn]->NumGlyphs(), 4);
    EXPECT_TRUE(Down(btStop));
    EXPECT_EQ(Bar->SaveDialog()->FileName(), "Untitled.bmp");
    // A width asked for in the fixed layout is the buttons' width.
    Bar->SetWidth(100);
    EXPECT_EQ(Bar->Width(), 464);
    Bar->SetHeight(40);
    EXPECT_EQ(Bar->Buttons()[btPlay]->Height(), 40);
}

// The buttons made with the bar are flat and draw no background of their own, so the
// bar's colour (or a picture behind it) shows around their glyphs; buttons added later
// through VisibleButtons are drawn whole.
TEST_F(PlayerControlsTest, ButtonsMadeWithTheBarShowItsBackground)
{
    for (vcl::TSpeedButton *b : Bar->Buttons()) {
        EXPECT_TRUE(b->Flat());
        EXPECT_TRUE(b->Transparent());
    }
    Bar->SetColor(vcl::clRed);
    Bar->Buttons()[btGoToStart]->SetColor(vcl::clBlue);
    EXPECT_EQ(Bar->Handle()->grab().toImage().pixel(2, 2), qRgb(255, 0, 0));
    TButtonSet all = Bar->VisibleButtons();
    Bar->SetVisibleButtons({btPlay});
    Bar->SetVisibleButtons(all);
    EXPECT_FALSE(Bar->Buttons()[btGoToStart]->Transparent());
    EXPECT_TRUE(Bar->Buttons()[btPlay]->Transparent());
}

TEST_F(PlayerControlsTest, StretchedLayoutSharesTheBarsWidth)
{
    // The program's bar: eleven buttons at 39 (play 79), gaps after fast forward and play
    // selection, 509 pixels wide: nothing to share out.
    Bar->SetVisibleButtons(TButtonSet{btGoToStart, btFR, btStepBack, btStop, btPlay, btStepFrwd, btFF, btGoToEnd,
                                      btMarkIn, btMarkOut, btPlaySel});
    TButtonParams *w = Bar->ButtonWidths();
    for (auto set : {&TButtonParams::SetGotToStart, &TButtonParams::SetFR, &TButtonParams::SetStepBack,
                     &TButtonParams::SetStop, &TButtonParams::SetStepForward, &TButtonParams::SetFF,
                     &TButtonParams::SetGotToEnd, &TButtonParams::SetMarkIn, &TButtonParams::SetMarkOut,
                     &TButtonParams::SetPlaySelection, &TButtonParams::SetCapture})
        (w->*set)(39);
    w->SetPlay(79);
    Bar->ButtonSpacings()->SetGotToEnd(0);
    Bar->ButtonSpacings()->SetFF(20);
    EXPECT_EQ(Bar->Width(), 509);
    Bar->SetAutoSpace(true);
    EXPECT_EQ(Bar->Width(), 509);
    EXPECT_EQ(w->Play(), 79);
    EXPECT_EQ(Bar->Buttons()[btPlaySel]->Left(), 509 - 20 - 39);

    // Three pixels more: no width changes, the last three buttons move by 3, 2 and 1.
    const std::vector<int> before = Lefts();
    Bar->SetWidth(512);
    EXPECT_EQ(Bar->Width(), 512);
    EXPECT_EQ(w->Play(), 79);
    std::vector<int> moved;
    for (size_t i = 0; i < before.size(); ++i)
        moved.push_back(Lefts()[i] - before[i]);
    EXPECT_EQ(moved, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));

    // Narrower than the buttons: widths shrink, never below nothing.
    Bar->SetWidth(20);
    for (int d : w->Dims())
        EXPECT_GE(d, 0);
    // No button at all: nothing to lay out, and no division by zero.
    Bar->SetVisibleButtons({});
    Bar->SetWidth(300);
    EXPECT_EQ(Bar->Width(), 300);
}

TEST_F(PlayerControlsTest, FastPlayStepsAndOtherClicksResetTheStep)
{
    TLogPlayer *player = Bind();
    for (int i = 0; i < 5; ++i)
        Click(btFF);
    EXPECT_EQ(Log, (std::vector<std::string>{"FastPlay 1", "FastPlay 2", "FastPlay 3", "FastPlay 4"}));
    Log.clear();
    // Back to step 1 the other way round, then once more: normal speed, stopped.
    player->StopFastPlay();
    EXPECT_EQ(Bar->Speed(), 0);
    Click(btFR);
    Click(btFR);
    Click(btFF);
    EXPECT_EQ(Log, (std::vector<std::string>{"FastPlay -1", "FastPlay -2", "FastPlay -1"}));
    Log.clear();
    Click(btFF);
    Click(btFF);
    EXPECT_FALSE(Down(btStop));
    Click(btFR);
    EXPECT_EQ(Log, (std::vector<std::string>{"FastPlay 0", "Stop", "FastPlay 1", "FastPlay 0", "Stop"}));
    EXPECT_TRUE(Down(btStop));
    Log.clear();

    for (int i = 0; i < 3; ++i)
        Click(btFF);
    Click(btPlay);
    EXPECT_EQ(Bar->Speed(), 0);
    EXPECT_EQ(Log.back(), "Play");
    // Play while playing calls nothing on the player.
    player->SetPlayerState(psPlay);
    Log.clear();
    Click(btPlay);
    Click(btStepFrwd);
    EXPECT_TRUE(Down(btStop)); // a step shows the stop button
    Click(btStop);
    Click(btGoToStart);
    Click(btGoToEnd);
    Click(btStepBack);
    EXPECT_EQ(Log, (std::vector<std::string>{"StepForward", "Pause", "GoToStart", "GoToEnd", "StepBack"}));
}

TEST_F(PlayerControlsTest, WithoutAPlayerClicksBecomeControlEvents)
{
    std::vector<std::string> events;
    Bar->OnControlEvent = [&](vcl::TObject *, TControlOption o, TSpeedType s) {
        events.push_back(std::to_string(o) + ":" + std::to_string(s));
    };
    Bar->SetAutoEnable(false);
    Bar->SetEnabledButtons(TButtonSet{btPlay, btFF, btFR, btStop, btMarkIn, btCapture});
    Bar->SetEnabled(true);
    Click(btFF);
    Click(btFF);
    Click(btPlay);
    Click(btFR);
    Click(btFF);
    Click(btStop);
    Click(btMarkIn); // needs a player
    Click(btCapture);
    EXPECT_EQ(events, (std::vector<std::string>{"8:1", "8:2", "6:0", "1:-1", "8:0", "5:0"}));
}

TEST_F(PlayerControlsTest, MarksEnablePlaySelectionWhichPlaysAndStops)
{
    TLogPlayer *player = Bind();
    EXPECT_FALSE(Bar->Buttons()[btPlaySel]->Enabled()); // left to the marks
    Click(btMarkIn);
    EXPECT_TRUE(Down(btMarkIn));
    EXPECT_TRUE(Bar->Buttons()[btPlaySel]->Enabled());
    Click(btPlaySel);
    EXPECT_TRUE(Down(btPlaySel));
    EXPECT_TRUE(Down(btPlay));
    player->EndCue(); // the selection ended: released and stopped
    EXPECT_FALSE(Down(btPlaySel));
    Bar->SetRepeatPlaySelection(true);
    player->EndCue();
    EXPECT_TRUE(Bar->RemoveMarkIn());
    EXPECT_FALSE(Bar->RemoveMarkIn());
    EXPECT_FALSE(Bar->Buttons()[btPlaySel]->Enabled());
    player->FrameCount = 0;
    Click(btMarkOut);
    EXPECT_EQ(Log, (std::vector<std::string>{"MarkIn down 0.25", "PlayFromTo true", "Stop", "PlayFromTo true",
                                             "MarkIn up 0.25", "MarkOut down 0.00"}));
    // Without a selection the play-selection click calls nothing.
    player->Selected = false;
    Log.clear();
    Click(btPlaySel);
    EXPECT_TRUE(Log.empty());
}

TEST_F(PlayerControlsTest, CaptureToAFileThroughTheSaveDialog)
{
    Bind();
    Bar->SetSaveToFolder("/tmp/captures");
    EXPECT_EQ(Bar->SaveDialog()->InitialDir(), "/tmp/captures");
    bool confirm = true;
    const vcl::TFileDialogHook previous = vcl::SetFileDialogHook([&](vcl::TOpenDialog &d) {
        d.SetFileName(d.InitialDir() + "/frame");
        return confirm;
    });
    Click(btCapture);
    confirm = false;
    Click(btCapture);
    int custom = 0;
    Bar->OnCustomCapture = [&](vcl::TObject *) { ++custom; };
    Bar->SetCaptureMode(cmCustom);
    Click(btCapture);
    vcl::SetFileDialogHook(previous);
    EXPECT_EQ(Log, (std::vector<std::string>{"CaptureToFile /tmp/captures/frame.bmp"}));
    EXPECT_EQ(custom, 1);
}

TEST_F(PlayerControlsTest, EnablingFollowsThePlayerAndTheRules)
{
    EXPECT_THROW(Bar->SetEnabledButtons(TButtonSet{btPlay}), vcl::Exception);
    try {
        Bar->SetEnabledButtons(TButtonSet{btPlay});
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), "Cannot enable buttons when AutoEnable is true");
    }
    Bar->SetEnabledButtons({}); // ignored
    TLogPlayer *player = Bind();
    EXPECT_TRUE(Bar->Enabled());
    EXPECT_EQ(Bar->EnabledButtons(),
              (TButtonSet{btGoToStart, btFR, btStepBack, btStop, btPlay, btStepFrwd, btFF, btGoToEnd, btMarkIn,
                          btMarkOut, btCapture}));
    EXPECT_FALSE(Bar->ButtonDown(btCapture));
    EXPECT_FALSE(Down(btCapture));
    EXPECT_TRUE(Bar->ButtonDown(btFF));
    EXPECT_TRUE(Down(btFF));
    EXPECT_FALSE(Down(btStop));

    // Without the full state update only stop and pause show.
    player->SetPlayerState(psPlay);
    EXPECT_FALSE(Down(btPlay));
    player->SetPlayerState(psPause);
    EXPECT_TRUE(Down(btStop));
    Bar->SetFullStateUpdate(true);
    player->SetPlayerState(psPlay);
    EXPECT_TRUE(Down(btPlay));
    player->SetPlayerState(psFR);
    EXPECT_TRUE(Down(btFR));

    player->SetPlayerState(psClosed);
    EXPECT_FALSE(Bar->Enabled());
    EXPECT_TRUE(Bar->EnabledButtons().Empty());
    EXPECT_FALSE(Bar->ButtonClick(btPlay));

    // By hand: a hidden button is dropped from the set.
    Bar->SetAutoEnable(false);
    Bar->SetVisibleButtons(TButtonSet{btPlay, btStop});
    Bar->SetEnabledButtons(TButtonSet{btPlay, btCapture});
    EXPECT_EQ(Bar->EnabledButtons(), TButtonSet{btPlay});
    EXPECT_EQ(Bar->Buttons()[btCapture], nullptr);
    EXPECT_EQ(Bar->Width(), 72 + 32);
}

TEST_F(PlayerControlsTest, APlayerFreedFirstLeavesTheBarUnbound)
{
    vcl::TForm other(nullptr);
    auto *player = new TLogPlayer(&other, Log);
    player->SetParent(&other);
    Bar->SetPlayerLib(player);
    player->SetPlayerState(psPlay);
    EXPECT_TRUE(player->HasHooks());
    EXPECT_TRUE(Bar->Enabled());
    EXPECT_TRUE(Down(btPlay) || Down(btStop));
    player->Free();
    EXPECT_EQ(Bar->PlayerLib(), nullptr);
    EXPECT_FALSE(Bar->Enabled());
    Log.clear();
    Bar->SetAutoEnable(false);
    Bar->SetEnabledButtons(TButtonSet{btPlay});
    Bar->SetEnabled(true);
    Click(btPlay);
    EXPECT_TRUE(Log.empty());

    // Rebinding moves the hooks from one player to the next.
    auto *first = new TLogPlayer(&Form, Log);
    auto *second = new TLogPlayer(&Form, Log);
    Bar->SetPlayerLib(first);
    Bar->SetPlayerLib(second);
    EXPECT_FALSE(first->HasHooks());
    EXPECT_TRUE(second->HasHooks());
    Bar->Free();
    EXPECT_FALSE(second->HasHooks());
}
