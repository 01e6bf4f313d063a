// TSpeedButton: a flat-or-raised tool button drawn by the control, with an optional glyph
// and caption. Buttons of one parent sharing a GroupIndex act as radio buttons: one of
// them stays down (or none, with AllowAllUp). A click is a left press released over it.
#pragma once

#include "Bitmap.h"
#include "CustomControl.h"

namespace vcl {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent *AOwner);
    ~TSpeedButton() override;

    // The glyph holds NumGlyphs images side by side: up, disabled, pressed, down. Its
    // bottom-left pixel's colour is transparent.
    TBitmap *Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap *value) { FGlyph->Assign(value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // A flat transparent button draws no background of its own: its parent shows through.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    // Whether the left button is held over the button.
    bool Pressed() const { return FPressed; }

    void Click() override;
    bool WidgetEvent(QWidget *watched, QEvent *event) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdateGroup();
    QImage GlyphImage() const;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FTransparent = false;
    bool FHot = false;
    bool FPressed = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
};

} // namespace vcl
