#include "Panel.h"

namespace vcl {

void Frame3D(TCanvas *canvas, TRect &rect, TColor topColor, TColor bottomColor, int width)
{
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
        const int r = rect.Right - 1, b = rect.Bottom - 1;
        canvas->Pen()->SetColor(topColor);
        canvas->MoveTo(rect.Left, b);
        canvas->LineTo(rect.Left, rect.Top);
        canvas->LineTo(r, rect.Top);
        canvas->Pen()->SetColor(bottomColor);
        canvas->LineTo(r, b);
        canvas->LineTo(rect.Left - 1, b);
        rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    }
}

TCustomPanel::TCustomPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::Changed()
{
    RequestAlign();
    AlignControls();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value)
{
    if (FBevelOuter == value)
        return;
    FBevelOuter = value;
    Changed();
}

void TCustomPanel::SetBevelInner(TBevelCut value)
{
    if (FBevelInner == value)
        return;
    FBevelInner = value;
    Changed();
}

void TCustomPanel::SetBevelWidth(int value)
{
    if (FBevelWidth == value)
        return;
    FBevelWidth = value;
    Changed();
}

void TCustomPanel::SetBorderWidth(int value)
{
    if (FBorderWidth == value)
        return;
    FBorderWidth = value;
    Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    Changed();
}

void TCustomPanel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect &rect) const
{
    int inset = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    rect = Rect(rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset);
}

void TCustomPanel::Paint()
{
    TCanvas *c = Canvas();
    TRect r = ClientRect();
    if (FBorderStyle == bsSingle)
        Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(c, r, cut == bvSpace ? Color() : top, cut == bvSpace ? Color() : bottom, FBevelWidth);
    };
    bevel(FBevelOuter);
    Frame3D(c, r, Color(), Color(), FBorderWidth);
    bevel(FBevelInner);
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(Color() == clNone || ParentBackground() ? bsClear : bsSolid);
    if (c->Brush()->Style() != bsClear)
        c->FillRect(r);
    if (Caption().isEmpty())
        return;
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    const int h = FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    c->DrawText(r, Caption(), h | Qt::AlignVCenter | Qt::TextSingleLine);
}

} // namespace vcl
