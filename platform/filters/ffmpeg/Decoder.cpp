#include "filters/ffmpeg/Decoder.h"

namespace ff {

bool Decoder::Open(const AVCodecParameters *parameters, int threads, std::string *error, bool frameThreads)
{
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        *error = "no decoder for this codec";
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        *error = "out of memory";
        return false;
    }
    int rc = avcodec_parameters_to_context(context.get(), parameters);
    if (rc < 0) {
        *error = ErrorText(rc);
        return false;
    }
    // Timestamps reach the decoder in 100-ns units.
    context->pkt_timebase = AVRational{1, 10000000};
    context->thread_count = threads;
    context->thread_type = frameThreads ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
    rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0) {
        *error = ErrorText(rc);
        return false;
    }
    FContext = std::move(context);
    return true;
}

int Decoder::Send(const AVPacket *packet) { return avcodec_send_packet(FContext.get(), packet); }

int Decoder::Receive(AVFrame *frame) { return avcodec_receive_frame(FContext.get(), frame); }

void Decoder::Flush()
{
    if (FContext)
        avcodec_flush_buffers(FContext.get());
}

void Decoder::SetSkipNonReference(bool skip)
{
    if (FContext)
        FContext->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

int Decoder::OutputDelay() const { return FContext ? FContext->has_b_frames : 0; }

} // namespace ff
