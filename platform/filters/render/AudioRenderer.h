// The audio renderer: interleaved 16-bit PCM in, played on the sound server at the
// samples' times with the volume and balance applied, or, with no sound device, paced
// against the clock and dropped. It is the graph's reference clock (TAudioClock). Samples
// arrive on the streaming thread; IBasicAudio calls come from any thread.
#pragma once

#include "AudioClock.h"
#include "SoundSink.h"

#include "base/Mutex.h"
#include "dshow/Renderer.h"

#include <vector>

class TAudioRenderer final : public TBaseRenderer, public IBasicAudio, public IReferenceClock {
public:
    TAudioRenderer();
    PVR_FORWARD_UNKNOWN(TBaseRenderer)

    HRESULT Stop() override;

    // IBasicAudio; values outside the ranges are clamped.
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG *volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG *balance) override;
    // IReferenceClock
    HRESULT GetTime(REFERENCE_TIME *time) override;

    // Whether samples go to a sound device (false before the first sample and on the
    // clock-only path).
    bool PlaysToDevice();

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT CheckMediaType(const TMediaType &type) override;
    HRESULT DoRenderSample(IMediaSample *sample) override;

private:
    void OpenSink(); // streaming thread, for the connected type

    TAudioClock FClock;
    TMutex FSettingsLock;
    LONG FVolume GUARDED_BY(FSettingsLock) = 0;
    LONG FBalance GUARDED_BY(FSettingsLock) = 0;
    // Streaming thread.
    std::unique_ptr<TSoundSink> FSink;
    TMediaType FSinkType;
    std::vector<std::int16_t> FBuffer;
    std::atomic<bool> FToDevice{false};
};
