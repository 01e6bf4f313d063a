// The audio renderer: its listing among the audio renderers, the accepted types, volume
// and balance on the PCM it plays, its clock, and the clock-only path of a machine
// without a sound device.
#include "CaptureSink.h"
#include "MediaFixtures.h"
#include "PlaybackGraph.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/FilterRegistry.h"
#include "dshow/Uuids.h"
#include "filters/render/AudioClock.h"
#include "filters/render/AudioRenderer.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>


namespace {

class AudioRendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(fixtures::Folder().isEmpty()); }
    void TearDown() override
    {
        if (FPlay.Control)
            FPlay.Control->Stop();
        SetSoundSinkFactory({});
    }
    // The recording with its 440 Hz tone, played through the audio renderer found by Render.
    ComPtr<IBasicAudio> Play()
    {
        EXPECT_EQ(FPlay.Build(CLSID_VideoRenderer, fixtures::Path("mpeg2.mpg")), S_OK);
        ComPtr<IBasicAudio> audio = FPlay.Graph.As<IBasicAudio>();
        EXPECT_EQ(FPlay.Control->Run(), S_OK);
        return audio;
    }
    com::TComInitializer FCom;
    TPlaybackGraph FPlay;
};

TEST_F(AudioRendererTest, ListedAmongTheAudioRenderersAndAcceptsOnly16BitPcm)
{
    bool listed = false;
    for (const com::TDeviceEntry &e : com::CategoryEntries(CLSID_AudioRendererCategory))
        listed |= e.Clsid == CLSID_AudioRender && !std::get<QString>(e.Properties.at("FriendlyName")).isEmpty();
    EXPECT_TRUE(listed);
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_AudioRender, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer)), S_OK);
    EXPECT_NE(renderer.As<IReferenceClock>(), nullptr);
    ComPtr<IEnumPins> pins;
    renderer->EnumPins(&pins);
    ComPtr<IPin> input;
    ASSERT_EQ(pins->Next(1, &input, nullptr), S_OK);
    WAVEFORMATEX wave{WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    type.formattype = FORMAT_WaveFormatEx;
    type.cbFormat = sizeof(wave);
    type.pbFormat = reinterpret_cast<BYTE *>(&wave);
    EXPECT_EQ(input->QueryAccept(&type), S_OK);
    wave.wBitsPerSample = 8;
    EXPECT_NE(input->QueryAccept(&type), S_OK);
    type.subtype = MEDIASUBTYPE_MPEG1Audio;
    EXPECT_NE(input->QueryAccept(&type), S_OK);
}

TEST_F(AudioRendererTest, VolumeAndBalanceAreClampedToTheirRanges)
{
    ComPtr<IBasicAudio> audio;
    ASSERT_EQ(CoCreateInstance(CLSID_AudioRender, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&audio)), S_OK);
    struct TCase {
        LONG Put, Volume, Balance;
    };
    for (const TCase c : {TCase{-2500, -2500, -2500}, TCase{500, 0, 500}, TCase{-20000, -10000, -10000},
                          TCase{20000, 0, 10000}}) {
        LONG volume = 1, balance = 1;
        audio->put_Volume(c.Put);
        audio->put_Balance(c.Put);
        audio->get_Volume(&volume);
        audio->get_Balance(&balance);
        EXPECT_EQ(volume, c.Volume) << c.Put;
        EXPECT_EQ(balance, c.Balance) << c.Put;
    }
}

TEST_F(AudioRendererTest, VolumeScalesThePcmItPlays)
{
    auto capture = std::make_shared<TCapture>();
    SetSoundSinkFactory([capture](int, int) { return std::make_unique<TCaptureSink>(capture); });
    ComPtr<IBasicAudio> audio = Play();
    ASSERT_NE(audio, nullptr);
    PumpFor(700);
    const int full = capture->TakePeak();
    EXPECT_GT(full, 1000);
    audio->put_Volume(-600); // -6 dB: about half the amplitude
    PumpFor(150);
    capture->TakePeak();
    PumpFor(500);
    EXPECT_NEAR(capture->TakePeak(), full * 0.501, full * 0.03);
    audio->put_Volume(-10000);
    PumpFor(150);
    capture->TakePeak();
    PumpFor(400);
    EXPECT_EQ(capture->TakePeak(), 0);
}

TEST_F(AudioRendererTest, WithoutASoundDevicePlaybackIsPacedByTheClock)
{
    // No capture here: the machine's own sound server or, where there is none, the
    // clock-only path; either way the recording plays in real time, not faster.
    Play();
    QElapsedTimer timer;
    timer.start();
    PumpFor(1000);
    LONGLONG position = 0;
    ASSERT_EQ(FPlay.Graph.As<IMediaSeeking>()->GetCurrentPosition(&position), S_OK);
    EXPECT_NEAR(position / 1e7, timer.elapsed() / 1e3, 0.25);
    // The audio renderer keeps the graph's time.
    ComPtr<IEnumFilters> filters;
    ASSERT_EQ(FPlay.Graph->EnumFilters(&filters), S_OK);
    ComPtr<IBaseFilter> filter, audio;
    while (!audio && filters->Next(1, &filter, nullptr) == S_OK)
        if (filter.As<IBasicAudio>())
            audio = filter;
    ASSERT_NE(audio, nullptr);
    ComPtr<IReferenceClock> clock;
    ASSERT_EQ(audio->GetSyncSource(&clock), S_OK);
    EXPECT_EQ(clock, audio.As<IReferenceClock>());
}

TEST(AudioClockTest, RunsOnWithoutAudioAndSlewsTowardWhatIsHeard)
{
    TAudioClock clock;
    const REFERENCE_TIME t0 = clock.Now();
    QThread::msleep(100);
    const REFERENCE_TIME t1 = clock.Now();
    EXPECT_NEAR((t1 - t0) / 1e4, 100, 30);
    // Heard 50 ms ahead: the clock speeds up by at most a tenth until it caught up.
    clock.Heard(t1 + 500000);
    QThread::msleep(200);
    const REFERENCE_TIME t2 = clock.Now();
    EXPECT_LE((t2 - t1) / 1e4, 200 * 1.1 + 30);
    EXPECT_GE((t2 - t1) / 1e4, 200 + 10);
    QThread::msleep(400);
    const REFERENCE_TIME t3 = clock.Now();
    EXPECT_NEAR((t3 - t1) / 1e4, 600 + 50, 30);
    // A jump far beyond drift (a seek) is no correction, and time never runs back.
    clock.Heard(t3 - 50000000);
    EXPECT_GE(clock.Now(), t3);
}

} // namespace
