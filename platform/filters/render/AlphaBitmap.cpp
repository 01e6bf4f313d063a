#include "AlphaBitmap.h"

#include <QPainter>

#include <cmath>

HRESULT TAlphaBitmap::CheckParams(const VMR9AlphaBitmap &bitmap, QSize image, QSize video)
{
    if (!(bitmap.fAlpha >= 0 && bitmap.fAlpha <= 1))
        return E_INVALIDARG;
    const VMR9NormalizedRect &d = bitmap.rDest;
    if (!(d.right > d.left && d.bottom > d.top))
        return E_INVALIDARG;
    QSize used = image;
    if (bitmap.dwFlags & VMR9AlphaBitmap_SrcRect) {
        const RECT &s = bitmap.rSrc;
        if (s.left < 0 || s.top < 0 || s.right <= s.left || s.bottom <= s.top || s.right > image.width() ||
            s.bottom > image.height())
            return E_INVALIDARG;
        used = QSize(s.right - s.left, s.bottom - s.top);
    }
    if (used.width() > video.width() || used.height() > video.height())
        return E_INVALIDARG;
    return S_OK;
}

HRESULT TAlphaBitmap::Set(const VMR9AlphaBitmap &bitmap, QSize video)
{
    if (bitmap.dwFlags & VMR9AlphaBitmap_Disable) {
        // Switching the bitmap off needs no picture.
        FParams.dwFlags |= VMR9AlphaBitmap_Disable;
        return S_OK;
    }
    if (!(bitmap.dwFlags & VMR9AlphaBitmap_hDC) || (bitmap.dwFlags & VMR9AlphaBitmap_EntireDDS) || !bitmap.hdc ||
        bitmap.hdc->isNull())
        return E_INVALIDARG;
    if (const HRESULT hr = CheckParams(bitmap, bitmap.hdc->size(), video); FAILED(hr))
        return hr;
    FSource = bitmap.hdc->convertToFormat(QImage::Format_ARGB32);
    FVideo = video;
    FParams = bitmap;
    FParams.hdc = nullptr; // the copy is ours; the caller's context may go
    Prepare();
    return S_OK;
}

HRESULT TAlphaBitmap::Update(const VMR9AlphaBitmap &bitmap)
{
    if (FSource.isNull())
        return E_UNEXPECTED;
    if (const HRESULT hr = CheckParams(bitmap, FSource.size(), FVideo); FAILED(hr))
        return hr;
    FParams = bitmap;
    FParams.hdc = nullptr;
    Prepare();
    return S_OK;
}

HRESULT TAlphaBitmap::Get(VMR9AlphaBitmap *bitmap) const
{
    if (!bitmap)
        return E_POINTER;
    *bitmap = FParams;
    return S_OK;
}

void TAlphaBitmap::Prepare()
{
    QRect used(QPoint(0, 0), FSource.size());
    if (FParams.dwFlags & VMR9AlphaBitmap_SrcRect)
        used = QRect(QPoint(FParams.rSrc.left, FParams.rSrc.top), QPoint(FParams.rSrc.right - 1, FParams.rSrc.bottom - 1));
    FImage = FSource.copy(used);
    if (FParams.dwFlags & VMR9AlphaBitmap_SrcColorKey) {
        const COLORREF key = FParams.clrSrcKey;
        const QRgb rgb = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF) & 0xFFFFFF;
        for (int y = 0; y < FImage.height(); ++y) {
            auto *px = reinterpret_cast<QRgb *>(FImage.scanLine(y));
            for (int x = 0; x < FImage.width(); ++x)
                if ((px[x] & 0xFFFFFF) == rgb)
                    px[x] = 0;
        }
    }
}

void TAlphaBitmap::Blend(QPainter &painter, const QRect &composition) const
{
    if (!Visible() || composition.isEmpty())
        return;
    const VMR9NormalizedRect &d = FParams.rDest;
    const auto x = [&](float f) { return composition.left() + static_cast<int>(std::lround(f * composition.width())); };
    const auto y = [&](float f) { return composition.top() + static_cast<int>(std::lround(f * composition.height())); };
    const QRect target(QPoint(x(d.left), y(d.top)), QPoint(x(d.right) - 1, y(d.bottom) - 1));
    painter.save();
    painter.setOpacity(FParams.fAlpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, (FParams.dwFlags & VMR9AlphaBitmap_FilterMode) != 0);
    painter.drawImage(target, FImage);
    painter.restore();
}
