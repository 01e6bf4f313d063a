// The bitmap the mixing renderer lays over the picture: a copy of the caller's image with
// its colour key and source rectangle worked in, placed by a normalised rectangle of the
// composition area and blended with a constant alpha.
#pragma once

#include "dshow/VideoInterfaces.h"

#include <QImage>

class QPainter;
class QRect;

class TAlphaBitmap {
public:
    // `video` is the picture's size: a bitmap, or its used part, larger than it is refused.
    HRESULT Set(const VMR9AlphaBitmap &bitmap, QSize video);
    HRESULT Update(const VMR9AlphaBitmap &bitmap);
    HRESULT Get(VMR9AlphaBitmap *bitmap) const;
    bool Visible() const { return !FImage.isNull() && !(FParams.dwFlags & VMR9AlphaBitmap_Disable); }
    // Draws over a picture whose composition area is `composition` (painter coordinates).
    void Blend(QPainter &painter, const QRect &composition) const;

private:
    static HRESULT CheckParams(const VMR9AlphaBitmap &bitmap, QSize image, QSize video);
    void Prepare();

    QImage FSource;   // the copied bitmap
    QImage FImage;    // its used part, colour key made transparent
    QSize FVideo;     // the picture's size when the bitmap was set
    VMR9AlphaBitmap FParams{};
};
