#include "Canvas.h"

#include "Bitmap.h"
#include "Graphic.h"

#include <QFontMetrics>
#include <QPolygon>

namespace vcl {

namespace {

bool PainterCanDraw(QImage::Format f)
{
    return f != QImage::Format_Mono && f != QImage::Format_MonoLSB && f != QImage::Format_Indexed8
           && f != QImage::Format_Invalid;
}

// A bitmap marked transparent draws without the pixels of its transparent colour.
QImage DrawableImage(const TGraphic *graphic)
{
    const auto *bitmap = dynamic_cast<const TBitmap *>(graphic);
    if (!bitmap || !bitmap->Transparent() || bitmap->Empty())
        return graphic->ToImage();
    QImage image = bitmap->Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToQColor(bitmap->TransparentColor()).rgb() | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return image;
}

// The rectangle Qt strokes so that a pen of width w stays inside x1..x2-1, y1..y2-1.
QRect StrokeRect(int x1, int y1, int x2, int y2, int w)
{
    const int inset = w > 1 ? w / 2 : 0;
    return QRect(x1 + inset, y1 + inset, x2 - x1 - 1 - 2 * inset, y2 - y1 - 1 - 2 * inset);
}

} // namespace

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {}

TCanvas::~TCanvas() = default;

void TCanvas::BeginPaint(QPainter *painter)
{
    FPainter = painter;
}

void TCanvas::EndPaint()
{
    FPainter = nullptr;
}

void TCanvas::Paint(const std::function<void(QPainter &)> &op)
{
    auto run = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(FPen->ToQPen());
        p.setBrush(FBrush->ToQBrush());
        p.setFont(FFont->ToQFont());
        op(p);
    };
    if (FPainter) {
        FPainter->save();
        run(*FPainter);
        FPainter->restore();
    } else if (FImage && !FImage->isNull()) {
        const QImage::Format format = FImage->format();
        if (PainterCanDraw(format)) {
            QPainter p(FImage);
            run(p);
        } else {
            // Indexed and one-bit pictures are drawn in RGB and mapped back to their table.
            QImage work = FImage->convertToFormat(QImage::Format_RGB32);
            {
                QPainter p(&work);
                run(p);
            }
            *FImage = work.convertToFormat(format, FImage->colorTable());
        }
    } else {
        return;
    }
    if (OnChange)
        OnChange(this);
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = FPenPos;
    Paint([&](QPainter &p) {
        if (from.X == x && from.Y == y)
            return;
        // The end point itself is not drawn.
        QLineF line(from.X, from.Y, x, y);
        line.setLength(line.length() - 1.0);
        p.drawLine(line.p1().toPoint(), line.p2().toPoint());
    });
    FPenPos = {x, y};
}

void TCanvas::FillRect(const TRect &rect)
{
    if (rect.IsEmpty())
        return;
    Paint([&](QPainter &p) { p.fillRect(rect.ToQRect(), FBrush->ToQBrush()); });
}

void TCanvas::FrameRect(const TRect &rect)
{
    if (rect.IsEmpty())
        return;
    Paint([&](QPainter &p) {
        p.setPen(QPen(ColorToQColor(FBrush->Color()), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    Paint([&](QPainter &p) { p.drawRect(StrokeRect(x1, y1, x2, y2, FPen->Width())); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    Paint([&](QPainter &p) { p.drawRoundedRect(StrokeRect(x1, y1, x2, y2, FPen->Width()), x3 / 2.0, y3 / 2.0); });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    Paint([&](QPainter &p) { p.drawEllipse(StrokeRect(x1, y1, x2, y2, FPen->Width())); });
}

void TCanvas::Polygon(const std::vector<TPoint> &points)
{
    QPolygon poly;
    for (const TPoint &pt : points)
        poly << QPoint(pt.X, pt.Y);
    Paint([&](QPainter &p) { p.drawPolygon(poly); });
}

void TCanvas::Polyline(const std::vector<TPoint> &points)
{
    QPolygon poly;
    for (const TPoint &pt : points)
        poly << QPoint(pt.X, pt.Y);
    Paint([&](QPainter &p) { p.drawPolyline(poly); });
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const int w = TextWidth(text);
    const int h = TextHeight(text);
    TextRect(Rect(x, y, x + w, y + h), x, y, text);
    FPenPos = {x + w, y};
}

void TCanvas::TextRect(const TRect &rect, int x, int y, const QString &text)
{
    Paint([&](QPainter &p) {
        p.setClipRect(rect.ToQRect(), Qt::IntersectClip);
        if (FBrush->Style() != bsClear)
            p.fillRect(rect.ToQRect(), ColorToQColor(FBrush->Color()));
        p.setPen(ColorToQColor(FFont->Color()));
        const QFontMetrics fm(p.font());
        p.drawText(x, y + fm.ascent(), text);
    });
}

void TCanvas::DrawText(const TRect &rect, const QString &text, int flags)
{
    Paint([&](QPainter &p) {
        if (FBrush->Style() != bsClear)
            p.fillRect(rect.ToQRect(), ColorToQColor(FBrush->Color()));
        p.setPen(ColorToQColor(FFont->Color()));
        p.drawText(rect.ToQRect(), flags, text);
    });
}

TRect TCanvas::MeasureText(const QString &text, int maxWidth, int flags) const
{
    const QRect r = QFontMetrics(FFont->ToQFont()).boundingRect(QRect(0, 0, maxWidth, 100000), flags, text);
    return Rect(0, 0, r.width(), r.height());
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(FFont->ToQFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) const
{
    return QFontMetrics(FFont->ToQFont()).height();
}

void TCanvas::Draw(int x, int y, const TGraphic *graphic)
{
    if (!graphic || graphic->Empty())
        return;
    const QImage image = DrawableImage(graphic);
    Paint([&](QPainter &p) { p.drawImage(x, y, image); });
}

void TCanvas::StretchDraw(const TRect &rect, const TGraphic *graphic)
{
    if (!graphic || graphic->Empty() || rect.IsEmpty())
        return;
    const QImage image = DrawableImage(graphic);
    Paint([&](QPainter &p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect.ToQRect(), image);
    });
}

void TCanvas::CopyRect(const TRect &destRect, const TCanvas *source, const TRect &sourceRect)
{
    if (!source || !source->FImage || source->FImage->isNull() || destRect.IsEmpty() || sourceRect.IsEmpty())
        return;
    const QImage part = source->FImage->copy(sourceRect.ToQRect());
    Paint([&](QPainter &p) { p.drawImage(destRect.ToQRect(), part); });
}

void TCanvas::CopyRect(const TRect &destRect, const TGraphic *source, const TRect &sourceRect)
{
    if (!source || source->Empty() || destRect.IsEmpty() || sourceRect.IsEmpty())
        return;
    const QImage image = DrawableImage(source);
    Paint([&](QPainter &p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(destRect.ToQRect(), image, sourceRect.ToQRect());
    });
}

TColor TCanvas::Pixels(int x, int y) const
{
    if (!FImage || !FImage->valid(x, y))
        return clNone;
    return QColorToColor(FImage->pixelColor(x, y).toRgb());
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Paint([&](QPainter &p) {
        p.setPen(QPen(ColorToQColor(color), 1));
        p.drawPoint(x, y);
    });
}

} // namespace vcl
