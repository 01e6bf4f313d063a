// Where the audio renderer's PCM goes: the sound server, else the sound card's default
// device, or, where the machine has neither, nowhere (the renderer still paces samples against the clock). Written from the
// renderer's streaming thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TSoundSink {
public:
    virtual ~TSoundSink() = default;
    // Plays interleaved signed 16-bit samples; blocks while the device's buffer is full.
    virtual void Write(const std::int16_t *samples, std::size_t bytes) = 0;
    // Drops what is buffered (seek, stop).
    virtual void Flush() = 0;
    // How long, in 100-ns units, until what is written now is heard (0 without a device).
    virtual std::int64_t Latency() = 0;
    // False for the clock-only sink.
    virtual bool IsDevice() const = 0;
};

// A sink for `rate` samples a second of `channels` channels: the sound server when one
// answers, else the card's default device, else the clock-only sink (said once per process in the debug output).
std::unique_ptr<TSoundSink> OpenSoundSink(int rate, int channels);

// Replaces how sinks are opened (tests capture the PCM); an empty function restores it.
using TSoundSinkFactory = std::function<std::unique_ptr<TSoundSink>(int rate, int channels)>;
void SetSoundSinkFactory(TSoundSinkFactory factory);
