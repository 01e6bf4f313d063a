#include "filters/ffmpeg/StreamFormat.h"

#include "dshow/Uuids.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace ff {

namespace {

constexpr uint32_t kMagic = 0x4C415653; // "SVAL"

struct StreamHeader {
    uint32_t magic;
    int32_t codecType, codecId;
    uint32_t codecTag;
    int32_t format;
    int64_t bitRate;
    int32_t bitsPerCodedSample, bitsPerRawSample, profile, level;
    int32_t width, height, sarNum, sarDen;
    int32_t fieldOrder, colorRange, colorPrimaries, colorTrc, colorSpace, chromaLocation;
    int32_t videoDelay;
    int32_t sampleRate, channels, blockAlign, frameSize, initialPadding, trailingPadding, seekPreroll;
    uint64_t channelMask;
    int32_t frameRateNum, frameRateDen;
    uint32_t extradataSize;
};

// Video subtypes the usual set names; the rest get a subtype in our own range.
GUID CompressedSubtype(const AVCodecParameters *p)
{
    switch (p->codec_id) {
    case AV_CODEC_ID_MPEG1VIDEO: return MEDIASUBTYPE_MPEG1Video;
    case AV_CODEC_ID_MPEG2VIDEO: return MEDIASUBTYPE_MPEG2_VIDEO;
    case AV_CODEC_ID_MJPEG: return MEDIASUBTYPE_MJPG;
    case AV_CODEC_ID_H264: return MEDIASUBTYPE_H264;
    case AV_CODEC_ID_DVVIDEO: return MEDIASUBTYPE_dvsd;
    default: break;
    }
    GUID g = PVR_GUID("{E805C300-595F-4C0D-985E-09429601B0AC}");
    g.Data1 = static_cast<uint32_t>(p->codec_id);
    return g;
}

} // namespace

int64_t FrameDuration(AVRational frameRate)
{
    if (frameRate.num <= 0 || frameRate.den <= 0)
        return 0;
    return av_rescale(10000000, frameRate.den, frameRate.num);
}

TMediaType StreamMediaType(const AVCodecParameters *p, AVRational frameRate)
{
    const bool video = p->codec_type == AVMEDIA_TYPE_VIDEO;
    TMediaType type(video ? MEDIATYPE_Video : MEDIATYPE_Audio, CompressedSubtype(p), FORMAT_LibavStream);
    type.fixedSizeSamples = false;
    type.temporalCompression = true;
    StreamHeader h{};
    h.magic = kMagic;
    h.codecType = p->codec_type;
    h.codecId = p->codec_id;
    h.codecTag = p->codec_tag;
    h.format = p->format;
    h.bitRate = p->bit_rate;
    h.bitsPerCodedSample = p->bits_per_coded_sample;
    h.bitsPerRawSample = p->bits_per_raw_sample;
    h.profile = p->profile;
    h.level = p->level;
    h.width = p->width;
    h.height = p->height;
    h.sarNum = p->sample_aspect_ratio.num;
    h.sarDen = p->sample_aspect_ratio.den;
    h.fieldOrder = p->field_order;
    h.colorRange = p->color_range;
    h.colorPrimaries = p->color_primaries;
    h.colorTrc = p->color_trc;
    h.colorSpace = p->color_space;
    h.chromaLocation = p->chroma_location;
    h.videoDelay = p->video_delay;
    h.sampleRate = p->sample_rate;
    h.channels = p->ch_layout.nb_channels;
    h.channelMask = p->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? p->ch_layout.u.mask : 0;
    h.blockAlign = p->block_align;
    h.frameSize = p->frame_size;
    h.initialPadding = p->initial_padding;
    h.trailingPadding = p->trailing_padding;
    h.seekPreroll = p->seek_preroll;
    h.frameRateNum = frameRate.num;
    h.frameRateDen = frameRate.den;
    h.extradataSize = p->extradata && p->extradata_size > 0 ? static_cast<uint32_t>(p->extradata_size) : 0;
    std::vector<BYTE> block(sizeof h + h.extradataSize);
    std::memcpy(block.data(), &h, sizeof h);
    if (h.extradataSize)
        std::memcpy(block.data() + sizeof h, p->extradata, h.extradataSize);
    type.SetFormat(block.data(), block.size());
    return type;
}

CodecParametersPtr ParseStreamFormat(const TMediaType &type, AVRational *frameRate)
{
    const std::vector<BYTE> &block = type.Format();
    if (type.formattype != FORMAT_LibavStream || block.size() < sizeof(StreamHeader))
        return nullptr;
    StreamHeader h;
    std::memcpy(&h, block.data(), sizeof h);
    if (h.magic != kMagic || h.extradataSize > block.size() - sizeof h || h.channels < 0 || h.channels > 64)
        return nullptr;
    CodecParametersPtr p(avcodec_parameters_alloc());
    if (!p)
        return nullptr;
    p->codec_type = static_cast<AVMediaType>(h.codecType);
    p->codec_id = static_cast<AVCodecID>(h.codecId);
    p->codec_tag = h.codecTag;
    p->format = h.format;
    p->bit_rate = h.bitRate;
    p->bits_per_coded_sample = h.bitsPerCodedSample;
    p->bits_per_raw_sample = h.bitsPerRawSample;
    p->profile = h.profile;
    p->level = h.level;
    p->width = h.width;
    p->height = h.height;
    p->sample_aspect_ratio = {h.sarNum, h.sarDen};
    p->field_order = static_cast<AVFieldOrder>(h.fieldOrder);
    p->color_range = static_cast<AVColorRange>(h.colorRange);
    p->color_primaries = static_cast<AVColorPrimaries>(h.colorPrimaries);
    p->color_trc = static_cast<AVColorTransferCharacteristic>(h.colorTrc);
    p->color_space = static_cast<AVColorSpace>(h.colorSpace);
    p->chroma_location = static_cast<AVChromaLocation>(h.chromaLocation);
    p->video_delay = h.videoDelay;
    p->sample_rate = h.sampleRate;
    if (h.channelMask)
        av_channel_layout_from_mask(&p->ch_layout, h.channelMask);
    else if (h.channels > 0)
        av_channel_layout_default(&p->ch_layout, h.channels);
    p->block_align = h.blockAlign;
    p->frame_size = h.frameSize;
    p->initial_padding = h.initialPadding;
    p->trailing_padding = h.trailingPadding;
    p->seek_preroll = h.seekPreroll;
    if (h.extradataSize) {
        p->extradata = static_cast<uint8_t *>(av_mallocz(h.extradataSize + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!p->extradata)
            return nullptr;
        std::memcpy(p->extradata, block.data() + sizeof h, h.extradataSize);
        p->extradata_size = static_cast<int>(h.extradataSize);
    }
    if (frameRate)
        *frameRate = {h.frameRateNum, h.frameRateDen};
    return p;
}

// Data1 of a raw subtype: the pixel format in the low 16 bits, the full-range flag, then
// the colour matrix (an AVColorSpace below 32), so converters use the one the stream names.
GUID RawVideoSubtype(AVPixelFormat format, bool fullRange, AVColorSpace colourSpace)
{
    GUID g = PVR_GUID("{31AD5B90-26E6-40AD-B366-9A62D2ACC7C2}");
    const uint32_t matrix = colourSpace > 0 && colourSpace < 32 ? static_cast<uint32_t>(colourSpace) : 0;
    g.Data1 = (static_cast<uint32_t>(format) & 0xFFFF) | (fullRange ? 0x10000u : 0u) | (matrix << 17);
    return g;
}

bool ParseRawVideoSubtype(const GUID &subtype, AVPixelFormat *format, bool *fullRange, AVColorSpace *colourSpace)
{
    GUID base = subtype;
    base.Data1 = 0x31AD5B90;
    if (base != PVR_GUID("{31AD5B90-26E6-40AD-B366-9A62D2ACC7C2}") || (subtype.Data1 >> 22) != 0)
        return false;
    const auto f = static_cast<AVPixelFormat>(subtype.Data1 & 0xFFFF);
    if (!av_pix_fmt_desc_get(f))
        return false;
    *format = f;
    *fullRange = (subtype.Data1 & 0x10000u) != 0;
    if (colourSpace) {
        const uint32_t matrix = (subtype.Data1 >> 17) & 0x1F;
        *colourSpace = matrix ? static_cast<AVColorSpace>(matrix) : AVCOL_SPC_UNSPECIFIED;
    }
    return true;
}

TMediaType RawVideoMediaType(AVPixelFormat format, bool fullRange, int width, int height, AVRational frameRate,
                             AVColorSpace colourSpace)
{
    TMediaType type(MEDIATYPE_Video, RawVideoSubtype(format, fullRange, colourSpace), FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;
    info.AvgTimePerFrame = FrameDuration(frameRate);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(av_get_bits_per_pixel(av_pix_fmt_desc_get(format)));
    const int size = av_image_get_buffer_size(format, width, height, 1);
    info.bmiHeader.biSizeImage = size > 0 ? static_cast<DWORD>(size) : 0;
    type.sampleSize = info.bmiHeader.biSizeImage;
    type.SetFormat(&info, sizeof info);
    return type;
}

} // namespace ff
