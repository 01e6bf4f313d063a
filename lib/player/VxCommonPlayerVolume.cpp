// Volume and mute of the common player. FVolume is in hundredths of a decibel; the graph's
// volume runs from -10000 (silence) to 0, and volumes above 0 are the audio post filter's
// gain (4096 = unity, 150 hundredths of a decibel per 4096 steps).
#include "VxCommonPlayer.h"

namespace {
constexpr int kSilence = -10000;
constexpr int kUnityGain = 4096;
constexpr int kMaxGain = 65535;
// Muted reads true below this graph volume.
constexpr int kMutedBelow = -6000;
// A step down never lands below this volume unless it starts below it.
constexpr int kLowestStep = -5000;
} // namespace

void TVxCommonPlayer::SetGraphVolume(int Volume)
{
    ComPtr<IBasicAudio> audio;
    if (FGraph && SUCCEEDED(FGraph.As(&audio))) audio->put_Volume(Volume);
}

void TVxCommonPlayer::SetVolume(TVolume Volume)
{
    if (!FGraph) return;
    const int v = FVolume;
    int target = v;
    switch (Volume) {
    case vlMute:
        SetGraphVolume(kSilence);
        return;
    case vlUnMute:
        SetVolumeAbs(FVolume);
        return;
    case vlUp:
        // Steps are 3 dB below full level and 2 dB above it.
        if (v > kMaxPostVolume && FAudioPostProcess)
            target = kMaxPostVolume;
        else if (v > -300 && !FAudioPostProcess)
            target = 0;
        else
            target = 100 * (v / 100 + (v >= 0 ? 2 : 3));
        break;
    case vlDown:
        if (v > 0 && !FAudioPostProcess)
            target = 0;
        else if (v < kLowestStep)
            target = kLowestStep;
        else
            target = 100 * (v / 100 - (v > 0 ? 2 : 3));
        break;
    }
    SetVolumeAbs(target);
}

void TVxCommonPlayer::SetVolumeAbs(int Volume)
{
    if (!FGraph) {
        const bool accepted = FAudioPostProcess ? (Volume > kSilence && Volume <= 800)
                                                : (Volume >= kSilence && Volume <= 0);
        if (accepted) FVolume = Volume;
        return;
    }
    if (FAudioPostProcess) {
        if (Volume >= kSilence && Volume <= 0) {
            SetPostFilterGain(kUnityGain);
            FVolume = Volume;
            SetGraphVolume(Volume);
        } else if (Volume > 0 && Volume <= kMaxPostVolume) {
            FVolume = Volume;
            SetGraphVolume(0);
            const int gain = Volume * kUnityGain / 150;
            SetPostFilterGain(Volume == kMaxPostVolume ? kMaxGain : gain);
        }
        return;
    }
    // Without post-processing a volume beyond the graph's range is clamped into it.
    FVolume = std::clamp(Volume, kSilence, 0);
    SetGraphVolume(FVolume);
}

bool TVxCommonPlayer::Muted()
{
    ComPtr<IBasicAudio> audio;
    if (!FGraph || FAILED(FGraph.As(&audio))) return false;
    LONG volume = 0;
    if (FAILED(audio->get_Volume(&volume))) return false;
    return volume < kMutedBelow;
}

void TVxCommonPlayer::SetMuted(bool Value)
{
    SetVolume(Value ? vlMute : vlUnMute);
}
