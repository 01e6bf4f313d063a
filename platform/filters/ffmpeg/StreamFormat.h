// The media types between the stock splitter and the stock decoders. A compressed stream
// travels as FORMAT_LibavStream: a fixed header with the codec parameters, then the
// codec's extra data. Decoded pictures travel as a raw-video subtype that names the
// FFmpeg pixel format and its range, with a VIDEOINFOHEADER.
#pragma once

#include "dshow/MediaType.h"
#include "filters/ffmpeg/FFmpegPtr.h"

namespace ff {

PVR_DEFINE_GUID(FORMAT_LibavStream, "{D12EFF8D-B706-4660-823D-9DFA989CBC5F}");

// The format block of a compressed stream; nullptr-safe parse returns an empty holder on
// malformed blocks.
TMediaType StreamMediaType(const AVCodecParameters *parameters, AVRational frameRate);
CodecParametersPtr ParseStreamFormat(const TMediaType &type, AVRational *frameRate);

// Raw pictures: the subtype carries the pixel format (Data1, low 16 bits) and the range.
GUID RawVideoSubtype(AVPixelFormat format, bool fullRange, AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED);
bool ParseRawVideoSubtype(const GUID &subtype, AVPixelFormat *format, bool *fullRange,
                          AVColorSpace *colourSpace = nullptr);
// A complete raw-video type for width x height pictures.
TMediaType RawVideoMediaType(AVPixelFormat format, bool fullRange, int width, int height, AVRational frameRate,
                             AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED);

// 100-ns units per frame, or 0 when the rate is unknown.
int64_t FrameDuration(AVRational frameRate);

} // namespace ff
