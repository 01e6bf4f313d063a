// Full screen with a real renderer: entering moves the video window onto the borderless
// form on the player's monitor with the mixer's output rectangle for the stretching mode,
// a renderer without a mixer gets the form itself resized, and Escape on the form leaves
// full screen and still reaches the player's key handler.
#include "TestPlayer.h"

#include "MediaFixtures.h"

#include "dshow/VideoInterfaces.h"
#include "vcl/Form.h"
#include "vcl/Screen.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FullScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form->SetBounds(0, 0, 600, 400);
        form->Show();
        player = new TTestPlayer(form.get());
        player->OnStartFullScreen = [this](vcl::TObject *, vcl::TForm *f) { started = f; };
        player->OnEndFullScreen = [this](vcl::TObject *) { ++ended; };
        player->OnKeyDown = [this](vcl::TObject *, std::uint16_t &key, vcl::TShiftState) { keys.push_back(key); };
    }
    vcl::TRect VideoWindow()
    {
        LONG l = 0, t = 0, w = 0, h = 0;
        player->GetVideoWindow()->GetWindowPosition(&l, &t, &w, &h);
        return vcl::Bounds(l, t, w, h);
    }

    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
    TTestPlayer *player = nullptr;
    vcl::TForm *started = nullptr;
    int ended = 0;
    std::vector<std::uint16_t> keys;
};

TEST_F(FullScreenTest, WithoutAGraphNothingHappens)
{
    player->SetFullScreenMode(true);
    EXPECT_FALSE(player->FullScreenMode());
    EXPECT_EQ(started, nullptr);
}

TEST_F(FullScreenTest, EscapeOnTheFormLeavesFullScreen)
{
    ASSERT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), CLSID_VideoMixingRenderer9));
    player->SetAspectAdjust(aaHShrink);
    player->SetFullScreenMode(true);
    vcl::TForm *fullScreen = player->FullScreenControl();
    ASSERT_TRUE(player->FullScreenMode());
    EXPECT_EQ(started, fullScreen);
    EXPECT_TRUE(fullScreen->Visible());
    EXPECT_FALSE(player->Visible());
    const vcl::TMonitor monitor = vcl::Screen->MonitorOf(player);
    EXPECT_EQ(fullScreen->BoundsRect(), monitor.BoundsRect);
    EXPECT_EQ(VideoWindow(), vcl::Bounds(0, 0, monitor.Width(), monitor.Height()));
    ComPtr<IVMRMixerControl9> mixer;
    ASSERT_TRUE(SUCCEEDED(player->VideoRenderer()->QueryInterface(IID_PPV_ARGS(&mixer))));
    NORMALIZEDRECT output{};
    mixer->GetOutputRect(0, &output);
    EXPECT_FLOAT_EQ(output.left, 0.125f);
    EXPECT_FLOAT_EQ(output.right, 0.875f);

    QTest::keyClick(fullScreen->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(player->FullScreenMode());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(fullScreen->Visible());
    EXPECT_TRUE(player->Visible());
    EXPECT_EQ(keys, std::vector<std::uint16_t>({27}));
    EXPECT_EQ(VideoWindow(), vcl::Bounds(64, 0, 384, 288)) << "back in the player, still shrunk";

    QTest::keyClick(player->Handle(), Qt::Key_Escape);
    EXPECT_EQ(ended, 1) << "Escape outside full screen leaves nothing";
}

TEST_F(FullScreenTest, RendererWithoutAMixerGetsTheFormResized)
{
    QStringList texts;
    player->OnDebugText = [&](vcl::TObject *, const QString &t) { texts << t; };
    ASSERT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), CLSID_VideoRenderer, vmVMR9));
    player->SetAspectAdjust(aaVStretch);
    player->SetFullScreenMode(true);
    EXPECT_TRUE(texts.contains(QStringLiteral("VMR Mixer Control not found")));
    const vcl::TMonitor monitor = vcl::Screen->MonitorOf(player);
    const int sw = monitor.Width(), sh = monitor.Height();
    EXPECT_EQ(player->FullScreenControl()->BoundsRect(),
              vcl::Bounds(monitor.Left(), monitor.Top() - sh / 6, sw, 4 * sh / 3));
    EXPECT_EQ(VideoWindow(), vcl::Bounds(0, 0, sw, 4 * sh / 3));
    player->SetFullScreenMode(false);
    EXPECT_FALSE(player->FullScreenMode());
}

} // namespace
