#include "AudioRenderer.h"

#include "PcmGain.h"

#include "dshow/TypeRefusal.h"
#include "dshow/Uuids.h"

#include <algorithm>
#include <cstring>


TAudioRenderer::TAudioRenderer() : TBaseRenderer(CLSID_AudioRender) {}

bool TAudioRenderer::QueryExtraInterface(REFIID iid, void **object)
{
    return com_detail::FindInterface<TAudioRenderer, IBasicAudio, IReferenceClock>(this, iid, object);
}

HRESULT TAudioRenderer::CheckMediaType(const TMediaType &type)
{
    return Pcm16Format(type) ? S_OK : RefuseType(TTraceCategory::Audio, "audio renderer", type, "not 16-bit PCM");
}

HRESULT TAudioRenderer::Stop()
{
    const HRESULT hr = TBaseRenderer::Stop();
    if (FSink)
        FSink->Flush();
    FClock.Settle();
    return hr;
}

HRESULT TAudioRenderer::put_Volume(LONG volume)
{
    TLockGuard lock(FSettingsLock);
    FVolume = std::clamp<LONG>(volume, -10000, 0);
    return S_OK;
}

HRESULT TAudioRenderer::get_Volume(LONG *volume)
{
    if (!volume)
        return E_POINTER;
    TLockGuard lock(FSettingsLock);
    *volume = FVolume;
    return S_OK;
}

HRESULT TAudioRenderer::put_Balance(LONG balance)
{
    TLockGuard lock(FSettingsLock);
    FBalance = std::clamp<LONG>(balance, -10000, 10000);
    return S_OK;
}

HRESULT TAudioRenderer::get_Balance(LONG *balance)
{
    if (!balance)
        return E_POINTER;
    TLockGuard lock(FSettingsLock);
    *balance = FBalance;
    return S_OK;
}

HRESULT TAudioRenderer::GetTime(REFERENCE_TIME *time)
{
    if (!time)
        return E_POINTER;
    *time = FClock.Now();
    return S_OK;
}

bool TAudioRenderer::PlaysToDevice() { return FToDevice.load(); }

void TAudioRenderer::OpenSink()
{
    FSinkType = Input()->MediaType();
    FSink.reset();
    if (const WAVEFORMATEX *wave = Pcm16Format(FSinkType))
        FSink = OpenSoundSink(static_cast<int>(wave->nSamplesPerSec), wave->nChannels);
    FToDevice = FSink && FSink->IsDevice();
}

HRESULT TAudioRenderer::DoRenderSample(IMediaSample *sample)
{
    if (!FSink || !(Input()->MediaType() == FSinkType))
        OpenSink();
    const WAVEFORMATEX *wave = Pcm16Format(FSinkType);
    // Fast and slow play are silent; the clock runs on regardless.
    if (!FSink || !wave || Input()->SegmentRate() != 1.0)
        return S_OK;
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    const long bytes = sample->GetActualDataLength();
    const std::size_t frames = static_cast<std::size_t>(std::max(0L, bytes)) / wave->nBlockAlign;
    if (!data || frames == 0)
        return S_OK;
    FBuffer.resize(frames * wave->nChannels);
    std::memcpy(FBuffer.data(), data, FBuffer.size() * sizeof(std::int16_t));
    LONG volume, balance;
    {
        TLockGuard lock(FSettingsLock);
        volume = FVolume;
        balance = FBalance;
    }
    if (volume != 0 || balance != 0) {
        const double factor = VolumeFactor(volume);
        ScalePcm16(FBuffer.data(), frames, wave->nChannels, factor * (balance > 0 ? VolumeFactor(-balance) : 1.0),
                   factor * (balance < 0 ? VolumeFactor(balance) : 1.0));
    }
    FSink->Write(FBuffer.data(), FBuffer.size() * sizeof(std::int16_t));
    REFERENCE_TIME start = 0, stop = 0;
    if (FSink->IsDevice() && SUCCEEDED(sample->GetTime(&start, &stop)))
        FClock.Heard(StreamStart() + stop - FSink->Latency());
    return S_OK;
}
