#include "filters/ffmpeg/Demuxer.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <string_view>

namespace ff {

namespace {

int64_t StreamStart(const AVFormatContext *context, const AVStream *stream)
{
    if (stream && stream->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(stream->start_time, stream->time_base, kTime100ns);
    if (context->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(context->start_time, AV_TIME_BASE_Q, kTime100ns);
    return 0;
}

} // namespace

std::unique_ptr<Demuxer> Demuxer::Open(ByteSource &source, std::string *error)
{
    std::unique_ptr<Demuxer> self(new Demuxer);
    self->FGlue = std::make_unique<AvioGlue>(source);
    if (!self->FGlue->Valid()) {
        *error = "out of memory";
        return nullptr;
    }
    AVFormatContext *context = avformat_alloc_context();
    if (!context) {
        *error = "out of memory";
        return nullptr;
    }
    context->pb = self->FGlue->Context();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    int rc = avformat_open_input(&context, nullptr, nullptr, nullptr);
    if (rc < 0) { // avformat_open_input frees the context on failure
        *error = ErrorText(rc);
        return nullptr;
    }
    self->FContext.reset(context);
    rc = avformat_find_stream_info(context, nullptr);
    if (rc < 0) {
        *error = ErrorText(rc);
        return nullptr;
    }
    self->FMainStream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (self->FMainStream < 0)
        self->FMainStream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (self->FMainStream < 0) {
        *error = "no audio or video stream";
        return nullptr;
    }
    self->FStart = StreamStart(context, context->streams[self->FMainStream]);
    self->FDecodingOrderOnly = std::string_view(context->iformat->name) == "avi";
    return self;
}

Demuxer::~Demuxer()
{
    // The format context refers to the glue's AVIOContext: close it first.
    FContext.reset();
    FGlue.reset();
}

int64_t Demuxer::Duration() const
{
    const AVStream *main = FContext->streams[FMainStream];
    if (main->duration != AV_NOPTS_VALUE && main->duration > 0)
        return av_rescale_q(main->duration, main->time_base, kTime100ns);
    if (FContext->duration != AV_NOPTS_VALUE && FContext->duration > 0) {
        const int64_t total = av_rescale_q(FContext->duration, AV_TIME_BASE_Q, kTime100ns);
        const int64_t containerStart = FContext->start_time != AV_NOPTS_VALUE
                                           ? av_rescale_q(FContext->start_time, AV_TIME_BASE_Q, kTime100ns)
                                           : FStart;
        return std::max<int64_t>(0, total - (FStart - containerStart));
    }
    return 0;
}

AVRational Demuxer::FrameRate(int stream) const
{
    AVStream *s = FContext->streams[stream];
    if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return {0, 1};
    AVRational rate = av_guess_frame_rate(FContext.get(), s, nullptr);
    if (rate.num <= 0 || rate.den <= 0)
        return {0, 1};
    return rate;
}

int64_t Demuxer::ToTime(int stream, int64_t timestamp) const
{
    return av_rescale_q(timestamp, FContext->streams[stream]->time_base, kTime100ns) - FStart;
}

int64_t Demuxer::FromTime(int stream, int64_t time) const
{
    return av_rescale_q(time + FStart, kTime100ns, FContext->streams[stream]->time_base);
}

int Demuxer::ReadPacket(AVPacket *packet)
{
    const int rc = av_read_frame(FContext.get(), packet);
    // AVI stores no presentation times: the ones libavformat fills in for some of its
    // video packets are their decoding times, which B-frames make wrong. The video
    // decoder places pictures by decoding times alone when no packet has any other.
    if (rc >= 0 && FDecodingOrderOnly && packet->stream_index >= 0 && packet->stream_index < static_cast<int>(FContext->nb_streams) &&
        FContext->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        packet->pts = AV_NOPTS_VALUE;
    return rc;
}

bool Demuxer::Seek(int64_t time)
{
    // Searching time stamps can step over the first key frame; the start is byte 0.
    if (time <= 0 && NeedsSearchPreroll() &&
        av_seek_frame(FContext.get(), -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    const int64_t target = FromTime(FMainStream, std::max<int64_t>(0, time));
    int rc = avformat_seek_file(FContext.get(), FMainStream, INT64_MIN, target, target, 0);
    if (rc < 0)
        rc = av_seek_frame(FContext.get(), FMainStream, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) // formats that cannot seek by time at all restart from the first byte
        rc = av_seek_frame(FContext.get(), -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD);
    return rc >= 0;
}

bool Demuxer::SeekToByte(int64_t offset)
{
    return av_seek_frame(FContext.get(), -1, std::max<int64_t>(0, offset), AVSEEK_FLAG_BYTE) >= 0;
}

} // namespace ff
