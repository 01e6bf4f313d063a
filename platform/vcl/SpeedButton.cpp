#include "SpeedButton.h"

#include "Panel.h"
#include "WinControl.h"

#include <QMouseEvent>

namespace vcl {

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap)
{
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
    FGlyph->OnChange = [this](TObject *) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetNumGlyphs(int value)
{
    value = std::clamp(value, 1, 4);
    if (FNumGlyphs == value)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    if (FGroupIndex == 0)
        SetDown(false);
    UpdateGroup();
}

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex == 0)
        value = false; // only grouped buttons stay down
    if (FDown == value)
        return;
    FDown = value;
    if (value)
        UpdateGroup();
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    UpdateGroup();
}

void TSpeedButton::SetFlat(bool value)
{
    if (FFlat == value)
        return;
    FFlat = value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value)
{
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(int value)
{
    if (FSpacing == value)
        return;
    FSpacing = value;
    Invalidate();
}

void TSpeedButton::SetMargin(int value)
{
    if (FMargin == value)
        return;
    FMargin = value;
    Invalidate();
}

// A button that went down releases the other down buttons of its group; the group's
// AllowAllUp follows the last one set.
void TSpeedButton::UpdateGroup()
{
    if (FGroupIndex == 0 || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto *other = dynamic_cast<TSpeedButton *>(Parent()->Controls(i));
        if (!other || other == this || other->FGroupIndex != FGroupIndex)
            continue;
        if (FDown && other->FDown) {
            other->FDown = false;
            other->Invalidate();
        }
        other->FAllowAllUp = FAllowAllUp;
    }
}

void TSpeedButton::Click()
{
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && Enabled()) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

bool TSpeedButton::WidgetEvent(QWidget *watched, QEvent *event)
{
    if (watched == Handle()) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            FHot = event->type() == QEvent::Enter;
            if (FFlat)
                Invalidate();
        } else if (event->type() == QEvent::MouseButtonRelease && FPressed && FGroupIndex != 0) {
            // Releasing over a grouped button puts it down, or up again when allowed.
            auto *me = static_cast<QMouseEvent *>(event);
            if (ClientRect().Contains({me->position().toPoint().x(), me->position().toPoint().y()})) {
                if (!FDown)
                    SetDown(true);
                else if (FAllowAllUp)
                    SetDown(false);
            }
        }
    }
    return TGraphicControl::WidgetEvent(watched, event);
}

QImage TSpeedButton::GlyphImage() const
{
    if (FGlyph->Empty())
        return QImage();
    const int w = FGlyph->Width() / FNumGlyphs;
    int index = 0;
    if (!Enabled())
        index = 1;
    else if (FPressed)
        index = 2;
    else if (FDown)
        index = 3;
    if (index >= FNumGlyphs)
        index = 0;
    QImage part = FGlyph->Image().copy(index * w, 0, w, FGlyph->Height()).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = FGlyph->Image().pixel(0, FGlyph->Height() - 1) | 0xFF000000u;
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    if (!Enabled() && FNumGlyphs < 2)
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb p = part.pixel(x, y);
                if (qAlpha(p))
                    part.setPixel(x, y, qRgba(qGray(p), qGray(p), qGray(p), qAlpha(p) / 2));
            }
    return part;
}

void TSpeedButton::Paint()
{
    TCanvas *c = Canvas();
    TRect r = ClientRect();
    const bool sunken = FPressed || FDown;
    if (!FFlat || !FTransparent) {
        c->Brush()->SetColor(FDown && !FPressed ? cl3DLight : Color());
        c->FillRect(r);
    }
    if (!FFlat || FHot || sunken)
        Frame3D(c, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : cl3DDkShadow, 1);

    const QImage glyph = GlyphImage();
    c->SetFont(Font());
    const int tw = Caption().isEmpty() ? 0 : c->TextWidth(Caption());
    const int th = Caption().isEmpty() ? 0 : c->TextHeight(Caption());
    const int gw = glyph.width(), gh = glyph.height();
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int gap = (gw && tw) ? FSpacing : 0;
    const int totalW = horizontal ? gw + gap + tw : std::max(gw, tw);
    const int totalH = horizontal ? std::max(gh, th) : gh + gap + th;
    int x = FMargin >= 0 && horizontal ? FMargin : (Width() - totalW) / 2;
    int y = FMargin >= 0 && !horizontal ? FMargin : (Height() - totalH) / 2;
    const int shift = sunken ? 1 : 0;
    int gx = x, gy = y, tx = x, ty = y;
    switch (FLayout) {
    case blGlyphLeft: gy = y + (totalH - gh) / 2; tx = x + gw + gap; ty = y + (totalH - th) / 2; break;
    case blGlyphRight: tx = x; ty = y + (totalH - th) / 2; gx = x + tw + gap; gy = y + (totalH - gh) / 2; break;
    case blGlyphTop: gx = x + (totalW - gw) / 2; tx = x + (totalW - tw) / 2; ty = y + gh + gap; break;
    case blGlyphBottom: tx = x + (totalW - tw) / 2; gx = x + (totalW - gw) / 2; gy = y + th + gap; break;
    }
    if (!glyph.isNull()) {
        TBitmap part;
        part.SetImage(glyph);
        c->Draw(gx + shift, gy + shift, &part);
    }
    if (tw) {
        c->Brush()->SetStyle(bsClear);
        if (!Enabled())
            c->Font()->SetColor(clGrayText);
        c->TextOut(tx + shift, ty + shift, Caption());
    }
}

} // namespace vcl
