#include "Graphics.h"

#include <cmath>

namespace vcl {

void TFont::SetName(const QString &value)
{
    if (FName == value)
        return;
    FName = value;
    Changed();
}

void TFont::SetHeight(int value)
{
    if (FHeight == value)
        return;
    FHeight = value;
    Changed();
}

int TFont::Size() const
{
    return static_cast<int>(std::lround(-FHeight * 72.0 / kPixelsPerInch));
}

void TFont::SetSize(int points)
{
    SetHeight(-static_cast<int>(std::lround(points * static_cast<double>(kPixelsPerInch) / 72.0)));
}

void TFont::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value)
{
    if (FPitch == value)
        return;
    FPitch = value;
    Changed();
}

void TFont::Assign(const TFont &source)
{
    if (&source == this)
        return;
    const bool same = FName == source.FName && FHeight == source.FHeight && FColor == source.FColor
                      && FStyle == source.FStyle && FPitch == source.FPitch;
    FName = source.FName;
    FHeight = source.FHeight;
    FColor = source.FColor;
    FStyle = source.FStyle;
    FPitch = source.FPitch;
    if (!same)
        Changed();
}

QFont TFont::ToQFont() const
{
    QFont f(FName);
    f.setPixelSize(PixelSize() > 0 ? PixelSize() : 11);
    f.setBold(FStyle.Contains(fsBold));
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    if (FPitch == fpFixed)
        f.setFixedPitch(true);
    return f;
}

void TPen::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    Changed();
}

void TPen::SetWidth(int value)
{
    if (FWidth == value)
        return;
    FWidth = value;
    Changed();
}

void TPen::SetStyle(TPenStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    Changed();
}

void TPen::Assign(const TPen &source)
{
    if (&source == this)
        return;
    FColor = source.FColor;
    FWidth = source.FWidth;
    FStyle = source.FStyle;
    Changed();
}

QPen TPen::ToQPen() const
{
    if (FStyle == psClear)
        return QPen(Qt::NoPen);
    QPen pen(ColorToQColor(FColor));
    pen.setWidth(FWidth < 1 ? 1 : FWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (FStyle) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

void TBrush::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    // Choosing a colour for a hollow brush makes it solid, as in the toolkit.
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    Changed();
}

void TBrush::Assign(const TBrush &source)
{
    if (&source == this)
        return;
    FColor = source.FColor;
    FStyle = source.FStyle;
    Changed();
}

QBrush TBrush::ToQBrush() const
{
    const QColor c = ColorToQColor(FColor);
    switch (FStyle) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

} // namespace vcl
