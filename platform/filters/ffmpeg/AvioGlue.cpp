#include "filters/ffmpeg/AvioGlue.h"

#include <cstdio>

namespace ff {

namespace {
constexpr int kBufferSize = 64 * 1024;
}

std::string ErrorText(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

AvioGlue::AvioGlue(ByteSource &source) : FSource(source)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    if (!buffer)
        return;
    AVIOContext *context = avio_alloc_context(buffer, kBufferSize, 0, this, &AvioGlue::Read, nullptr, &AvioGlue::Seek);
    if (!context) {
        av_free(buffer);
        return;
    }
    FContext.reset(context);
}

void AvioGlue::Abort(bool value)
{
    FAborted = value;
    if (!value && FContext) { // called only while no demuxer call runs
        FContext->error = 0;
        FContext->eof_reached = 0;
    }
}

int AvioGlue::Read(void *opaque, uint8_t *buffer, int size)
{
    auto *self = static_cast<AvioGlue *>(opaque);
    if (self->FAborted)
        return AVERROR_EXIT;
    const int count = self->FSource.ReadAt(self->FPosition, buffer, size);
    if (count < 0)
        return AVERROR(EIO);
    if (count == 0)
        return AVERROR_EOF;
    self->FPosition += count;
    return count;
}

int64_t AvioGlue::Seek(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<AvioGlue *>(opaque);
    const int64_t length = self->FSource.Length();
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return length >= 0 ? length : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->FPosition;
        break;
    case SEEK_END:
        if (length < 0)
            return AVERROR(ENOSYS);
        offset += length;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    self->FPosition = offset;
    return offset;
}

} // namespace ff
