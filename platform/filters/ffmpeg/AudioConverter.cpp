#include "filters/ffmpeg/AudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace ff {

void AudioConverter::SetTarget(int rate, int channels)
{
    if (rate == FTargetRate && channels == FTargetChannels)
        return;
    FTargetRate = rate;
    FTargetChannels = channels;
    FContext.reset();
}

bool AudioConverter::ToS16(const AVFrame *frame, std::vector<uint8_t> &out)
{
    const int channels = frame->ch_layout.nb_channels;
    if (channels <= 0 || frame->sample_rate <= 0 || frame->nb_samples <= 0)
        return false;
    const int outRate = FTargetRate > 0 ? FTargetRate : frame->sample_rate;
    const int outChannels = FTargetChannels > 0 ? FTargetChannels : channels;
    if (!FContext || FRate != frame->sample_rate || FChannels != channels || FFormat != frame->format) {
        SwrContext *context = nullptr;
        // FFmpeg 5.1 declares the layouts non-const although it only reads them.
        AVChannelLayout *layout = const_cast<AVChannelLayout *>(&frame->ch_layout);
        AVChannelLayout outLayout{};
        if (outChannels == channels)
            av_channel_layout_copy(&outLayout, layout);
        else
            av_channel_layout_default(&outLayout, outChannels);
        const int rc = swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_S16, outRate, layout,
                                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (rc < 0)
            return false;
        SwrContextPtr holder(context);
        if (swr_init(context) < 0)
            return false;
        FContext = std::move(holder);
        FRate = frame->sample_rate;
        FChannels = channels;
        FFormat = frame->format;
    }
    const size_t bytesPerSample = 2 * static_cast<size_t>(outChannels);
    const int room = swr_get_out_samples(FContext.get(), frame->nb_samples);
    if (room < 0)
        return false;
    const size_t old = out.size();
    out.resize(old + bytesPerSample * static_cast<size_t>(room));
    uint8_t *dst = out.data() + old;
    const int converted = swr_convert(FContext.get(), &dst, room,
                                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        out.resize(old);
        return false;
    }
    out.resize(old + bytesPerSample * static_cast<size_t>(converted));
    return true;
}

} // namespace ff
