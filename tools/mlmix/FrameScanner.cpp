#include "FrameScanner.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include "base/Trace.h"
#include "files/ReadableFile.h"
#include "filters/ffmpeg/FFmpegPtr.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace mlmix_index {

namespace {

constexpr AVRational kTime100ns{1, 10000000};
// Damaged reads that make no progress before the rest of the file is given up.
constexpr int kMaxStalledReads = 64;

// FFmpeg's own lines (a damaged frame, a lost sync byte) are for whoever traces the tool:
// the demuxer's under "splitter", the rest under "decoder".
void TraceFFmpegLine(void *object, int level, const char *format, va_list args) {
    if (level > AV_LOG_WARNING) return;
    const AVClass *const *type = static_cast<const AVClass *const *>(object);
    const bool demuxer = type && *type && (*type)->category == AV_CLASS_CATEGORY_DEMUXER;
    const TTraceCategory category = demuxer ? TTraceCategory::Splitter : TTraceCategory::Decoder;
    if (!TraceOn(category)) return;
    char line[1024] = {};
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == '\n') line[--length] = 0;
    TraceLine(category, "FFmpeg: %s", line);
}

QString ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

char PictureType(AVPictureType type) {
    switch (type) {
    case AV_PICTURE_TYPE_I:
    case AV_PICTURE_TYPE_SI:
        return 'I';
    case AV_PICTURE_TYPE_P:
    case AV_PICTURE_TYPE_SP:
    case AV_PICTURE_TYPE_S:
        return 'P';
    case AV_PICTURE_TYPE_B:
    case AV_PICTURE_TYPE_BI:
        return 'B';
    default:
        return 0;
    }
}

// Where positions start: the video stream's first time stamp, else the container's.
std::int64_t StreamStart(const AVFormatContext *format, const AVStream *stream) {
    if (stream->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(stream->start_time, stream->time_base, kTime100ns);
    if (format->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(format->start_time, AV_TIME_BASE_Q, kTime100ns);
    return 0;
}

// Stream identification as the container knows it: PIDs in transport streams, stream ids
// in program streams.
void DescribeStream(const AVFormatContext *format, const AVStream *stream, mlmix::TIndex &index) {
    const QByteArray container = format->iformat->name;
    if (container == "mpegts") {
        index.Pid = {true, stream->id};
        for (unsigned p = 0; p < format->nb_programs; ++p) {
            const AVProgram *program = format->programs[p];
            for (unsigned s = 0; s < program->nb_stream_indexes; ++s)
                if (program->stream_index[s] == unsigned(stream->index))
                    index.ProgramNumber = {true, program->id};
        }
    } else if (container.startsWith("mpeg")) {
        index.StreamId = {true, stream->id};
    }
}

class TScan {
public:
    TScan(AVFormatContext *format, AVStream *stream, AVCodecContext *codec, mlmix::TIndex &index)
        : FStream(stream), FCodec(codec), FIndex(index),
          FStart(StreamStart(format, stream)) {
        const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
        if (rate.num > 0 && rate.den > 0)
            FFrameDuration = av_rescale_q(1, av_inv_q(rate), kTime100ns);
    }

    // Feeds one packet (null drains the decoder) and takes every frame it gives back. A
    // packet the decoder refuses, whatever the reason, is skipped: the frames around it
    // still count, and only a recording where no frame decodes at all fails.
    void Feed(const AVPacket *packet) {
        if (packet) ++FPackets;
        if (avcodec_send_packet(FCodec, packet) < 0 && packet) ++FErrors;
        for (;;) {
            const int got = avcodec_receive_frame(FCodec, FFrame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            if (got < 0) { // a frame that cannot be decoded
                ++FErrors;
                continue;
            }
            AddFrame(*FFrame);
            av_frame_unref(FFrame.get());
        }
    }

    std::int64_t Packets() const { return FPackets; }
    // Frames missing between the frames indexed, by their time stamps.
    std::int64_t Gaps() const
    {
        if (FFrameDuration <= 0) return 0;
        std::int64_t missing = 0;
        for (std::size_t i = 1; i < FIndex.Entries.size(); ++i) {
            const mlmix::TEntry &a = FIndex.Entries[i - 1], &b = FIndex.Entries[i];
            if (a.TimeValid && b.TimeValid && b.Time > a.Time)
                missing += std::max<std::int64_t>(0, (b.Time - a.Time + FFrameDuration / 2) / FFrameDuration - 1);
        }
        return missing;
    }
    // Packets that gave no picture: refused ones, or ones the decoder dropped unasked (a
    // packet may hold two pictures, so fewer pictures than packets is the surer count).
    int Lost() const
    {
        const std::int64_t dropped = FPackets - static_cast<std::int64_t>(FIndex.Entries.size());
        return static_cast<int>(std::clamp<std::int64_t>(std::max<std::int64_t>(FErrors, dropped), 0, INT32_MAX));
    }

private:
    void AddFrame(const AVFrame &frame) {
        mlmix::TEntry entry;
        entry.Number = static_cast<std::int32_t>(FIndex.Entries.size());
        entry.NumberValid = true;
        entry.PictureType = PictureType(frame.pict_type);
        if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
            entry.Time = av_rescale_q(frame.best_effort_timestamp, FStream->time_base, kTime100ns) - FStart;
            entry.TimeValid = true;
        } else if (!FIndex.Entries.empty() && FIndex.Entries.back().TimeValid && FFrameDuration > 0) {
            entry.Time = FIndex.Entries.back().Time + FFrameDuration; // a frame without a stamp follows on
            entry.TimeValid = true;
        }
        if (frame.pkt_pos >= 0) {
            entry.Offset = frame.pkt_pos;
            entry.OffsetValid = true;
        }
        FIndex.Entries.push_back(entry);
    }

    AVStream *FStream;
    AVCodecContext *FCodec;
    mlmix::TIndex &FIndex;
    const std::int64_t FStart;
    std::int64_t FPackets = 0, FErrors = 0;
    std::int64_t FFrameDuration = 0;
    ff::FramePtr FFrame = ff::MakeFrame();
};

} // namespace

bool ScanRecording(const QString &path, mlmix::TFile &file, TSkipped &skipped, QString &error) {
    av_log_set_callback(TraceFFmpegLine); // failures are reported through `error` and `skipped`
    skipped = TSkipped();
    // A named pipe or a device would block the demuxer or never end.
    if (!files::IsOpenableInput(path)) {
        error = "cannot open " + path + ": " + (errno == EINVAL ? QString("not a regular file")
                                                                : QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    AVFormatContext *raw = nullptr;
    int rc = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot open " + path + ": " + ErrorText(rc);
        return false;
    }
    ff::FormatContextPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0) {
        error = "cannot read the streams of " + path + ": " + ErrorText(rc);
        return false;
    }
    const AVCodec *decoder = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) {
        error = streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video stream of " + path
                                                         : "no video stream in " + path;
        return false;
    }
    AVStream *stream = format->streams[streamIndex];
    ff::CodecContextPtr codec(avcodec_alloc_context3(decoder));
    ff::PacketPtr packet = ff::MakePacket();
    if (!codec || !packet || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        error = "out of memory";
        return false;
    }
    // Only picture types and time stamps are wanted: skip the costly parts of decoding.
    codec->skip_idct = AVDISCARD_ALL;
    codec->skip_loop_filter = AVDISCARD_ALL;
    codec->thread_count = 0;
    rc = avcodec_open2(codec.get(), decoder, nullptr);
    if (rc < 0) {
        error = "cannot open the video decoder: " + ErrorText(rc);
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != streamIndex) format->streams[i]->discard = AVDISCARD_ALL;

    mlmix::TIndex index;
    index.TypeCode = "video";
    DescribeStream(format.get(), stream, index);
    TScan scan(format.get(), stream, codec.get(), index);
    int stalled = 0; // damaged reads in a row that got no further into the file
    std::int64_t lastPosition = -1;
    for (;;) {
        rc = av_read_frame(format.get(), packet.get());
        if (rc >= 0) {
            if (packet->stream_index == streamIndex) scan.Feed(packet.get());
            av_packet_unref(packet.get());
            stalled = 0;
            continue;
        }
        if (rc == AVERROR_EOF) break;
        // Damage the demuxer resyncs over (lost sync bytes, a bad packet): read on, as long
        // as every such read moves forward in the file.
        const std::int64_t position = avio_tell(format->pb);
        const bool recoverable = rc == AVERROR(EAGAIN) || rc == AVERROR_INVALIDDATA;
        if (!recoverable || (position <= lastPosition && ++stalled > kMaxStalledReads)) {
            if (recoverable || avio_feof(format->pb)) { // the damage runs to the end
                skipped.RestFrom = std::max<std::int64_t>(0, lastPosition);
                break;
            }
            error = "reading " + path + " failed: " + ErrorText(rc);
            return false;
        }
        ++skipped.DamagedReads;
        lastPosition = std::max(lastPosition, position);
    }
    scan.Feed(nullptr);
    skipped.Frames = scan.Lost();
    const std::int64_t unlisted = stream->nb_frames > 0 ? stream->nb_frames - scan.Packets() : 0;
    skipped.Missing = static_cast<int>(std::clamp<std::int64_t>(std::max(unlisted, scan.Gaps()), 0, INT32_MAX));
    if (index.Entries.empty()) {
        error = "no video frame of " + path + " could be decoded";
        return false;
    }
    file.MediaFileName = QFileInfo(path).fileName();
    file.MediaFileTypeCode = QString::fromUtf8(format->iformat->name);
    file.Indexes = {std::move(index)};
    return true;
}

QString TSkipped::Describe(const QString &path, qint64 size) const {
    QStringList parts;
    if (Frames > 0) parts << QString("%1 video packet%2 that gave no picture").arg(Frames).arg(Frames == 1 ? "" : "s");
    if (Missing > 0) parts << QString("%1 unreadable video frame%2").arg(Missing).arg(Missing == 1 ? "" : "s");
    if (DamagedReads > 0)
        parts << QString("%1 unreadable stretch%2").arg(DamagedReads).arg(DamagedReads == 1 ? "" : "es");
    if (RestFrom >= 0) parts << QString("the last %1 bytes, which hold nothing readable").arg(std::max<qint64>(0, size - RestFrom));
    return parts.isEmpty() ? QString() : "skipped in " + QFileInfo(path).fileName() + ": " + parts.join(", ");
}

} // namespace mlmix_index
