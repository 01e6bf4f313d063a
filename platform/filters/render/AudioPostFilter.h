// The audio post-processing filter a player may put in front of the audio renderer:
// 16-bit PCM in and out, with per-channel gain (4096 unity, saturating), mute, channel
// swap, mono downmix, polarity, a limit, a delay of the sound against the picture, and
// peak levels posted to a window. Samples pass on the upstream streaming thread; the
// control interface is called from the GUI thread.
#pragma once

#include "base/Mutex.h"
#include "dshow/AudioPreFilter.h"

#include "dshow/PropertyPages.h"
#include "dshow/TransformFilter.h"


class TAudioPostFilter final : public TTransformFilter, public IAudioPreFilter, public ISpecifyPropertyPages {
public:
    TAudioPostFilter();
    PVR_FORWARD_UNKNOWN(TTransformFilter)

    HRESULT SetGain(int left, int right) override;
    HRESULT GetGain(int *left, int *right) override;
    HRESULT GetPeakLevels(DWORD *left, DWORD *right) override;
    HRESULT SetMute(BOOL mute) override;
    HRESULT GetMute(BOOL *mute) override;
    HRESULT SetSwapChannels(BOOL swap) override;
    HRESULT GetSwapChannels(BOOL *swap) override;
    HRESULT SetMonoDownmix(BOOL mono) override;
    HRESULT GetMonoDownmix(BOOL *mono) override;
    HRESULT SetInvertPolarity(BOOL invert) override;
    HRESULT GetInvertPolarity(BOOL *invert) override;
    HRESULT GetClipCount(LONGLONG *samples) override;
    HRESULT ResetClipCount() override;
    HRESULT SetBypass(BOOL bypass) override;
    HRESULT GetBypass(BOOL *bypass) override;
    HRESULT SetDelay(LONG milliseconds) override;
    HRESULT GetDelay(LONG *milliseconds) override;
    HRESULT SetLevelInterval(LONG milliseconds) override;
    HRESULT GetLevelInterval(LONG *milliseconds) override;
    HRESULT GetFormat(WORD *channels, DWORD *samplesPerSec, WORD *bitsPerSample) override;
    HRESULT GetSamplesProcessed(LONGLONG *samples) override;
    HRESULT SetLimit(LONG limit) override;
    HRESULT GetLimit(LONG *limit) override;
    HRESULT SetNotifyMessage(LONG message) override;
    HRESULT GetNotifyMessage(LONG *message) override;
    HRESULT GetVersion(DWORD *version) override;
    HRESULT SetLevelReports(BOOL enable) override;
    HRESULT GetLevelReports(BOOL *enable) override;
    HRESULT SetNotifyWindow(OAHWND window) override;
    HRESULT GetNotifyWindow(OAHWND *window) override;

    HRESULT GetPages(CAUUID *pages) override;

    // Everything the control interface sets, as one value.
    struct TSettings {
        int GainLeft = AUDIO_PRE_FILTER_UNITY_GAIN, GainRight = AUDIO_PRE_FILTER_UNITY_GAIN;
        bool Mute = false, Swap = false, Mono = false, Invert = false, Bypass = false, Reports = false;
        LONG Delay = 0, LevelInterval = 100, Limit = 32767;
        LONG Message = AUDIO_PRE_FILTER_LEVEL_MESSAGE;
        OAHWND Window = nullptr;
    };
    TSettings Settings() EXCLUDES(FLock);

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT GetOutputType(int index, TMediaType *type) override;
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override;
    HRESULT Receive(IMediaSample *sample) override;

private:
    template <class T, class V>
    HRESULT Put(T TSettings::*field, V value) EXCLUDES(FLock);
    template <class T, class V>
    HRESULT Get(T TSettings::*field, V *value) EXCLUDES(FLock);
    // Works the settings into `frames` frames in place; returns the clipped samples.
    std::size_t Process(std::int16_t *pcm, std::size_t frames, int channels, const TSettings &settings);
    void Measure(const std::int16_t *pcm, std::size_t frames, int channels, REFERENCE_TIME duration,
                 const TSettings &settings) EXCLUDES(FLock);

    TMutex FLock;
    TSettings FSettings GUARDED_BY(FLock);
    DWORD FPeakLeft GUARDED_BY(FLock) = 0; // since the last GetPeakLevels
    DWORD FPeakRight GUARDED_BY(FLock) = 0;
    DWORD FReportLeft GUARDED_BY(FLock) = 0; // since the last report
    DWORD FReportRight GUARDED_BY(FLock) = 0;
    REFERENCE_TIME FSinceReport GUARDED_BY(FLock) = 0;
    LONGLONG FClipped GUARDED_BY(FLock) = 0;
    LONGLONG FProcessed GUARDED_BY(FLock) = 0;
};
