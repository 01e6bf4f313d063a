#include "filters/ffmpeg/AudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace ff {

bool AudioConverter::ToS16(const AVFrame *frame, std::vector<uint8_t> &out)
{
    const int channels = frame->ch_layout.nb_channels;
    if (channels <= 0 || frame->sample_rate <= 0 || frame->nb_samples <= 0)
        return false;
    if (!FContext || FRate != frame->sample_rate || FChannels != channels || FFormat != frame->format) {
        SwrContext *context = nullptr;
        // FFmpeg 5.1 declares the layouts non-const although it only reads them.
        AVChannelLayout *layout = const_cast<AVChannelLayout *>(&frame->ch_layout);
        if (swr_alloc_set_opts2(&context, layout, AV_SAMPLE_FMT_S16, frame->sample_rate, layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0)
            return false;
        SwrContextPtr holder(context);
        if (swr_init(context) < 0)
            return false;
        FContext = std::move(holder);
        FRate = frame->sample_rate;
        FChannels = channels;
        FFormat = frame->format;
    }
    const size_t bytesPerSample = 2 * static_cast<size_t>(channels);
    const size_t old = out.size();
    out.resize(old + bytesPerSample * static_cast<size_t>(frame->nb_samples));
    uint8_t *dst = out.data() + old;
    const int converted = swr_convert(FContext.get(), &dst, frame->nb_samples,
                                      const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        out.resize(old);
        return false;
    }
    out.resize(old + bytesPerSample * static_cast<size_t>(converted));
    return true;
}

} // namespace ff
