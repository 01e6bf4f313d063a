#include "Splitter.h"

#include "dshow/TypeRefusal.h"
#include "filters/pages/PageClasses.h"

#include "filters/ffmpeg/StreamFormat.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace {

constexpr std::size_t kQueuePackets = 96;
// Formats without an index (program and transport streams) position by searching time
// stamps, which need not land on a key frame: start a little earlier and let the video
// decoder wait for the next key frame, so the target frame is always decoded whole.
constexpr int64_t kSearchPreroll = 10000000;

std::u16string PinName(const char16_t *kind, int number)
{
    std::u16string name = kind;
    if (number > 1) {
        const std::string digits = " " + std::to_string(number);
        name += std::u16string(digits.begin(), digits.end());
    }
    return name;
}

} // namespace

class TSplitter::TReader final : public ff::ByteSource {
public:
    explicit TReader(ComPtr<IAsyncReader> reader) : FReader(std::move(reader)) {}

    int64_t Length() override
    {
        LONGLONG total = 0, available = 0;
        return SUCCEEDED(FReader->Length(&total, &available)) ? total : -1;
    }
    int ReadAt(int64_t position, uint8_t *buffer, int size) override
    {
        const int64_t total = Length();
        if (total < 0)
            return -1;
        if (position >= total || size <= 0)
            return 0;
        const LONG n = static_cast<LONG>(std::min<int64_t>(size, total - position));
        // A short read means the file shrank under us: report it as an error.
        return FReader->SyncRead(position, n, buffer) == S_OK ? n : -1;
    }

private:
    ComPtr<IAsyncReader> FReader;
};

class TSplitter::TInput final : public TBasePin {
public:
    explicit TInput(TSplitter *filter) : TBasePin(filter, PINDIR_INPUT, u"Input"), FOwner(filter) {}

protected:
    HRESULT CheckMediaType(const TMediaType &type) override
    {
        return type.majortype == MEDIATYPE_Stream ? S_OK
                                                  : RefuseType(TTraceCategory::Splitter, "splitter", type, "not a byte stream");
    }
    HRESULT CheckConnect(IPin *peer) override
    {
        HRESULT hr = TBasePin::CheckConnect(peer);
        if (FAILED(hr))
            return hr;
        ComPtr<IAsyncReader> reader;
        return SUCCEEDED(peer->QueryInterface(IID_PPV_ARGS(&reader))) ? S_OK : E_NOINTERFACE;
    }
    HRESULT CompleteConnect(IPin *peer) override { return FOwner->OpenInput(peer); }
    void BreakConnect() override { FOwner->CloseInput(); }

private:
    TSplitter *FOwner;
};

class TSplitter::TOutput final : public TQueuedOutputPin<ff::PacketPtr>, public IMediaSeeking {
public:
    TOutput(TSplitter *filter, std::u16string name, int stream, TMediaType type, int bufferSize)
        : TQueuedOutputPin(filter, std::move(name), kQueuePackets), Stream(stream), FOwner(filter),
          FType(std::move(type)), FBufferSize(bufferSize)
    {
    }
    ~TOutput() override { StopDelivery(false); }

    HRESULT QueryInterface(REFIID iid, void **object) override { return TBasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return TBasePin::AddRef(); }
    ULONG Release() override { return TBasePin::Release(); }

    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (index != 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = FType;
        return S_OK;
    }

    HRESULT GetCapabilities(DWORD *capabilities) override { return FOwner->GetCapabilities(capabilities); }
    HRESULT IsFormatSupported(const GUID *format) override
    {
        return format ? FOwner->IsFormatSupported(*format) : E_POINTER;
    }
    HRESULT GetTimeFormat(GUID *format) override
    {
        if (!format)
            return E_POINTER;
        *format = FOwner->TimeFormat();
        return S_OK;
    }
    HRESULT SetTimeFormat(const GUID *format) override { return format ? FOwner->SetTimeFormat(*format) : E_POINTER; }
    HRESULT GetDuration(LONGLONG *duration) override { return FOwner->GetDuration(duration); }
    HRESULT GetStopPosition(LONGLONG *stop) override { return FOwner->GetStopPosition(stop); }
    HRESULT GetCurrentPosition(LONGLONG *current) override { return FOwner->GetCurrentPosition(current); }
    HRESULT ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                              const GUID *sourceFormat) override
    {
        return FOwner->ConvertTimeFormat(target, targetFormat, source, sourceFormat);
    }
    HRESULT SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags) override
    {
        return FOwner->SetPositions(current, currentFlags, stop, stopFlags);
    }
    HRESULT GetPositions(LONGLONG *current, LONGLONG *stop) override
    {
        HRESULT hr = current ? FOwner->GetCurrentPosition(current) : S_OK;
        return SUCCEEDED(hr) && stop ? FOwner->GetStopPosition(stop) : hr;
    }
    HRESULT SetRate(double rate) override { return FOwner->SetRate(rate); }
    HRESULT GetRate(double *rate) override
    {
        if (!rate)
            return E_POINTER;
        *rate = FOwner->Rate();
        return S_OK;
    }

    const int Stream;
    // The first packet of a segment is a discontinuity; set while no delivery runs.
    bool First = true;

protected:
    HRESULT DeliverUnit(ff::PacketPtr &packet) override { return FOwner->DeliverPacket(this, *packet); }
    HRESULT CheckMediaType(const TMediaType &type) override
    {
        return type.MatchesPartial(FType) && FType.MatchesPartial(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override
    {
        props->cBuffers = 4;
        props->cbBuffer = FBufferSize;
    }
    bool QueryPinInterface(REFIID iid, void **object) override
    {
        if (iid != IidOf<IMediaSeeking>())
            return false;
        *object = static_cast<IMediaSeeking *>(this);
        return true;
    }

private:
    TSplitter *FOwner;
    TMediaType FType;
    int FBufferSize;
};

TSplitter::TSplitter() : TSplitter(CLSID_StockSplitter) {}

TSplitter::TSplitter(const CLSID &clsid) : TBaseFilter(clsid), FInput(std::make_unique<TInput>(this)) {}

std::size_t TSplitter::QueueCapacity(bool) { return kQueuePackets; }

void TSplitter::PositionReader(ff::Demuxer &demuxer, int64_t time) { demuxer.Seek(time); }

TSplitter::~TSplitter()
{
    TLockGuard lock(FLock);
    StopStreaming(false);
}

int TSplitter::PinCount()
{
    TLockGuard lock(FLock);
    return 1 + static_cast<int>(FOutputs.size());
}

TBasePin *TSplitter::Pin(int index)
{
    TLockGuard lock(FLock);
    if (index == 0)
        return FInput.get();
    if (index > 0 && index <= static_cast<int>(FOutputs.size()))
        return FOutputs[static_cast<std::size_t>(index - 1)].get();
    return nullptr;
}

HRESULT TSplitter::OpenInput(IPin *source)
{
    ComPtr<IAsyncReader> reader;
    if (FAILED(source->QueryInterface(IID_PPV_ARGS(&reader))))
        return E_NOINTERFACE;
    auto byteSource = std::make_unique<TReader>(reader);
    std::string error;
    std::unique_ptr<ff::Demuxer> demuxer = ff::Demuxer::Open(*byteSource, &error);
    if (!demuxer) {
        PVR_TRACE(Splitter, "the input is refused: %s", error.c_str());
        return VFW_E_UNSUPPORTED_STREAM;
    }
    int videos = 0, audios = 0;
    std::vector<std::unique_ptr<TOutput>> outputs;
    for (int i = 0; i < demuxer->StreamCount(); ++i) {
        const AVStream *stream = demuxer->Stream(i);
        const AVCodecParameters *p = stream->codecpar;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC || !avcodec_find_decoder(p->codec_id)) {
            PVR_TRACE(Splitter, "stream %d (%s) left out: %s", i, avcodec_get_name(p->codec_id),
                      stream->disposition & AV_DISPOSITION_ATTACHED_PIC ? "an attached picture" : "no decoder for it");
            continue;
        }
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->width > 0 && p->height > 0) {
            const int size = std::max(1 << 20, p->width * p->height * 3);
            outputs.push_back(std::make_unique<TOutput>(this, PinName(u"Video", ++videos), i,
                                                        ff::StreamMediaType(p, demuxer->FrameRate(i)), size));
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate > 0) {
            outputs.push_back(std::make_unique<TOutput>(this, PinName(u"Audio", ++audios), i,
                                                        ff::StreamMediaType(p, AVRational{0, 1}), 1 << 20));
        }
    }
    if (outputs.empty()) {
        PVR_TRACE(Splitter, "the input is refused: none of its %d streams is playable video or audio",
                  demuxer->StreamCount());
        return VFW_E_UNSUPPORTED_STREAM;
    }
    PVR_TRACE(Splitter, "%d video and %d audio streams of %d", videos, audios, demuxer->StreamCount());
    FReader = std::move(byteSource);
    FDemuxer = std::move(demuxer);
    FOutputs = std::move(outputs);
    FPosition = 0;
    return S_OK;
}

void TSplitter::CloseInput()
{
    TLockGuard lock(FLock); // already held by the disconnecting pin; recursive
    StopStreaming(false);
    for (auto &pin : FOutputs) {
        if (ComPtr<IPin> peer = pin->Peer()) {
            peer->Disconnect();
            pin->Disconnect();
        }
        FRetired.push_back(std::move(pin));
    }
    FOutputs.clear();
    FDemuxer.reset();
    FReader.reset();
}

HRESULT TSplitter::Pause()
{
    TLockGuard lock(FLock);
    const bool wasStopped = State() == State_Stopped;
    const HRESULT hr = TBaseFilter::Pause();
    if (SUCCEEDED(hr) && wasStopped)
        StartStreaming();
    return hr;
}

HRESULT TSplitter::Stop()
{
    TLockGuard lock(FLock);
    TBaseFilter::Stop(); // decommits the allocators, so a waiting delivery gives up
    StopStreaming(false);
    return S_OK;
}

void TSplitter::StartStreaming()
{
    if (FStreaming || !FDemuxer)
        return;
    FStopping = false;
    int64_t from = FPosition;
    if (FDemuxer->NeedsSearchPreroll())
        from = std::max<int64_t>(0, from - kSearchPreroll);
    FDemuxer->Abort(false);
    PositionReader(*FDemuxer, from);
    const LONGLONG stop = FStop >= 0 ? FStop.load() : FDemuxer->Duration();
    for (auto &pin : FOutputs) {
        if (!pin->IsConnected())
            continue;
        pin->SetCapacity(QueueCapacity(FDemuxer->Stream(pin->Stream)->codecpar->codec_type == AVMEDIA_TYPE_VIDEO));
        pin->First = true;
        pin->DeliverNewSegment(FPosition, stop, FRate);
    }
    for (auto &pin : FOutputs)
        pin->StartDelivery();
    FReadThread = std::thread([this] { ReadLoop(); });
    FStreaming = true;
}

void TSplitter::StopStreaming(bool flush)
{
    if (!FStreaming)
        return;
    FStopping = true;
    FDemuxer->Abort(true);
    // Every queue first, so the reader, waiting for room in any of them, gives up.
    for (auto &pin : FOutputs)
        pin->AbortDelivery();
    for (auto &pin : FOutputs)
        pin->StopDelivery(flush);
    if (FReadThread.joinable())
        FReadThread.join();
    FStreaming = false;
}

void TSplitter::ReadLoop()
{
    std::vector<TOutput *> byStream(static_cast<std::size_t>(FDemuxer->StreamCount()), nullptr);
    for (auto &pin : FOutputs)
        if (pin->IsConnected())
            byStream[static_cast<std::size_t>(pin->Stream)] = pin.get();
    for (;;) {
        ff::PacketPtr packet = ff::MakePacket();
        if (!packet)
            break;
        const int rc = FDemuxer->ReadPacket(packet.get());
        if (rc == AVERROR(EAGAIN))
            continue;
        if (rc < 0) {
            if (FStopping)
                return; // stopping or flushing: the queues are being aborted anyway
            // End of the file, or damage the demuxer cannot get past: end every stream.
            for (TOutput *pin : byStream)
                if (pin && !pin->PushEndOfStream())
                    return;
            return;
        }
        if (packet->stream_index < 0 || packet->stream_index >= static_cast<int>(byStream.size()))
            continue;
        TOutput *pin = byStream[static_cast<std::size_t>(packet->stream_index)];
        if (!pin)
            continue;
        // A stream ends at the stop position; reading ends when every stream has.
        if (FStop >= 0 && packet->pts != AV_NOPTS_VALUE && FDemuxer->ToTime(pin->Stream, packet->pts) >= FStop) {
            byStream[static_cast<std::size_t>(packet->stream_index)] = nullptr;
            if (!pin->PushEndOfStream())
                return;
            if (std::all_of(byStream.begin(), byStream.end(), [](TOutput *p) { return p == nullptr; }))
                return;
            continue;
        }
        if (!pin->Push(std::move(packet)))
            return;
    }
}

HRESULT TSplitter::DeliverPacket(TOutput *pin, const AVPacket &packet)
{
    ComPtr<IMediaSample> sample;
    HRESULT hr = pin->GetDeliveryBuffer(&sample);
    if (FAILED(hr))
        return hr;
    if (packet.size > sample->GetSize()) // cannot happen with sane streams; skip it
        return S_OK;
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    std::copy_n(packet.data, packet.size, data);
    sample->SetActualDataLength(packet.size);
    const int s = pin->Stream;
    if (packet.pts != AV_NOPTS_VALUE) {
        const REFERENCE_TIME start = FDemuxer->ToTime(s, packet.pts) - FPosition;
        const REFERENCE_TIME stop =
            packet.duration > 0 ? FDemuxer->ToTime(s, packet.pts + packet.duration) - FPosition : start + 1;
        sample->SetTime(&start, &stop);
    }
    if (packet.dts != AV_NOPTS_VALUE) {
        const LONGLONG dts = FDemuxer->ToTime(s, packet.dts) - FPosition;
        sample->SetMediaTime(&dts, &dts);
    }
    sample->SetSyncPoint((packet.flags & AV_PKT_FLAG_KEY) ? TRUE : FALSE);
    sample->SetDiscontinuity(pin->First ? TRUE : FALSE);
    pin->First = false;
    return pin->Deliver(sample.Get());
}

HRESULT TSplitter::GetCapabilities(DWORD *capabilities)
{
    if (!capabilities)
        return E_POINTER;
    *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                    AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    return S_OK;
}

HRESULT TSplitter::IsFormatSupported(const GUID &format)
{
    TLockGuard lock(FLock);
    if (format == TIME_FORMAT_MEDIA_TIME)
        return S_OK;
    if (format == TIME_FORMAT_FRAME && FDemuxer && FDemuxer->FrameRate(FDemuxer->MainStream()).num > 0)
        return S_OK;
    return S_FALSE;
}

HRESULT TSplitter::SetTimeFormat(const GUID &format)
{
    if (IsFormatSupported(format) != S_OK)
        return E_INVALIDARG;
    TLockGuard lock(FLock);
    FTimeFormat = format;
    return S_OK;
}

GUID TSplitter::TimeFormat()
{
    TLockGuard lock(FLock);
    return FTimeFormat;
}

HRESULT TSplitter::ConvertTimeFormat(LONGLONG *target, const GUID *targetFormat, LONGLONG source,
                                     const GUID *sourceFormat)
{
    if (!target)
        return E_POINTER;
    TLockGuard lock(FLock);
    const GUID to = targetFormat ? *targetFormat : FTimeFormat;
    const GUID from = sourceFormat ? *sourceFormat : FTimeFormat;
    if (to == from) {
        *target = source;
        return S_OK;
    }
    const AVRational rate = FDemuxer ? FDemuxer->FrameRate(FDemuxer->MainStream()) : AVRational{0, 1};
    if (rate.num <= 0)
        return E_INVALIDARG;
    if (from == TIME_FORMAT_FRAME && to == TIME_FORMAT_MEDIA_TIME) {
        *target = source * 10000000 * rate.den / rate.num;
        return S_OK;
    }
    if (from == TIME_FORMAT_MEDIA_TIME && to == TIME_FORMAT_FRAME) {
        // The frame showing at that time, rounded to the nearest frame start.
        *target = av_rescale_rnd(source, rate.num, static_cast<int64_t>(rate.den) * 10000000, AV_ROUND_NEAR_INF);
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT TSplitter::GetDuration(LONGLONG *duration)
{
    if (!duration)
        return E_POINTER;
    LONGLONG mediaTime;
    {
        TLockGuard lock(FLock);
        if (!FDemuxer)
            return VFW_E_NOT_CONNECTED;
        mediaTime = FDemuxer->Duration();
    }
    return ConvertTimeFormat(duration, nullptr, mediaTime, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT TSplitter::GetStopPosition(LONGLONG *stop)
{
    if (!stop)
        return E_POINTER;
    LONGLONG mediaTime;
    {
        TLockGuard lock(FLock);
        if (!FDemuxer)
            return VFW_E_NOT_CONNECTED;
        mediaTime = FStop >= 0 ? FStop.load() : FDemuxer->Duration();
    }
    return ConvertTimeFormat(stop, nullptr, mediaTime, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT TSplitter::GetCurrentPosition(LONGLONG *current)
{
    if (!current)
        return E_POINTER;
    LONGLONG mediaTime;
    {
        TLockGuard lock(FLock);
        mediaTime = FPosition;
    }
    return ConvertTimeFormat(current, nullptr, mediaTime, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT TSplitter::SetPositions(LONGLONG *current, DWORD currentFlags, LONGLONG *stop, DWORD stopFlags)
{
    TLockGuard lock(FLock);
    if (!FDemuxer)
        return VFW_E_NOT_CONNECTED;
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    LONGLONG position = FPosition;
    if (currentMode != AM_SEEKING_NoPositioning) {
        if (!current)
            return E_POINTER;
        LONGLONG value = 0;
        HRESULT hr = ConvertTimeFormat(&value, &TIME_FORMAT_MEDIA_TIME, *current, nullptr);
        if (FAILED(hr))
            return hr;
        position = currentMode == AM_SEEKING_RelativePositioning ? FPosition + value : value;
        position = std::max<LONGLONG>(0, position);
    }
    if (stopMode != AM_SEEKING_NoPositioning && stop) {
        LONGLONG value = 0;
        HRESULT hr = ConvertTimeFormat(&value, &TIME_FORMAT_MEDIA_TIME, *stop, nullptr);
        if (FAILED(hr))
            return hr;
        FStop = stopMode == AM_SEEKING_RelativePositioning ? position + value : value;
    }
    if (currentMode == AM_SEEKING_NoPositioning)
        return S_OK;
    if (FStreaming) {
        StopStreaming(true);
        FPosition = position;
        StartStreaming();
    } else {
        FPosition = position;
    }
    return S_OK;
}

HRESULT TSplitter::SetRate(double rate)
{
    if (rate <= 0)
        return E_INVALIDARG;
    TLockGuard lock(FLock);
    FRate = rate;
    return S_OK;
}

double TSplitter::Rate()
{
    TLockGuard lock(FLock);
    return FRate;
}

bool TSplitter::QueryExtraInterface(REFIID iid, void **object)
{
    return com_detail::FindInterface<TSplitter, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TSplitter::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_FormatPage}); }
