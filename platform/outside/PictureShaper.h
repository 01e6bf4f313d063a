// What the outside decoder stand-ins do to a decoded picture before passing it on:
// deinterlacing by blending each line with the next (both fields shown at once, so combing
// disappears) and scaling to the output size with libswscale. Pictures keep their pixel
// format. Called on the decoder's streaming thread only.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

namespace outside {

class TPictureShaper {
public:
    TPictureShaper() = default;
    TPictureShaper(const TPictureShaper &) = delete;
    TPictureShaper &operator=(const TPictureShaper &) = delete;

    // `frame` itself when nothing is to be done; nullptr when the picture cannot be shaped.
    // The result is valid until the next call.
    const AVFrame *Shape(const AVFrame *frame, int width, int height, bool deinterlace);

private:
    const AVFrame *Blend(const AVFrame *frame);
    const AVFrame *Scale(const AVFrame *frame, int width, int height);

    ff::FramePtr FBlended = ff::MakeFrame();
    ff::FramePtr FScaled = ff::MakeFrame();
    ff::SwsContextPtr FScaler;
    int FFromWidth = 0, FFromHeight = 0, FToWidth = 0, FToHeight = 0;
    AVPixelFormat FFormat = AV_PIX_FMT_NONE;
};

} // namespace outside
