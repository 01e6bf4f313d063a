#include "PcmGain.h"

#include "dshow/Uuids.h"

#include <cmath>

const WAVEFORMATEX *Pcm16Format(const TMediaType &type)
{
    if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM)
        return nullptr;
    const WAVEFORMATEX *wave = type.formattype == FORMAT_WaveFormatEx ? type.FormatAs<WAVEFORMATEX>() : nullptr;
    if (!wave || wave->wFormatTag != WAVE_FORMAT_PCM || wave->wBitsPerSample != 16 || wave->nChannels < 1 ||
        wave->nChannels > 8 || wave->nSamplesPerSec < 8000 || wave->nSamplesPerSec > 192000 ||
        wave->nBlockAlign != wave->nChannels * 2)
        return nullptr;
    return wave;
}

std::size_t ScalePcm16(std::int16_t *samples, std::size_t frames, int channels, double left, double right)
{
    std::size_t clipped = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            std::int16_t &s = samples[f * channels + c];
            const double v = std::lround(s * (c % 2 == 0 ? left : right));
            if (v > 32767 || v < -32768) {
                ++clipped;
                s = v > 0 ? 32767 : -32768;
            } else {
                s = static_cast<std::int16_t>(v);
            }
        }
    }
    return clipped;
}

double VolumeFactor(long hundredthsDb)
{
    return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0);
}
