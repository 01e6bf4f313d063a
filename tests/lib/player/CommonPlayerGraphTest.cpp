// The player bases over a real graph: the volume steps and their bounds, mute, the picture
// geometry of each stretching mode with a real renderer, and the colour controls of the
// VMR9 against the renderer's own ranges.
#include "TestPlayer.h"

#include "FrameProbe.h"
#include "MediaFixtures.h"

#include "dshow/VideoInterfaces.h"
#include "vcl/Form.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlayerGraphTest : public ::testing::Test {
protected:
    TTestPlayer *NewPlayer() { return new TTestPlayer(form.get()); }
    // A player showing the MPEG-2 recording through the renderer of class `renderer`.
    TTestPlayer *PlayerShowing(const GUID &renderer)
    {
        TTestPlayer *player = NewPlayer();
        EXPECT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), renderer));
        return player;
    }
    static vcl::TRect WindowOf(TTestPlayer *player)
    {
        LONG l = 0, t = 0, w = 0, h = 0;
        player->GetVideoWindow()->GetWindowPosition(&l, &t, &w, &h);
        return vcl::Bounds(l, t, w, h);
    }

    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
};

TEST_F(PlayerGraphTest, VolumeStepsAreThreeDecibelsBelowFullLevelAndStopAtTheirBounds)
{
    struct Step {
        int from;
        TVolume command;
        int to;
    };
    const Step steps[] = {
        {-200, vlUp, 0},      {-1000, vlUp, -700},    {-1050, vlUp, -700},  {0, vlUp, 0},
        {0, vlDown, -300},    {-4900, vlDown, -5200}, {-5200, vlDown, -5000}, {-10000, vlDown, -5000},
    };
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open());
    for (const Step &s : steps) {
        player->SetVolumeAbs(s.from);
        ASSERT_EQ(player->Volume(), s.from);
        player->SetVolume(s.command);
        EXPECT_EQ(player->Volume(), s.to) << "from " << s.from << " command " << s.command;
    }
}

TEST_F(PlayerGraphTest, VolumeOutsideTheGraphRangeIsClampedIntoIt)
{
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open());
    player->SetVolumeAbs(-20000);
    EXPECT_EQ(player->Volume(), -10000) << "too quiet becomes silence, not full level";
    player->SetVolumeAbs(500);
    EXPECT_EQ(player->Volume(), 0);
}

TEST_F(PlayerGraphTest, VolumeAboveFullLevelNeedsPostProcessing)
{
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open());
    player->SetAudioPostProcess(true);
    player->SetVolumeAbs(2400);
    EXPECT_EQ(player->Volume(), 2400);
    player->SetVolume(vlUp);
    EXPECT_EQ(player->Volume(), 2400) << "a step up stays at the post filter's largest gain";
    player->SetVolume(vlDown);
    EXPECT_EQ(player->Volume(), 2200) << "2 dB steps above full level";
    player->SetVolumeAbs(2401);
    EXPECT_EQ(player->Volume(), 2200);
}

TEST_F(PlayerGraphTest, PostFilterGainRealisesVolumesAboveFullLevel)
{
    TTestPlayer *player = PlayerShowing(CLSID_VideoRenderer);
    player->SetAudioPostProcess(true);
    player->InsertAudioPostFilter();
    IAudioPreFilter *post = player->AudioPostInterface();
    ASSERT_NE(post, nullptr);
    ComPtr<IPin> rendererIn = PinsOf(player->AudioRendererFilter(), PINDIR_INPUT).front();
    ComPtr<IBaseFilter> feeding = FilterOf(PeerOf(rendererIn.Get()).Get());
    ComPtr<IAudioPreFilter> feedingPost;
    EXPECT_TRUE(feeding && SUCCEEDED(feeding.As(&feedingPost))) << "the post filter sits before the renderer";

    struct Case {
        int volume, gain;
        LONG graphVolume;
    };
    for (const Case &c : {Case{2400, 65535, 0}, Case{150, 4096, 0}, Case{1200, 32768, 0}, Case{-500, 4096, -500}}) {
        player->SetVolumeAbs(c.volume);
        int left = 0, right = 0;
        post->GetGain(&left, &right);
        EXPECT_EQ(left, c.gain) << c.volume;
        EXPECT_EQ(right, c.gain) << c.volume;
        LONG graphVolume = 1;
        ComPtr<IBasicAudio> audio;
        player->Graph()->QueryInterface(IID_PPV_ARGS(&audio));
        audio->get_Volume(&graphVolume);
        EXPECT_EQ(graphVolume, c.graphVolume) << c.volume;
    }
    player->SetVolumeAbs(2401);
    EXPECT_EQ(player->Volume(), -500) << "beyond the largest gain is ignored";
}

TEST_F(PlayerGraphTest, UnmuteRestoresTheVolumeBeforeMute)
{
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open());
    player->SetVolumeAbs(-1200);
    player->SetVolume(vlMute);
    EXPECT_EQ(player->Volume(), -1200);
    player->SetVolume(vlUnMute);
    EXPECT_EQ(player->Volume(), -1200);
}

TEST_F(PlayerGraphTest, MutedReadsTheGraphVolumeOfTheAudioRenderer)
{
    TTestPlayer *player = PlayerShowing(CLSID_VideoRenderer);
    player->SetVolumeAbs(-6000);
    EXPECT_FALSE(player->Muted());
    player->SetVolumeAbs(-6001);
    EXPECT_TRUE(player->Muted());
    player->SetVolumeAbs(-300);
    player->SetMuted(true);
    EXPECT_TRUE(player->Muted());
    EXPECT_EQ(player->Volume(), -300);
    player->SetMuted(false);
    EXPECT_FALSE(player->Muted());
    LONG volume = 0;
    ComPtr<IBasicAudio> audio;
    ASSERT_EQ(player->Graph()->QueryInterface(IID_PPV_ARGS(&audio)), S_OK);
    audio->get_Volume(&volume);
    EXPECT_EQ(volume, -300);
}

TEST_F(PlayerGraphTest, AudioRenderersAreListedWithTheirClassIdentifiers)
{
    TTestPlayer *player = NewPlayer();
    for (int pass = 0; pass < 2; ++pass) {
        vcl::TStringList *renderers = player->GetAudioRenderers();
        ASSERT_EQ(renderers->Count(), 1) << "listed anew, not added to";
        EXPECT_EQ(renderers->Strings(0), QStringLiteral("Default Sound Device"));
        EXPECT_EQ(static_cast<TGuidObject *>(renderers->Objects(0))->Guid, CLSID_AudioRender);
    }
}

TEST_F(PlayerGraphTest, WindowedPictureFollowsTheStretchingMode)
{
    struct Case {
        TAspectAdjust mode;
        vcl::TRect window;
    };
    const Case cases[] = {
        {aaHShrinkVStretch, vcl::Bounds(32, -24, 448, 336)}, {aaHStretch, vcl::Bounds(-85, 0, 682, 288)},
        {asHStretchVStretch, vcl::Bounds(-85, -24, 682, 336)}, {aaVStretch, vcl::Bounds(0, -48, 512, 384)},
        {aaHShrink, vcl::Bounds(64, 0, 384, 288)},            {aaCustom, vcl::Bounds(0, 0, 512, 288)},
    };
    TTestPlayer *player = PlayerShowing(CLSID_VideoMixingRenderer9);
    ASSERT_EQ(player->Width(), 512);
    ASSERT_EQ(player->Height(), 288);
    for (const Case &c : cases) {
        player->SetAspectAdjust(c.mode);
        EXPECT_EQ(WindowOf(player), c.window) << c.mode;
        EXPECT_EQ(player->Color(), vcl::clBlack);
    }
}

TEST_F(PlayerGraphTest, StretchingStoredBeforeTheGraphAppliesOnceItExists)
{
    TTestPlayer *player = NewPlayer();
    player->SetAspectAdjust(aaHShrinkVStretch);
    EXPECT_EQ(player->AspectAdjust(), aaHShrinkVStretch);
    ASSERT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), CLSID_VideoRenderer));
    player->SetBounds(10, 10, 512, 288);
    EXPECT_EQ(WindowOf(player), vcl::Bounds(32, -24, 448, 336));
}

TEST_F(PlayerGraphTest, ColourControlsTakeTheConnectedRenderersRanges)
{
    TTestPlayer *player = PlayerShowing(CLSID_VideoMixingRenderer9);
    ASSERT_TRUE(player->RendererConnected());
    EXPECT_TRUE(player->ColorControlSupport());
    const TColorControl brightness = player->BrightnessControl();
    EXPECT_TRUE(brightness.Supports);
    EXPECT_GT(brightness.MaxValue, brightness.MinValue);

    TColorControl brighter = brightness;
    brighter.Value = brightness.DefaultValue + brightness.StepSize * 10;
    player->SetBrightnessControl(brighter);
    EXPECT_FLOAT_EQ(player->BrightnessControl().Value, brighter.Value);
    VMR9ProcAmpControl sent{sizeof(VMR9ProcAmpControl), ProcAmpControl9_Mask, 0, 0, 0, 0};
    ComPtr<IVMRMixerControl9> mixer;
    ASSERT_TRUE(SUCCEEDED(player->VideoRenderer()->QueryInterface(IID_PPV_ARGS(&mixer))));
    ASSERT_EQ(mixer->GetProcAmpControl(0, &sent), S_OK);
    EXPECT_FLOAT_EQ(sent.Brightness, brighter.Value);

    TColorControl outOfRange = brightness;
    outOfRange.Value = brightness.MaxValue + 1000;
    player->SetBrightnessControl(outOfRange);
    EXPECT_FLOAT_EQ(player->BrightnessControl().Value, brighter.Value) << "the renderer refused it";

    player->SetToDefault();
    EXPECT_FLOAT_EQ(player->BrightnessControl().Value, brightness.DefaultValue);
}

TEST_F(PlayerGraphTest, ColourControlsOutsideTheVmr9ChangeNothing)
{
    TTestPlayer *player = PlayerShowing(CLSID_VideoMixingRenderer);
    EXPECT_FALSE(player->ColorControlSupport());
    const TColorControl before = player->ContrastControl();
    TColorControl changed = before;
    changed.Value = 1.5f;
    player->SetContrastControl(changed);
    EXPECT_FLOAT_EQ(player->ContrastControl().Value, before.Value);
    EXPECT_FALSE(player->GetColorParamSettings());
}

TEST_F(PlayerGraphTest, TheOverlayBitmapExistsOnlyWithTheVmr9)
{
    TTestPlayer *mixing7 = PlayerShowing(CLSID_VideoMixingRenderer);
    EXPECT_EQ(mixing7->VMRBitmap(), nullptr);
    TTestPlayer *player = PlayerShowing(CLSID_VideoMixingRenderer9);
    TVxVMRBitmap *overlay = player->VMRBitmap();
    ASSERT_NE(overlay, nullptr);
    overlay->LoadEmptyBitmap(64, 32, vcl::pf32bit, vcl::clRed);
    overlay->DrawTo(0.1f, 0.1f, 0.4f, 0.3f, 0.5f, false);
    ComPtr<IVMRMixerBitmap9> mixer;
    ASSERT_TRUE(SUCCEEDED(player->VideoRenderer()->QueryInterface(IID_PPV_ARGS(&mixer))));
    VMR9AlphaBitmap shown{};
    ASSERT_EQ(mixer->GetAlphaBitmapParameters(&shown), S_OK);
    EXPECT_FLOAT_EQ(shown.fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(shown.rDest.right, 0.4f);
}

TEST_F(PlayerGraphTest, PropertyPagesOpenForFiltersThatNameThem)
{
    TFrameProbe frames;
    TTestPlayer *player = PlayerShowing(CLSID_VideoMixingRenderer9);
    EXPECT_EQ(ShowFilterPropertyPage(form.get(), nullptr, ppDefault), S_FALSE);
    EXPECT_EQ(ShowFilterPropertyPage(form.get(), player->VideoRenderer(), ppDefault), S_OK);
    EXPECT_EQ(frames.Titles, QStringList({"Video Renderer"}));
    // The stock decoder names its format page: it opens under the decoder's name.
    player->ShowDecoderProperties();
    EXPECT_EQ(ShowFilterPropertyPage(form.get(), player->VideoDec(), ppDefault), S_OK);
    EXPECT_TRUE(FAILED(ShowFilterPropertyPage(form.get(), player->VideoRenderer(), ppVFWCapFormat)));
    ASSERT_EQ(frames.Titles.size(), 3);
    EXPECT_EQ(frames.Titles[1], frames.Titles[2]);
    EXPECT_NE(frames.Titles[1], "Video Renderer");
}

} // namespace
