#include "VideoDecoder.h"

#include "filters/pages/PageClasses.h"

#include "SampleDecoding.h"
#include "dshow/TypeRefusal.h"
#include "filters/ffmpeg/StreamFormat.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <numeric>

extern "C" {
#include <libavutil/imgutils.h>
}

TVideoDecoder::TVideoDecoder() : TVideoDecoder(CLSID_StockVideoDecoder) {}

TVideoDecoder::TVideoDecoder(const CLSID &clsid) : TTransformFilter(clsid) {}

HRESULT TVideoDecoder::CheckInputType(const TMediaType &type)
{
    // MPEG-2 video also comes from the DVD Navigator, in the same format block.
    const bool dvdVideo = type.majortype == MEDIATYPE_DVD_ENCRYPTED_PACK && type.subtype == MEDIASUBTYPE_MPEG2_VIDEO;
    if ((type.majortype != MEDIATYPE_Video && !dvdVideo) || type.formattype != ff::FORMAT_LibavStream)
        return RefuseType(TTraceCategory::Decoder, "video decoder", type, "not a video stream's format block");
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, nullptr);
    if (!p || p->codec_type != AVMEDIA_TYPE_VIDEO || p->width <= 0 || p->height <= 0)
        return RefuseType(TTraceCategory::Decoder, "video decoder", type, "no video stream of a known picture size");
    if (!avcodec_find_decoder(p->codec_id))
        return RefuseType(TTraceCategory::Decoder, "video decoder", type, avcodec_get_name(p->codec_id));
    return S_OK;
}

namespace {

std::atomic<TVideoThreading> gThreading{TVideoThreading::Playback};

} // namespace

void SetVideoThreading(TVideoThreading threading) { gThreading.store(threading); }

TDecoderThreads DecoderThreads(const AVCodecParameters &p, bool playback)
{
    const long pixels = long(p.width) * p.height;
    const bool hd = pixels > 1024L * 576, uhd = pixels > 2048L * 1152;
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    const auto atMost = [processors](int n) { return std::min(n, processors); };
    // MPEG-1/2 pictures are made of independent slices, one a row of macroblocks: slice
    // threads share one picture without holding pictures back. An SD picture decodes well
    // within a frame's time on one thread, where more threads only cost their wake-ups.
    if (p.codec_id == AV_CODEC_ID_MPEG1VIDEO || p.codec_id == AV_CODEC_ID_MPEG2VIDEO)
        return {atMost(uhd ? 8 : hd ? 4 : 1), false};
    // A single picture gains nothing from frame threads, which decode pictures past it and
    // hold a full-size picture each.
    if (!playback)
        return {1, false};
    // Frame threads for the rest, as many as the picture size needs to keep up: two play
    // 1080p at 50 frames a second without a drop, and each more costs CPU in wake-ups.
    return {atMost(uhd ? 8 : 2), true};
}

HRESULT TVideoDecoder::OnInputConnected(const TMediaType &type)
{
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, &FFrameRate);
    std::string error;
    const bool playback = gThreading.load() == TVideoThreading::Playback;
    // The DVD Navigator's video keeps FFmpeg's own choice of frame threads: the DVD
    // player's position after a seek follows the pictures that choice delivers.
    const bool dvdVideo = type.majortype == MEDIATYPE_DVD_ENCRYPTED_PACK;
    const TDecoderThreads threads = !p ? TDecoderThreads{} : dvdVideo ? TDecoderThreads{0, true} : DecoderThreads(*p, playback);
    if (!p || !FDecoder.Open(p.get(), threads.Count, &error, threads.Frames))
        return RefuseType(TTraceCategory::Decoder, "video decoder", type, error.c_str());
    FWidth = p->width;
    FHeight = p->height;
    FOutWidth = FWidth;
    FOutHeight = FHeight;
    OutputSize(FOutWidth, FOutHeight);
    FFormat = p->format >= 0 ? static_cast<AVPixelFormat>(p->format) : AV_PIX_FMT_YUV420P;
    FFullRange = p->color_range == AVCOL_RANGE_JPEG;
    FColourSpace = p->color_space;
    FSampleAspect = p->sample_aspect_ratio;
    if (const int64_t d = ff::FrameDuration(FFrameRate))
        FFrameDuration = d;
    return S_OK;
}

void TVideoDecoder::OnInputDisconnected() { FDecoder.Close(); }

HRESULT TVideoDecoder::GetOutputType(int index, TMediaType *type)
{
    if (index != 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = ff::RawVideoMediaType(FFormat, FFullRange, FOutWidth, FOutHeight, FFrameRate, FColourSpace);
    return S_OK;
}

HRESULT TVideoDecoder::ShapedOutputType(int index, TMediaType *type)
{
    if (index > 0)
        return TVideoDecoder::GetOutputType(index - 1, type);
    TMediaType plain;
    if (const HRESULT hr = TVideoDecoder::GetOutputType(0, &plain); hr != S_OK)
        return hr;
    const VIDEOINFOHEADER *info = plain.FormatAs<VIDEOINFOHEADER>();
    *type = plain;
    type->formattype = FORMAT_VideoInfo2;
    VIDEOINFOHEADER2 info2{};
    if (info) {
        info2.rcSource = info->rcSource;
        info2.rcTarget = info->rcTarget;
        info2.dwBitRate = info->dwBitRate;
        info2.dwBitErrorRate = info->dwBitErrorRate;
        info2.AvgTimePerFrame = info->AvgTimePerFrame;
        info2.bmiHeader = info->bmiHeader;
        const bool shaped = FSampleAspect.num > 0 && FSampleAspect.den > 0;
        const int64_t width = int64_t(info->bmiHeader.biWidth) * (shaped ? FSampleAspect.num : 1);
        const int64_t height = int64_t(std::abs(info->bmiHeader.biHeight)) * (shaped ? FSampleAspect.den : 1);
        const int64_t divisor = std::max<int64_t>(1, std::gcd(width, height));
        info2.dwPictAspectRatioX = static_cast<DWORD>(width / divisor);
        info2.dwPictAspectRatioY = static_cast<DWORD>(height / divisor);
    }
    type->SetFormat(&info2, sizeof info2);
    return S_OK;
}

void TVideoDecoder::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    // One picture wanted: one buffer, held by whoever keeps the picture; playback keeps a
    // few in flight towards the renderer.
    props->cBuffers = gThreading.load() == TVideoThreading::SinglePicture ? 1 : 4;
    // Room for the converter's slack, for a stream that changes format mid-way.
    props->cbBuffer = std::max(1, av_image_get_buffer_size(FFormat, FOutWidth, FOutHeight, 1)) + ff::kConverterSlack;
}

void TVideoDecoder::NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double)
{
    FSegmentStart = start;
    // A segment that starts after Stop comes without a flush: pictures the decoder still
    // holds from the previous segment must not come out as the new segment's first.
    FDecoder.Flush();
    FWaitForKey = true;
    FLastTime = AV_NOPTS_VALUE;
}

void TVideoDecoder::EndFlush()
{
    FDecoder.Flush();
    FWaitForKey = true;
    FLastTime = AV_NOPTS_VALUE;
}

HRESULT TVideoDecoder::Receive(IMediaSample *sample)
{
    const bool starting = FWaitForKey;
    if (FWaitForKey) {
        if (sample->IsSyncPoint() != S_OK)
            return S_OK;
        FWaitForKey = false;
    }
    const ff::PacketPtr packet = PacketFromSample(sample);
    if (!packet)
        return E_OUTOFMEMORY;
    LONGLONG dts = 0, dtsStop = 0;
    packet->dts = SUCCEEDED(sample->GetMediaTime(&dts, &dtsStop)) ? dts : AV_NOPTS_VALUE;
    // Timed in decoding order: the segment's first key frame comes without a presentation
    // time, and no packet after it brings one (a program stream leaves some out).
    if (packet->pts != AV_NOPTS_VALUE)
        FDecodingOrderTimes = false;
    else if (starting && packet->dts != AV_NOPTS_VALUE)
        FDecodingOrderTimes = true;
    if (sample->IsSyncPoint() == S_OK)
        packet->flags |= AV_PKT_FLAG_KEY;
    // Pictures more than a frame before the segment start are decoded only as references
    // for the first one shown: those no other picture refers to need no decoding at all.
    FDecoder.SetSkipNonReference(packet->pts != AV_NOPTS_VALUE && packet->pts < -FFrameDuration);
    return SendAndDeliver(FDecoder, packet.get(), [this] { return DeliverFrames(); });
}

HRESULT TVideoDecoder::DeliverFrames()
{
    for (;;) {
        const int rc = FDecoder.Receive(FFrame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return S_OK;
        if (rc < 0)
            return S_OK;
        // Streams timed in decoding order only (AVI) give each picture the time of the
        // packet decoded when it came out, which is as many packets after its own as the
        // decoder holds pictures back for reordering: its own time is that much earlier.
        // (The times the demuxer makes up for some of their B-frames are no better.)
        AVFrame *frame = FFrame.get();
        if (FDecodingOrderTimes)
            frame->best_effort_timestamp = frame->pkt_dts != AV_NOPTS_VALUE
                                               ? frame->pkt_dts - FDecoder.OutputDelay() * FFrameDuration
                                               : AV_NOPTS_VALUE;
        const HRESULT hr = DeliverFrame(frame);
        av_frame_unref(FFrame.get());
        if (hr != S_OK)
            return hr;
    }
}

HRESULT TVideoDecoder::DeliverFrame(const AVFrame *frame, bool repaint)
{
    int64_t time = frame->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE) {
        // A picture without a time stamp follows the one before it. With none before it,
        // it is taken for the segment's start only when the segment starts at the
        // beginning: after a seek it may come from anywhere (the last picture of a file
        // seeked past its end), and would pass for the picture at the seek position.
        if (FLastTime == AV_NOPTS_VALUE && FSegmentStart > 0)
            return S_OK;
        // Nor is a picture the decoder had to make up from damaged data (a stream cut
        // inside its first picture) before any picture with a time: nothing places it.
        if (FLastTime == AV_NOPTS_VALUE && (frame->decode_error_flags & FF_DECODE_ERROR_CONCEALMENT_ACTIVE))
            return S_OK;
        time = FLastTime != AV_NOPTS_VALUE ? FLastTime + FFrameDuration : 0;
    }
    FLastTime = time;
    // Frame-accurate segments: pictures before the segment start are decoded only to
    // reach the first one shown; half a frame of slack absorbs time-stamp rounding.
    if (time < -FFrameDuration / 2)
        return S_OK;
    if (!KeepPicture(*frame))
        return S_OK;
    frame = ShapePicture(frame, time);
    if (!frame)
        return S_OK;

    ComPtr<IMediaSample> out;
    HRESULT hr = Output()->GetDeliveryBuffer(&out);
    if (FAILED(hr))
        return hr;
    BYTE *buffer = nullptr;
    out->GetPointer(&buffer);
    const int size = av_image_get_buffer_size(FFormat, FOutWidth, FOutHeight, 1);
    bool ok = false;
    if (frame->format == FFormat && frame->width == FOutWidth && frame->height == FOutHeight) {
        ok = av_image_copy_to_buffer(buffer, out->GetSize(), frame->data, frame->linesize, FFormat, FOutWidth, FOutHeight, 1) >= 0;
    } else {
        // The stream changed format or size: keep the connected type by converting.
        uint8_t *planes[4];
        int strides[4];
        ok = av_image_fill_arrays(planes, strides, buffer, FFormat, FOutWidth, FOutHeight, 1) >= 0 &&
             frame->width == FOutWidth && frame->height == FOutHeight &&
             FConverter.Convert(frame->data, frame->linesize, FOutWidth, FOutHeight, static_cast<AVPixelFormat>(frame->format),
                                frame->color_range == AVCOL_RANGE_JPEG, planes, strides, FFormat);
    }
    if (!ok)
        return S_OK;
    out->SetActualDataLength(size);
    const REFERENCE_TIME start = time, stop = time + FFrameDuration;
    out->SetTime(repaint ? nullptr : &start, repaint ? nullptr : &stop);
    out->SetSyncPoint(TRUE);
    hr = Output()->Deliver(out.Get());
    return hr;
}

HRESULT TVideoDecoder::Drain()
{
    FDecoder.Send(nullptr);
    const HRESULT hr = DeliverFrames();
    FDecoder.Flush();
    return hr;
}

HRESULT TVideoDecoder::EndOfStream()
{
    // The pictures still inside the decoder come out before the end.
    Drain();
    return TTransformFilter::EndOfStream();
}

bool TVideoDecoder::QueryExtraInterface(REFIID iid, void **object)
{
    return com_detail::FindInterface<TVideoDecoder, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TVideoDecoder::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_FormatPage}); }
