#include "SoundSink.h"

#include <QCoreApplication>
#include <QDebug>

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
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
        if (!pa_sample_spec_valid(&spec))
            return nullptr;
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(150000, &spec));
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        int error = 0;
        pa_simple *stream = pa_simple_new(nullptr, name.isEmpty() ? "player" : name.constData(), PA_STREAM_PLAYBACK,
                                          nullptr, "Playback", &spec, nullptr, &attr, &error);
        if (!stream)
            return nullptr;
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

class TClockOnlySink final : public TSoundSink {
public:
    void Write(const std::int16_t *, std::size_t) override {}
    void Flush() override {}
    std::int64_t Latency() override { return 0; }
    bool IsDevice() const override { return false; }
};

std::mutex factoryLock;
TSoundSinkFactory factory;

} // namespace

std::unique_ptr<TSoundSink> OpenSoundSink(int rate, int channels)
{
    {
        std::lock_guard lock(factoryLock);
        if (factory)
            return factory(rate, channels);
    }
    if (auto pulse = TPulseSink::Open(rate, channels))
        return pulse;
    static std::once_flag told;
    std::call_once(told, [] { qDebug("Audio renderer: no sound device answers; samples are paced by the clock only"); });
    return std::make_unique<TClockOnlySink>();
}

void SetSoundSinkFactory(TSoundSinkFactory f)
{
    std::lock_guard lock(factoryLock);
    factory = std::move(f);
}
