// Drawing tools of a canvas and a control: font, pen and brush. Each tells its owner of a
// change through OnChange, so a control can restyle its widget.
#pragma once

#include "Classes.h"
#include "Colors.h"
#include "Types.h"

#include <QBrush>
#include <QFont>
#include <QPen>

namespace vcl {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Screen resolution the toolkit's point sizes are counted against.
constexpr int kPixelsPerInch = 96;

class TGraphicsObject : public TObject {
public:
    TNotifyEvent OnChange;

protected:
    void Changed() { if (OnChange) OnChange(this); }
};

// Height is the toolkit's: negative for the character height in pixels, positive for the
// cell height; both are drawn at that many pixels. Size is in points at 96 pixels an inch.
class TFont : public TGraphicsObject {
public:
    const QString &Name() const { return FName; }
    void SetName(const QString &value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value);
    void Assign(const TFont &source);

    QFont ToQFont() const;
    int PixelSize() const { return FHeight < 0 ? -FHeight : FHeight; }

private:
    QString FName = QStringLiteral("Tahoma");
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value);
    void Assign(const TPen &source);

    QPen ToQPen() const;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);
    void Assign(const TBrush &source);

    QBrush ToQBrush() const;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

} // namespace vcl
