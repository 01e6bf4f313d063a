// A sound sink for tests: it keeps the largest magnitude of the PCM written to it (and
// how many samples came) instead of playing it.
#pragma once

#include "filters/render/SoundSink.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

// What the capturing sink saw: the largest magnitude since the last look.
struct TCapture {
    std::mutex Lock;
    int Peak = 0;
    std::size_t Samples = 0;
    int TakePeak()
    {
        std::lock_guard lock(Lock);
        return std::exchange(Peak, 0);
    }
};

class TCaptureSink final : public TSoundSink {
public:
    explicit TCaptureSink(std::shared_ptr<TCapture> capture) : FCapture(std::move(capture)) {}
    void Write(const std::int16_t *samples, std::size_t bytes) override
    {
        std::lock_guard lock(FCapture->Lock);
        for (std::size_t i = 0; i < bytes / 2; ++i)
            FCapture->Peak = std::max(FCapture->Peak, std::abs(int(samples[i])));
        FCapture->Samples += bytes / 2;
    }
    void Flush() override {}
    std::int64_t Latency() override { return 0; }
    bool IsDevice() const override { return true; }

private:
    std::shared_ptr<TCapture> FCapture;
};
