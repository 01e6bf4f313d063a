// The container reader: libavformat over a ByteSource. The splitter filter owns one per
// connection; it is opened on the connecting thread and then read and seeked only on the
// splitter's reader thread (or under the splitter's lock while stopped).
// Times handed out are in 100-ns units counted from the start of the main stream, which
// is the first video stream when there is one.
#pragma once

#include "filters/ffmpeg/AvioGlue.h"
#include "filters/ffmpeg/ByteSource.h"
#include "filters/ffmpeg/FFmpegPtr.h"

#include <memory>
#include <string>

namespace ff {

constexpr AVRational kTime100ns{1, 10000000};

class Demuxer {
public:
    // Opens and probes the container; nullptr with `error` set when it is not media.
    static std::unique_ptr<Demuxer> Open(ByteSource &source, std::string *error);
    ~Demuxer();
    Demuxer(const Demuxer &) = delete;
    Demuxer &operator=(const Demuxer &) = delete;

    int StreamCount() const { return static_cast<int>(FContext->nb_streams); }
    const AVStream *Stream(int index) const { return FContext->streams[index]; }
    int MainStream() const { return FMainStream; }

    // Duration in 100-ns units, or 0 when unknown.
    int64_t Duration() const;
    // Frame rate of a video stream as the container tells it; {0, 1} when unknown.
    AVRational FrameRate(int stream) const;

    // Converts a packet or frame timestamp of `stream` to 100-ns units from the start.
    int64_t ToTime(int stream, int64_t timestamp) const;
    int64_t FromTime(int stream, int64_t time) const;

    // Reads the next packet; 0, AVERROR_EOF or another error.
    int ReadPacket(AVPacket *packet);
    // Positions reading at or before the key frame preceding `time` (100 ns).
    bool Seek(int64_t time);
    // Positions reading at a byte of the file, for splitters that know where pictures
    // start (a frame index) or estimate it (from the bit rate).
    bool SeekToByte(int64_t offset);
    // The size of the file in bytes, negative when unknown.
    int64_t Size() const { return avio_size(FContext->pb); }
    // The container's overall bit rate in bits per second, 0 when unknown.
    int64_t BitRate() const { return FContext->bit_rate; }
    // True for containers positioned by searching time stamps rather than by an index.
    bool NeedsSearchPreroll() const { return (FContext->iformat->flags & AVFMT_TS_DISCONT) != 0; }
    // Makes a pending or further read return promptly (used when stopping or flushing).
    void Abort(bool value) { FGlue->Abort(value); }

private:
    Demuxer() = default;

    std::unique_ptr<AvioGlue> FGlue;
    FormatContextPtr FContext;
    int FMainStream = -1;
    int64_t FStart = 0; // start of the main stream in 100-ns units
    bool FDecodingOrderOnly = false; // the container times video packets in decoding order only
};

} // namespace ff
