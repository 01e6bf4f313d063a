#include "FormatSniffer.h"

#include "dshow/Uuids.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool At(const std::uint8_t *data, std::size_t size, std::size_t offset, const char *text)
{
    const std::size_t n = std::strlen(text);
    return offset + n <= size && std::memcmp(data + offset, text, n) == 0;
}

bool IsTransportStream(const std::uint8_t *data, std::size_t size)
{
    if (size < 188 * 3)
        return false;
    for (std::size_t packet = 0; packet < 3; ++packet)
        if (data[packet * 188] != 0x47)
            return false;
    return true;
}

struct TDemuxerSubtype {
    const char *Demuxer; // the first name in FFmpeg's list of the demuxer's names
    GUID Subtype;
};

GUID SubtypeOfDemuxer(const AVInputFormat *format, const std::uint8_t *data, std::size_t size)
{
    const std::string_view names = format->name;
    const std::string_view first = names.substr(0, names.find(','));
    if (first == "mov")
        return At(data, size, 4, "ftyp") && !At(data, size, 8, "qt  ") ? MEDIASUBTYPE_MP4 : MEDIASUBTYPE_QTMovie;
    static const TDemuxerSubtype known[] = {
        {"mpeg", MEDIASUBTYPE_MPEG2_PROGRAM}, {"mpegts", MEDIASUBTYPE_MPEG2_TRANSPORT},
        {"mpegvideo", MEDIASUBTYPE_MPEG2_PROGRAM}, {"avi", MEDIASUBTYPE_Avi},
        {"asf", MEDIASUBTYPE_ASF}, {"flv", MEDIASUBTYPE_FLV},
        {"matroska", MEDIASUBTYPE_Matroska}, {"dv", MEDIASUBTYPE_dv25},
    };
    for (const TDemuxerSubtype &entry : known)
        if (first == entry.Demuxer)
            return entry.Subtype;
    return MEDIASUBTYPE_LibavContainer;
}

} // namespace

GUID ProbeStreamSubtype(const std::uint8_t *data, std::size_t size, const char *fileName)
{
    if (!data || size == 0)
        return GUID_NULL;
    // The probe reads a little past the end it is given: it wants zeroed padding.
    std::vector<std::uint8_t> padded(size + AVPROBE_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data, size);
    AVProbeData probe{};
    probe.filename = fileName ? fileName : "";
    probe.buf = padded.data();
    probe.buf_size = static_cast<int>(size);
    int score = 0;
    const AVInputFormat *format = av_probe_input_format3(&probe, 1, &score);
    // Weak guesses are not taken: a matching extension over content its demuxer does not
    // recognise scores 1.
    if (!format || score <= AVPROBE_SCORE_RETRY)
        return GUID_NULL;
    return SubtypeOfDemuxer(format, data, size);
}

GUID SniffStreamSubtype(const std::uint8_t *data, std::size_t size)
{
    if (!data || size < 12)
        return GUID_NULL;
    if (data[0] == 0 && data[1] == 0 && data[2] == 1) {
        if (data[3] == 0xBA) // pack header: MPEG-1 marks '0010', MPEG-2 marks '01'
            return (data[4] & 0xC0) == 0x40 ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG1System;
        if (data[3] == 0xB3)
            return MEDIASUBTYPE_MPEG1Video;
    }
    if (IsTransportStream(data, size))
        return MEDIASUBTYPE_MPEG2_TRANSPORT;
    if (At(data, size, 0, "RIFF") && At(data, size, 8, "AVI "))
        return MEDIASUBTYPE_Avi;
    static const std::uint8_t asf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (size >= 16 && std::memcmp(data, asf, 16) == 0)
        return MEDIASUBTYPE_ASF;
    if (At(data, size, 4, "ftyp"))
        return At(data, size, 8, "qt  ") ? MEDIASUBTYPE_QTMovie : MEDIASUBTYPE_MP4;
    for (const char *atom : {"moov", "mdat", "wide", "free", "skip"})
        if (At(data, size, 4, atom))
            return MEDIASUBTYPE_QTMovie;
    if (At(data, size, 0, "FLV") && data[3] == 1)
        return MEDIASUBTYPE_FLV;
    return GUID_NULL;
}
