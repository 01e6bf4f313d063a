// The audio post filter between the decoder and the audio renderer: its gain on the PCM
// (saturating at 16 times unity), the other sample settings, and the level reports
// posted to the window it is given.
#include "CaptureSink.h"
#include "MediaFixtures.h"
#include "PlaybackGraph.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/AudioPreFilter.h"
#include "dshow/Uuids.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Counts the level reports posted to it.
class TLevelWindow final : public IWindowTarget {
public:
    std::atomic<int> Reports{0};
    std::atomic<LONG_PTR> Last{-1};
    void PostNotification(LONG message, LONG_PTR instanceData) override
    {
        if (message == AUDIO_PRE_FILTER_LEVEL_MESSAGE) {
            ++Reports;
            Last = instanceData;
        }
    }
    QWidget *Widget() override { return nullptr; }
};

class AudioPostFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        SetSoundSinkFactory([this](int, int) { return std::make_unique<TCaptureSink>(FCapture); });
    }
    void TearDown() override
    {
        if (FPlay.Control)
            FPlay.Control->Stop();
        SetSoundSinkFactory({});
    }
    // Plays the recording's 440 Hz tone through the post filter into the audio renderer.
    void Play()
    {
        ASSERT_EQ(CoCreateInstance(CLSID_AudioPostFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FFilter)), S_OK);
        FPre = FFilter.As<IAudioPreFilter>();
        ASSERT_NE(FPre, nullptr);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FPlay.Graph)), S_OK);
        ComPtr<IBaseFilter> renderer;
        ASSERT_EQ(CoCreateInstance(CLSID_AudioRender, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer)), S_OK);
        FPlay.Graph->AddFilter(FFilter.Get(), u"Audio Post Filter");
        FPlay.Graph->AddFilter(renderer.Get(), u"my audio renderer");
        FPlay.Control = FPlay.Graph.As<IMediaControl>();
        const std::u16string path = fixtures::Path("mpeg2.mpg").toStdU16String();
        ASSERT_TRUE(SUCCEEDED(FPlay.Graph->RenderFile(path.c_str(), nullptr)));
        WORD channels = 0, bits = 0;
        DWORD rate = 0;
        ASSERT_EQ(FPre->GetFormat(&channels, &rate, &bits), S_OK); // the decoder feeds the filter
        EXPECT_EQ(bits, 16);
        ASSERT_EQ(FPlay.Control->Run(), S_OK);
    }
    // The peak of what the renderer plays over `milliseconds`, after the change settled.
    int PeakOver(int milliseconds)
    {
        PumpFor(150);
        FCapture->TakePeak();
        PumpFor(milliseconds);
        return FCapture->TakePeak();
    }

    com::TComInitializer FCom;
    std::shared_ptr<TCapture> FCapture = std::make_shared<TCapture>();
    TPlaybackGraph FPlay;
    ComPtr<IBaseFilter> FFilter;
    ComPtr<IAudioPreFilter> FPre;
};

TEST_F(AudioPostFilterTest, GainScalesThePcmAndSaturatesInsteadOfWrapping)
{
    Play();
    const int unity = PeakOver(400);
    ASSERT_GT(unity, 1000);
    ASSERT_LT(unity, 32767 / 2);
    ASSERT_EQ(FPre->SetGain(2048, 2048), S_OK);
    EXPECT_NEAR(PeakOver(400), unity / 2, unity * 0.03);
    // Sixteen times unity drives the tone far past full scale: it clips at the top.
    FPre->ResetClipCount();
    ASSERT_EQ(FPre->SetGain(65535, 65535), S_OK);
    EXPECT_GE(PeakOver(400), 32767);
    LONGLONG clipped = 0;
    FPre->GetClipCount(&clipped);
    EXPECT_GT(clipped, 0);
    int left = 0, right = 0;
    FPre->GetGain(&left, &right);
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(FPre->SetGain(-1, 4096), E_INVALIDARG);

    ASSERT_EQ(FPre->SetLimit(10000), S_OK);
    EXPECT_EQ(PeakOver(300), 10000);
    ASSERT_EQ(FPre->SetBypass(TRUE), S_OK);
    EXPECT_NEAR(PeakOver(300), unity, unity * 0.03);
    FPre->SetBypass(FALSE);
    ASSERT_EQ(FPre->SetMute(TRUE), S_OK);
    EXPECT_EQ(PeakOver(300), 0);
    EXPECT_EQ(FPre->SetLimit(0), E_INVALIDARG);
}

TEST_F(AudioPostFilterTest, LevelReportsGoToTheWindowUntilItIsDetached)
{
    TLevelWindow window;
    Play();
    ASSERT_EQ(FPre->SetLevelInterval(50), S_OK);
    ASSERT_EQ(FPre->SetLevelReports(TRUE), S_OK);
    ASSERT_EQ(FPre->SetNotifyWindow(&window), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return window.Reports >= 3; }, 3000));
    const LONG_PTR last = window.Last;
    EXPECT_GT(last >> 16, 1000); // left peak
    EXPECT_EQ(last >> 16, last & 0xFFFF); // the mono tone is the same on both sides
    ASSERT_EQ(FPre->SetNotifyWindow(nullptr), S_OK);
    PumpFor(100);
    const int reports = window.Reports;
    PumpFor(300);
    EXPECT_EQ(window.Reports, reports);
    EXPECT_EQ(FPre->SetLevelInterval(5), E_INVALIDARG);
}

} // namespace
