#include "DvdTypes.h"

#include "filters/ffmpeg/StreamFormat.h"

#include <QLocale>

namespace dvd {

namespace {

TMediaType StreamType(const GUID &subtype, AVMediaType mediaType, AVCodecID codec, AVRational rate,
                      void (*shape)(AVCodecParameters *), AVRational sampleAspect = {0, 1})
{
    ff::CodecParametersPtr p(avcodec_parameters_alloc());
    p->codec_type = mediaType;
    p->codec_id = codec;
    p->sample_aspect_ratio = sampleAspect;
    shape(p.get());
    TMediaType type = ff::StreamMediaType(p.get(), rate);
    type.majortype = MEDIATYPE_DVD_ENCRYPTED_PACK;
    type.subtype = subtype;
    return type;
}

void Stereo48k(AVCodecParameters *p)
{
    p->sample_rate = 48000;
    av_channel_layout_default(&p->ch_layout, 2);
}

} // namespace

TMediaType DvdVideoType(bool pal, bool wide)
{
    // 720 pixels across stand for the whole 16:9 or 4:3 width of the picture.
    const AVRational pixel = wide ? (pal ? AVRational{64, 45} : AVRational{32, 27}) : (pal ? AVRational{16, 15} : AVRational{8, 9});
    return StreamType(MEDIASUBTYPE_MPEG2_VIDEO, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG2VIDEO,
                      pal ? AVRational{25, 1} : AVRational{30000, 1001},
                      pal ? +[](AVCodecParameters *p) { p->width = 720; p->height = 576; p->format = AV_PIX_FMT_YUV420P; }
                          : +[](AVCodecParameters *p) { p->width = 720; p->height = 480; p->format = AV_PIX_FMT_YUV420P; },
                      pixel);
}

TMediaType DvdSubpictureType() { return TMediaType(MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_DVD_SUBPICTURE); }

std::vector<TMediaType> DvdAudioTypes(TFramerKind first)
{
    std::vector<TMediaType> types{
        StreamType(MEDIASUBTYPE_DOLBY_AC3, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AC3, {0, 1}, Stereo48k),
        StreamType(MEDIASUBTYPE_MPEG2_AUDIO, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_MP2, {0, 1}, Stereo48k),
        StreamType(MEDIASUBTYPE_DVD_LPCM_AUDIO, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_DVD, {0, 1},
                   [](AVCodecParameters *p) { Stereo48k(p); p->bits_per_coded_sample = 16; }),
    };
    const std::size_t index = first == TFramerKind::fkMpegAudio ? 1 : first == TFramerKind::fkLpcm ? 2 : 0;
    std::rotate(types.begin(), types.begin() + static_cast<long>(index), types.begin() + static_cast<long>(index) + 1);
    return types;
}

TFramerKind AudioKindOf(int format)
{
    switch (format) {
    case DVD_AUDIO_FORMAT_MPEG2_EXT:
    case DVD_AUDIO_FORMAT_MPEG:
        return TFramerKind::fkMpegAudio;
    case DVD_AUDIO_FORMAT_LPCM:
        return TFramerKind::fkLpcm;
    default:
        return TFramerKind::fkAc3;
    }
}

TFramerKind FirstAudioKind(TDvdVolume &volume)
{
    ifo_handle_t *vmg = volume.Vmg();
    if (!vmg->tt_srpt || vmg->tt_srpt->nr_of_srpts < 1)
        return TFramerKind::fkAc3;
    ifo_handle_t *vts = volume.TitleSet(vmg->tt_srpt->title[0].title_set_nr);
    if (!vts || !vts->vtsi_mat || vts->vtsi_mat->nr_of_vts_audio_streams < 1)
        return TFramerKind::fkAc3;
    switch (vts->vtsi_mat->vts_audio_attr[0].audio_format) {
    case 2:
    case 3: return TFramerKind::fkMpegAudio;
    case 4: return TFramerKind::fkLpcm;
    default: return TFramerKind::fkAc3;
    }
}

DVD_HMSF_TIMECODE ToHmsf(std::int64_t time90k, bool pal)
{
    const std::int64_t fps = pal ? 25 : 30;
    const std::int64_t frames = std::max<std::int64_t>(0, time90k) * fps / 90000;
    const std::int64_t seconds = frames / fps;
    DVD_HMSF_TIMECODE t{};
    t.bHours = static_cast<BYTE>(std::min<std::int64_t>(255, seconds / 3600));
    t.bMinutes = static_cast<BYTE>(seconds / 60 % 60);
    t.bSeconds = static_cast<BYTE>(seconds % 60);
    t.bFrames = static_cast<BYTE>(frames % fps);
    return t;
}

std::int64_t FromHmsf(const DVD_HMSF_TIMECODE &time, bool pal)
{
    const std::int64_t fps = pal ? 25 : 30;
    const std::int64_t seconds = std::int64_t(time.bHours) * 3600 + time.bMinutes * 60 + time.bSeconds;
    return seconds * 90000 + std::int64_t(time.bFrames) * 90000 / fps;
}

DVD_TIMECODE ToBcd(const DVD_HMSF_TIMECODE &time, bool pal)
{
    DVD_TIMECODE t{};
    t.Hours1 = time.bHours % 10;
    t.Hours10 = time.bHours / 10 % 10;
    t.Minutes1 = time.bMinutes % 10;
    t.Minutes10 = time.bMinutes / 10;
    t.Seconds1 = time.bSeconds % 10;
    t.Seconds10 = time.bSeconds / 10;
    t.Frames1 = time.bFrames % 10;
    t.Frames10 = time.bFrames / 10;
    t.FrameRateCode = pal ? 1 : 3;
    return t;
}

std::int64_t DvdTimeTo90k(const dvd_time_t &time)
{
    auto bcd = [](std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
    const std::int64_t seconds = bcd(time.hour) * 3600 + bcd(time.minute) * 60 + bcd(time.second);
    const int frames = ((time.frame_u & 0x30) >> 4) * 10 + (time.frame_u & 0x0F);
    const int fps = (time.frame_u & 0xC0) == 0x40 ? 25 : 30;
    return seconds * 90000 + std::int64_t(frames) * 90000 / fps;
}

ULONG UopBits(const user_ops_t &o)
{
    const unsigned bits[] = {o.title_or_time_play, o.chapter_search_or_play, o.title_play, o.stop, o.go_up,
                             o.time_or_chapter_search, o.prev_or_top_pg_search, o.next_pg_search, o.forward_scan,
                             o.backward_scan, o.title_menu_call, o.root_menu_call, o.subpic_menu_call,
                             o.audio_menu_call, o.angle_menu_call, o.chapter_menu_call, o.resume,
                             o.button_select_or_activate, o.still_off, o.pause_on, o.audio_stream_change,
                             o.subpic_stream_change, o.angle_change, o.karaoke_audio_pres_mode_change,
                             o.video_pres_mode_change};
    ULONG result = 0;
    for (std::size_t i = 0; i < std::size(bits); ++i)
        if (bits[i])
            result |= 1u << i;
    return result;
}

LCID LcidOfLanguage(std::uint16_t code)
{
    if (code == 0 || code == 0xFFFF)
        return 0;
    const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    const QLocale locale(QString::fromLatin1(name));
    if (locale.language() == QLocale::C)
        return 0;
    // Primary language identifiers of the usual LCIDs, for the languages QLocale knows.
    struct TEntry {
        QLocale::Language Language;
        LCID Lcid;
    };
    static const TEntry table[] = {
        {QLocale::English, 0x0409}, {QLocale::German, 0x0407},  {QLocale::French, 0x040C},
        {QLocale::Spanish, 0x0C0A}, {QLocale::Italian, 0x0410}, {QLocale::Dutch, 0x0413},
        {QLocale::Japanese, 0x0411}, {QLocale::Chinese, 0x0804}, {QLocale::Russian, 0x0419},
        {QLocale::Portuguese, 0x0816}, {QLocale::Swedish, 0x041D}, {QLocale::Danish, 0x0406},
        {QLocale::Finnish, 0x040B}, {QLocale::NorwegianBokmal, 0x0414}, {QLocale::Polish, 0x0415},
        {QLocale::Czech, 0x0405}, {QLocale::Hungarian, 0x040E}, {QLocale::Greek, 0x0408},
        {QLocale::Turkish, 0x041F}, {QLocale::Korean, 0x0412}, {QLocale::Hebrew, 0x040D},
        {QLocale::Arabic, 0x0401},
    };
    for (const TEntry &e : table)
        if (e.Language == locale.language())
            return e.Lcid;
    return 0;
}

} // namespace dvd
