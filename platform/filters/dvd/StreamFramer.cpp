#include "StreamFramer.h"

namespace dvd {

namespace {

AVCodecID CodecOf(TFramerKind kind)
{
    switch (kind) {
    case TFramerKind::fkVideo: return AV_CODEC_ID_MPEG2VIDEO;
    case TFramerKind::fkAc3: return AV_CODEC_ID_AC3;
    case TFramerKind::fkMpegAudio: return AV_CODEC_ID_MP2;
    default: return AV_CODEC_ID_NONE;
    }
}

} // namespace

TStreamFramer::TStreamFramer(TFramerKind kind) : FKind(kind) { Reset(); }

TStreamFramer::~TStreamFramer()
{
    if (FParser)
        av_parser_close(FParser);
}

void TStreamFramer::Reset()
{
    if (FParser)
        av_parser_close(FParser);
    FParser = nullptr;
    FContext.reset();
    FPending = {};
    FPendingSize = 0;
    const AVCodecID codec = CodecOf(FKind);
    if (codec == AV_CODEC_ID_NONE)
        return;
    FParser = av_parser_init(codec);
    FContext.reset(avcodec_alloc_context3(avcodec_find_decoder(codec)));
}

void TStreamFramer::Parse(const std::uint8_t *data, int size, std::int64_t pts, std::vector<TStreamUnit> &units)
{
    if (!FParser || !FContext)
        return;
    const bool draining = size == 0;
    if (!draining) {
        // The parsers read up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the end of their
        // input, and a payload may end where the pack (or readable memory) ends.
        FInput.assign(data, data + size);
        FInput.resize(FInput.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        data = FInput.data();
    }
    do {
        std::uint8_t *out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(FParser, FContext.get(), &out, &outSize, data, size,
                                          pts >= 0 ? pts : AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return;
        data += used;
        size -= used;
        pts = -1; // the time belongs to the first unit that starts in this payload
        if (outSize > 0) {
            TStreamUnit unit;
            unit.Bytes.assign(out, out + outSize);
            unit.Pts = FParser->pts != AV_NOPTS_VALUE ? FParser->pts : -1;
            unit.Key = FKind != TFramerKind::fkVideo || FParser->pict_type == AV_PICTURE_TYPE_I;
            units.push_back(std::move(unit));
        } else if (draining) {
            return;
        }
    } while (size > 0 || draining);
}

void TStreamFramer::Feed(const std::uint8_t *data, std::size_t size, std::int64_t pts, std::vector<TStreamUnit> &units)
{
    switch (FKind) {
    case TFramerKind::fkLpcm: {
        TStreamUnit unit;
        unit.Bytes.assign(data, data + size);
        unit.Pts = pts;
        unit.Key = true;
        units.push_back(std::move(unit));
        return;
    }
    case TFramerKind::fkSubpicture: {
        if (FPending.Bytes.empty()) {
            if (size < 4)
                return; // not the start of a unit: wait for one
            FPendingSize = (std::size_t(data[0]) << 8) | data[1];
            FPending.Pts = pts;
            FPending.Key = true;
        }
        FPending.Bytes.insert(FPending.Bytes.end(), data, data + size);
        if (FPending.Bytes.size() >= FPendingSize) {
            FPending.Bytes.resize(FPendingSize);
            if (FPendingSize >= 4)
                units.push_back(std::move(FPending));
            FPending = {};
        }
        return;
    }
    default:
        Parse(data, static_cast<int>(size), pts, units);
    }
}

void TStreamFramer::Finish(std::vector<TStreamUnit> &units)
{
    if (FParser)
        Parse(nullptr, 0, -1, units);
    Reset();
}

} // namespace dvd
