#include "AudioDecoder.h"

#include "filters/pages/PageClasses.h"

#include "SampleDecoding.h"
#include "dshow/TypeRefusal.h"
#include "filters/ffmpeg/StreamFormat.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr LONG kBufferBytes = 1 << 18;
}

TAudioDecoder::TAudioDecoder() : TAudioDecoder(CLSID_StockAudioDecoder) {}

TAudioDecoder::TAudioDecoder(const CLSID &clsid) : TTransformFilter(clsid) {}

HRESULT TAudioDecoder::CheckInputType(const TMediaType &type)
{
    if (type.majortype != MEDIATYPE_Audio || type.formattype != ff::FORMAT_LibavStream)
        return RefuseType(TTraceCategory::Decoder, "audio decoder", type, "not an audio stream's format block");
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, nullptr);
    if (!p || p->codec_type != AVMEDIA_TYPE_AUDIO || p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0)
        return RefuseType(TTraceCategory::Decoder, "audio decoder", type, "no audio stream of a known rate and channels");
    if (!avcodec_find_decoder(p->codec_id))
        return RefuseType(TTraceCategory::Decoder, "audio decoder", type, avcodec_get_name(p->codec_id));
    return S_OK;
}

HRESULT TAudioDecoder::OnInputConnected(const TMediaType &type)
{
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, nullptr);
    std::string error;
    if (!p || !FDecoder.Open(p.get(), 1, &error))
        return RefuseType(TTraceCategory::Decoder, "audio decoder", type, error.c_str());
    FRate = p->sample_rate;
    FChannels = p->ch_layout.nb_channels;
    // The output keeps the connected type even when the stream's layout changes later.
    FConverter.SetTarget(FRate, FChannels);
    return S_OK;
}

void TAudioDecoder::OnInputDisconnected() { FDecoder.Close(); }

HRESULT TAudioDecoder::GetOutputType(int index, TMediaType *type)
{
    if (index != 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = TMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(FChannels);
    format.nSamplesPerSec = static_cast<DWORD>(FRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(2 * FChannels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    type->sampleSize = format.nBlockAlign;
    type->SetFormat(&format, sizeof format);
    return S_OK;
}

void TAudioDecoder::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    props->cBuffers = 8;
    props->cbBuffer = kBufferBytes;
}

void TAudioDecoder::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { FNextTime = AV_NOPTS_VALUE; }

void TAudioDecoder::EndFlush()
{
    FDecoder.Flush();
    FNextTime = AV_NOPTS_VALUE;
}

HRESULT TAudioDecoder::Receive(IMediaSample *sample)
{
    const ff::PacketPtr packet = PacketFromSample(sample);
    if (!packet)
        return E_OUTOFMEMORY;
    return SendAndDeliver(FDecoder, packet.get(), [this] { return DeliverFrames(); });
}

HRESULT TAudioDecoder::DeliverFrames()
{
    for (;;) {
        const int rc = FDecoder.Receive(FFrame.get());
        if (rc < 0)
            return S_OK;
        int64_t time = FFrame->best_effort_timestamp;
        if (time == AV_NOPTS_VALUE)
            time = FNextTime != AV_NOPTS_VALUE ? FNextTime : 0;
        const int64_t duration = int64_t(FFrame->nb_samples) * 10000000 / std::max(1, FFrame->sample_rate);
        FNextTime = time + duration;
        FPcm.clear();
        const bool converted = time + duration > 0 && FConverter.ToS16(FFrame.get(), FPcm);
        av_frame_unref(FFrame.get());
        if (!converted || FPcm.empty())
            continue;
        // Large frames go out in several samples.
        const std::size_t blockAlign = 2 * static_cast<std::size_t>(std::max(1, FChannels));
        std::size_t offset = 0;
        while (offset < FPcm.size()) {
            ComPtr<IMediaSample> out;
            HRESULT hr = Output()->GetDeliveryBuffer(&out);
            if (FAILED(hr))
                return hr;
            std::size_t chunk = std::min<std::size_t>(FPcm.size() - offset, static_cast<std::size_t>(out->GetSize()));
            chunk -= chunk % blockAlign;
            BYTE *buffer = nullptr;
            out->GetPointer(&buffer);
            std::memcpy(buffer, FPcm.data() + offset, chunk);
            out->SetActualDataLength(static_cast<LONG>(chunk));
            const REFERENCE_TIME start = time + static_cast<REFERENCE_TIME>(offset / blockAlign) * 10000000 / std::max(1, FRate);
            const REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(chunk / blockAlign) * 10000000 / std::max(1, FRate);
            out->SetTime(&start, &stop);
            out->SetSyncPoint(TRUE);
            hr = Output()->Deliver(out.Get());
            if (hr != S_OK)
                return hr;
            offset += chunk;
            if (chunk == 0)
                break;
        }
    }
}

HRESULT TAudioDecoder::EndOfStream()
{
    FDecoder.Send(nullptr);
    DeliverFrames();
    FDecoder.Flush();
    return TTransformFilter::EndOfStream();
}

bool TAudioDecoder::QueryExtraInterface(REFIID iid, void **object)
{
    return com_detail::FindInterface<TAudioDecoder, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TAudioDecoder::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_FormatPage}); }
