#include "AudioPostFilter.h"

#include "PcmGain.h"

#include "dshow/TypeRefusal.h"
#include "filters/pages/PageClasses.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr LONG kBufferBytes = 1 << 20;
constexpr DWORD kVersion = 0x00010000;
} // namespace

TAudioPostFilter::TAudioPostFilter() : TTransformFilter(CLSID_AudioPostFilter) {}

bool TAudioPostFilter::QueryExtraInterface(REFIID iid, void **object)
{
    return com_detail::FindInterface<TAudioPostFilter, IAudioPreFilter, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TAudioPostFilter::CheckInputType(const TMediaType &type)
{
    return Pcm16Format(type) ? S_OK : RefuseType(TTraceCategory::Audio, "audio post filter", type, "not 16-bit PCM");
}

HRESULT TAudioPostFilter::GetOutputType(int index, TMediaType *type)
{
    if (index > 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = Input()->MediaType();
    return S_OK;
}

void TAudioPostFilter::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    props->cBuffers = 8;
    props->cbBuffer = kBufferBytes;
}

TAudioPostFilter::TSettings TAudioPostFilter::Settings()
{
    TLockGuard lock(FLock);
    return FSettings;
}

template <class T, class V>
HRESULT TAudioPostFilter::Put(T TSettings::*field, V value)
{
    TLockGuard lock(FLock);
    FSettings.*field = static_cast<T>(value);
    return S_OK;
}

template <class T, class V>
HRESULT TAudioPostFilter::Get(T TSettings::*field, V *value)
{
    if (!value)
        return E_POINTER;
    TLockGuard lock(FLock);
    *value = static_cast<V>(FSettings.*field);
    return S_OK;
}

HRESULT TAudioPostFilter::SetGain(int left, int right)
{
    if (left < 0 || right < 0)
        return E_INVALIDARG;
    TLockGuard lock(FLock);
    FSettings.GainLeft = left;
    FSettings.GainRight = right;
    return S_OK;
}

HRESULT TAudioPostFilter::GetGain(int *left, int *right)
{
    if (!left || !right)
        return E_POINTER;
    TLockGuard lock(FLock);
    *left = FSettings.GainLeft;
    *right = FSettings.GainRight;
    return S_OK;
}

HRESULT TAudioPostFilter::GetPeakLevels(DWORD *left, DWORD *right)
{
    if (!left || !right)
        return E_POINTER;
    TLockGuard lock(FLock);
    *left = std::exchange(FPeakLeft, 0);
    *right = std::exchange(FPeakRight, 0);
    return S_OK;
}

HRESULT TAudioPostFilter::SetMute(BOOL mute) { return Put(&TSettings::Mute, mute != 0); }
HRESULT TAudioPostFilter::GetMute(BOOL *mute) { return Get(&TSettings::Mute, mute); }
HRESULT TAudioPostFilter::SetSwapChannels(BOOL swap) { return Put(&TSettings::Swap, swap != 0); }
HRESULT TAudioPostFilter::GetSwapChannels(BOOL *swap) { return Get(&TSettings::Swap, swap); }
HRESULT TAudioPostFilter::SetMonoDownmix(BOOL mono) { return Put(&TSettings::Mono, mono != 0); }
HRESULT TAudioPostFilter::GetMonoDownmix(BOOL *mono) { return Get(&TSettings::Mono, mono); }
HRESULT TAudioPostFilter::SetInvertPolarity(BOOL invert) { return Put(&TSettings::Invert, invert != 0); }
HRESULT TAudioPostFilter::GetInvertPolarity(BOOL *invert) { return Get(&TSettings::Invert, invert); }
HRESULT TAudioPostFilter::SetBypass(BOOL bypass) { return Put(&TSettings::Bypass, bypass != 0); }
HRESULT TAudioPostFilter::GetBypass(BOOL *bypass) { return Get(&TSettings::Bypass, bypass); }
HRESULT TAudioPostFilter::GetDelay(LONG *milliseconds) { return Get(&TSettings::Delay, milliseconds); }
HRESULT TAudioPostFilter::GetLevelInterval(LONG *milliseconds) { return Get(&TSettings::LevelInterval, milliseconds); }
HRESULT TAudioPostFilter::GetLimit(LONG *limit) { return Get(&TSettings::Limit, limit); }
HRESULT TAudioPostFilter::SetNotifyMessage(LONG message) { return Put(&TSettings::Message, message); }
HRESULT TAudioPostFilter::GetNotifyMessage(LONG *message) { return Get(&TSettings::Message, message); }
HRESULT TAudioPostFilter::SetLevelReports(BOOL enable) { return Put(&TSettings::Reports, enable != 0); }
HRESULT TAudioPostFilter::GetLevelReports(BOOL *enable) { return Get(&TSettings::Reports, enable); }
HRESULT TAudioPostFilter::SetNotifyWindow(OAHWND window) { return Put(&TSettings::Window, window); }
HRESULT TAudioPostFilter::GetNotifyWindow(OAHWND *window) { return Get(&TSettings::Window, window); }

HRESULT TAudioPostFilter::SetDelay(LONG milliseconds)
{
    return milliseconds < -10000 || milliseconds > 10000 ? E_INVALIDARG : Put(&TSettings::Delay, milliseconds);
}

HRESULT TAudioPostFilter::SetLevelInterval(LONG milliseconds)
{
    return milliseconds < 10 || milliseconds > 10000 ? E_INVALIDARG : Put(&TSettings::LevelInterval, milliseconds);
}

HRESULT TAudioPostFilter::SetLimit(LONG limit)
{
    return limit < 1 || limit > 32767 ? E_INVALIDARG : Put(&TSettings::Limit, limit);
}

HRESULT TAudioPostFilter::GetClipCount(LONGLONG *samples)
{
    if (!samples)
        return E_POINTER;
    TLockGuard lock(FLock);
    *samples = FClipped;
    return S_OK;
}

HRESULT TAudioPostFilter::ResetClipCount()
{
    TLockGuard lock(FLock);
    FClipped = 0;
    return S_OK;
}

HRESULT TAudioPostFilter::GetFormat(WORD *channels, DWORD *samplesPerSec, WORD *bitsPerSample)
{
    if (!channels || !samplesPerSec || !bitsPerSample)
        return E_POINTER;
    const WAVEFORMATEX *wave = Input()->IsConnected() ? Pcm16Format(Input()->MediaType()) : nullptr;
    if (!wave)
        return VFW_E_NOT_CONNECTED;
    *channels = wave->nChannels;
    *samplesPerSec = wave->nSamplesPerSec;
    *bitsPerSample = wave->wBitsPerSample;
    return S_OK;
}

HRESULT TAudioPostFilter::GetSamplesProcessed(LONGLONG *samples)
{
    if (!samples)
        return E_POINTER;
    TLockGuard lock(FLock);
    *samples = FProcessed;
    return S_OK;
}

HRESULT TAudioPostFilter::GetVersion(DWORD *version)
{
    if (!version)
        return E_POINTER;
    *version = kVersion;
    return S_OK;
}

std::size_t TAudioPostFilter::Process(std::int16_t *pcm, std::size_t frames, int channels, const TSettings &s)
{
    if (s.Bypass)
        return 0;
    if (s.Mute) {
        std::fill(pcm, pcm + frames * channels, std::int16_t(0));
        return 0;
    }
    if (channels >= 2 && (s.Swap || s.Mono)) {
        for (std::size_t f = 0; f < frames; ++f) {
            std::int16_t &l = pcm[f * channels], &r = pcm[f * channels + 1];
            if (s.Swap)
                std::swap(l, r);
            if (s.Mono)
                l = r = static_cast<std::int16_t>((int(l) + int(r)) / 2);
        }
    }
    const double sign = s.Invert ? -1.0 : 1.0;
    std::size_t clipped = ScalePcm16(pcm, frames, channels, sign * s.GainLeft / AUDIO_PRE_FILTER_UNITY_GAIN,
                                     sign * s.GainRight / AUDIO_PRE_FILTER_UNITY_GAIN);
    if (s.Limit < 32767) {
        const auto limit = static_cast<std::int16_t>(s.Limit);
        for (std::size_t i = 0; i < frames * channels; ++i) {
            if (pcm[i] > limit || pcm[i] < -limit) {
                pcm[i] = pcm[i] > 0 ? limit : static_cast<std::int16_t>(-limit);
                ++clipped;
            }
        }
    }
    return clipped;
}

void TAudioPostFilter::Measure(const std::int16_t *pcm, std::size_t frames, int channels, REFERENCE_TIME duration,
                               const TSettings &s)
{
    DWORD left = 0, right = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        left = std::max<DWORD>(left, std::min(32767, std::abs(int(pcm[f * channels]))));
        right = std::max<DWORD>(right, std::min(32767, std::abs(int(pcm[f * channels + (channels > 1 ? 1 : 0)]))));
    }
    LONG_PTR report = -1;
    {
        TLockGuard lock(FLock);
        FPeakLeft = std::max(FPeakLeft, left);
        FPeakRight = std::max(FPeakRight, right);
        FReportLeft = std::max(FReportLeft, left);
        FReportRight = std::max(FReportRight, right);
        FSinceReport += duration;
        if (FSinceReport >= s.LevelInterval * REFERENCE_TIME(10000)) {
            report = LONG_PTR(FReportLeft) << 16 | LONG_PTR(FReportRight);
            FReportLeft = FReportRight = 0;
            FSinceReport = 0;
        }
    }
    if (report >= 0 && s.Reports && s.Window)
        s.Window->PostNotification(s.Message, report);
}

HRESULT TAudioPostFilter::Receive(IMediaSample *sample)
{
    const WAVEFORMATEX *wave = Pcm16Format(Input()->MediaType());
    BYTE *in = nullptr;
    sample->GetPointer(&in);
    const long length = sample->GetActualDataLength();
    if (!wave || !in || length <= 0)
        return S_OK;
    const TSettings settings = Settings();
    REFERENCE_TIME start = 0, stop = 0;
    const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
    const REFERENCE_TIME shift = REFERENCE_TIME(settings.Delay) * 10000;
    const long frameBytes = wave->nBlockAlign;
    const long totalFrames = length / frameBytes;
    // Pieces of at most one output buffer, each stamped with its share of the time.
    for (long done = 0; done < totalFrames;) {
        const long frames = std::min<long>(totalFrames - done, kBufferBytes / frameBytes);
        ComPtr<IMediaSample> out;
        HRESULT hr = Output()->GetDeliveryBuffer(&out);
        if (FAILED(hr))
            return hr;
        BYTE *buffer = nullptr;
        out->GetPointer(&buffer);
        std::memcpy(buffer, in + done * frameBytes, std::size_t(frames) * frameBytes);
        auto *pcm = reinterpret_cast<std::int16_t *>(buffer);
        const std::size_t clipped = Process(pcm, std::size_t(frames), wave->nChannels, settings);
        const REFERENCE_TIME duration = REFERENCE_TIME(frames) * 10000000 / wave->nSamplesPerSec;
        Measure(pcm, std::size_t(frames), wave->nChannels, duration, settings);
        {
            TLockGuard lock(FLock);
            FClipped += LONGLONG(clipped);
            FProcessed += frames;
        }
        out->SetActualDataLength(frames * frameBytes);
        if (timed) {
            REFERENCE_TIME pieceStart = start + (stop - start) * done / totalFrames + shift;
            REFERENCE_TIME pieceStop = start + (stop - start) * (done + frames) / totalFrames + shift;
            out->SetTime(&pieceStart, &pieceStop);
        }
        out->SetSyncPoint(TRUE);
        out->SetDiscontinuity(done == 0 && sample->IsDiscontinuity() == S_OK ? TRUE : FALSE);
        hr = Output()->Deliver(out.Get());
        if (hr != S_OK)
            return hr;
        done += frames;
    }
    return S_OK;
}

HRESULT TAudioPostFilter::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_AudioPostPage}); }
