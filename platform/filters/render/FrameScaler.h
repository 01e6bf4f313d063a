// Turns one decoded picture (any raw format the decoders deliver, or bottom-up RGB32)
// into 32-bit RGB rows of the size it is shown at, colour conversion and scaling in one
// libswscale pass. Runs on the renderer's streaming thread.
#pragma once

#include "dshow/MediaType.h"
#include "filters/ffmpeg/FFmpegPtr.h"

#include <QImage>
#include <QRect>

class TFrameScaler {
public:
    // Whether pictures of this type can be shown; the picture size goes to *size.
    static bool Accepts(const TMediaType &type, QSize *size);
    bool SetInput(const TMediaType &type);
    // The `source` part of a picture held in `data`, scaled to `target`; a null image when
    // the data is short or libswscale refuses. The picture is written into one of a few
    // images kept for reuse, one nobody else holds any more, so playing makes no new
    // image (and touches no new memory) per frame.
    QImage Scale(const BYTE *data, long length, const QRect &source, QSize target);

private:
    // An image of `size` that only this scaler holds.
    QImage &FreeImage(QSize size);

    static constexpr int kImages = 4; // shown, pending, being written, one spare
    QImage FImages[kImages];
    AVColorSpace FColourSpace = AVCOL_SPC_UNSPECIFIED;
    AVPixelFormat FFormat = AV_PIX_FMT_NONE;
    bool FFullRange = false;
    bool FBottomUp = false;
    int FWidth = 0, FHeight = 0;
    ff::SwsContextPtr FContext;
};
