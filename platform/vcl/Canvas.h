// TCanvas: the toolkit's drawing surface with a pen, a brush and a font. A canvas draws
// through a QPainter: the painter of a widget's paint event (bound for the duration of
// the event by the control) or, for a bitmap, a painter opened on its QImage for each
// operation. An unbound canvas still measures text in its font.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Types.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

namespace vcl {

class TGraphic;

class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TFont *Font() const { return FFont.get(); }
    TPen *Pen() const { return FPen.get(); }
    TBrush *Brush() const { return FBrush.get(); }
    void SetFont(const TFont *value) { if (value) FFont->Assign(*value); }
    void SetPen(const TPen *value) { if (value) FPen->Assign(*value); }
    void SetBrush(const TBrush *value) { if (value) FBrush->Assign(*value); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(const TPoint &value) { FPenPos = value; }

    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    // Draws with the pen from the pen position up to, not including, (x, y).
    void LineTo(int x, int y);
    // Fills with the brush; right and bottom edges are exclusive.
    void FillRect(const TRect &rect);
    // Outlines with the brush colour, one pixel wide.
    void FrameRect(const TRect &rect);
    // Outline with the pen, inside filled with the brush; covers x1..x2-1, y1..y2-1.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect &rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect &rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Polygon(const std::vector<TPoint> &points);
    void Polyline(const std::vector<TPoint> &points);

    // Text with its top-left corner at (x, y), on the brush colour unless the brush is clear.
    void TextOut(int x, int y, const QString &text);
    // As TextOut, clipped to rect (whose background is filled unless the brush is clear).
    void TextRect(const TRect &rect, int x, int y, const QString &text);
    // Text laid out in rect with Qt alignment and wrapping flags (Qt::AlignmentFlag,
    // Qt::TextWordWrap, Qt::TextShowMnemonic...), on the brush colour unless it is clear.
    void DrawText(const TRect &rect, const QString &text, int flags);
    // The size text takes with those flags when lines may be maxWidth wide.
    TRect MeasureText(const QString &text, int maxWidth, int flags) const;
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;

    void Draw(int x, int y, const TGraphic *graphic);
    void StretchDraw(const TRect &rect, const TGraphic *graphic);
    // Copies sourceRect of source (a bitmap's canvas) onto destRect, stretching as needed.
    void CopyRect(const TRect &destRect, const TCanvas *source, const TRect &sourceRect);
    // Copies sourceRect of a picture (in its own pixels) onto destRect, stretching as needed.
    void CopyRect(const TRect &destRect, const TGraphic *source, const TRect &sourceRect);

    TColor Pixels(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Platform side: the painter of a paint event, bound until EndPaint.
    void BeginPaint(QPainter *painter);
    void EndPaint();
    // Platform side: draw into this image (a bitmap's); nullptr unbinds.
    void BindImage(QImage *image) { FImage = image; }
    const QImage *BoundImage() const { return FImage; }
    bool CanDraw() const { return FPainter || (FImage && !FImage->isNull()); }

    TNotifyEvent OnChange;

private:
    void Paint(const std::function<void(QPainter &)> &op);
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    QPainter *FPainter = nullptr;
    QImage *FImage = nullptr;
};

} // namespace vcl
