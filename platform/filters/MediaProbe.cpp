#include "MediaProbe.h"

#include "filters/ffmpeg/FFmpegPtr.h"

TMediaProbe ProbeMedia(const std::string &path)
{
    TMediaProbe probe;
    AVFormatContext *opened = nullptr;
    const int rc = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        probe.OpenError = text;
        return probe;
    }
    const ff::FormatContextPtr context(opened);
    probe.StreamsKnown = avformat_find_stream_info(context.get(), nullptr) >= 0;
    const int video = probe.StreamsKnown ? av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (video >= 0)
        probe.VideoCodec = avcodec_get_name(context->streams[video]->codecpar->codec_id);
    return probe;
}
