#include "SoundSink.h"

#include "base/Mutex.h"
#include "base/Trace.h"

#include <QCoreApplication>
#include <QDebug>

#include <alsa/asoundlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <mutex>

namespace {

// The sound server through its blocking client interface, with a short buffer so what is
// written is heard soon after its time.
class TPulseSink final : public TSoundSink {
public:
    static std::unique_ptr<TPulseSink> Open(int rate, int channels)
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
        if (!pa_sample_spec_valid(&format))
            return nullptr;
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(150000, &format));
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        int error = 0;
        pa_simple *stream = pa_simple_new(nullptr, name.isEmpty() ? "player" : name.constData(), PA_STREAM_PLAYBACK,
                                          nullptr, "Playback", &format, nullptr, &attr, &error);
        if (!stream) {
            PVR_TRACE(Audio, "sound server refused %d Hz, %d channels: %s", rate, channels, pa_strerror(error));
            return nullptr;
        }
        PVR_TRACE(Audio, "playing %d Hz, %d channels through the sound server", rate, channels);
        return std::unique_ptr<TPulseSink>(new TPulseSink(stream));
    }
    ~TPulseSink() override { pa_simple_free(FStream); }
    void Write(const std::int16_t *samples, std::size_t bytes) override
    {
        int error = 0;
        pa_simple_write(FStream, samples, bytes, &error);
    }
    void Flush() override
    {
        int error = 0;
        pa_simple_flush(FStream, &error);
    }
    std::int64_t Latency() override
    {
        int error = 0;
        const pa_usec_t usec = pa_simple_get_latency(FStream, &error);
        return usec == static_cast<pa_usec_t>(-1) ? 0 : static_cast<std::int64_t>(usec) * 10;
    }
    bool IsDevice() const override { return true; }

private:
    explicit TPulseSink(pa_simple *stream) : FStream(stream) {}
    pa_simple *FStream;
};

// A machine without a card is normal here; the library need not say so on stderr.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}

// The sound card's default device, where no sound server runs.
class TAlsaSink final : public TSoundSink {
public:
    static std::unique_ptr<TAlsaSink> Open(int rate, int channels)
    {
        snd_lib_error_set_handler(QuietAlsa);
        snd_pcm_t *pcm = nullptr;
        if (const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0); error < 0) {
            PVR_TRACE(Audio, "no sound card device: %s", snd_strerror(error));
            return nullptr;
        }
        if (const int error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                                 static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, 150000);
            error < 0) {
            PVR_TRACE(Audio, "sound card refused %d Hz, %d channels: %s", rate, channels, snd_strerror(error));
            snd_pcm_close(pcm);
            return nullptr;
        }
        PVR_TRACE(Audio, "playing %d Hz, %d channels on the sound card", rate, channels);
        return std::unique_ptr<TAlsaSink>(new TAlsaSink(pcm, channels));
    }
    ~TAlsaSink() override { snd_pcm_close(FPcm); }
    void Write(const std::int16_t *samples, std::size_t bytes) override
    {
        snd_pcm_uframes_t left = bytes / (2 * static_cast<std::size_t>(FChannels));
        while (left > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(FPcm, samples, left);
            if (written < 0 && snd_pcm_recover(FPcm, static_cast<int>(written), 1) < 0)
                return; // the device went away: drop the rest
            if (written <= 0)
                continue;
            samples += written * FChannels;
            left -= static_cast<snd_pcm_uframes_t>(written);
        }
    }
    void Flush() override
    {
        snd_pcm_drop(FPcm);
        snd_pcm_prepare(FPcm);
    }
    std::int64_t Latency() override
    {
        snd_pcm_sframes_t delay = 0;
        unsigned rate = 0;
        snd_pcm_hw_params_t *params = nullptr;
        snd_pcm_hw_params_alloca(&params);
        if (snd_pcm_delay(FPcm, &delay) < 0 || snd_pcm_hw_params_current(FPcm, params) < 0 ||
            snd_pcm_hw_params_get_rate(params, &rate, nullptr) < 0 || rate == 0 || delay < 0)
            return 0;
        return static_cast<std::int64_t>(delay) * 10000000 / rate;
    }
    bool IsDevice() const override { return true; }

private:
    TAlsaSink(snd_pcm_t *pcm, int channels) : FPcm(pcm), FChannels(channels) {}
    snd_pcm_t *FPcm;
    int FChannels;
};

class TClockOnlySink final : public TSoundSink {
public:
    void Write(const std::int16_t *, std::size_t) override {}
    void Flush() override {}
    std::int64_t Latency() override { return 0; }
    bool IsDevice() const override { return false; }
};

TMutex factoryLock;
TSoundSinkFactory factory GUARDED_BY(factoryLock);

} // namespace

std::unique_ptr<TSoundSink> OpenSoundSink(int rate, int channels)
{
    {
        TLockGuard lock(factoryLock);
        if (factory)
            return factory(rate, channels);
    }
    if (auto pulse = TPulseSink::Open(rate, channels))
        return pulse;
    if (auto alsa = TAlsaSink::Open(rate, channels))
        return alsa;
    static std::once_flag told;
    std::call_once(told, [] { qDebug("Audio renderer: no sound device answers; samples are paced by the clock only"); });
    return std::make_unique<TClockOnlySink>();
}

void SetSoundSinkFactory(TSoundSinkFactory f)
{
    TLockGuard lock(factoryLock);
    factory = std::move(f);
}
