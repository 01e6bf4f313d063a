#include "StatusBar.h"

#include <algorithm>

namespace vcl {

void TStatusPanel::SetText(const QString &value)
{
    if (FText == value)
        return;
    FText = value;
    FBar->Invalidate();
}

void TStatusPanel::SetWidth(int value)
{
    value = std::max(value, 0);
    if (FWidth == value)
        return;
    FWidth = value;
    FBar->Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    FBar->Invalidate();
}

TStatusPanel *TStatusPanels::Add()
{
    FItems.push_back(std::make_unique<TStatusPanel>(FBar));
    FBar->Invalidate();
    return FItems.back().get();
}

void TStatusPanels::Delete(int index)
{
    FItems.erase(FItems.begin() + std::clamp(index, 0, Count() - 1));
    FBar->Invalidate();
}

void TStatusPanels::Clear()
{
    FItems.clear();
    FBar->Invalidate();
}

TStatusBar::TStatusBar(TComponent *AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    SetTabStop(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool value)
{
    if (FSimplePanel == value)
        return;
    FSimplePanel = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString &value)
{
    if (FSimpleText == value)
        return;
    FSimpleText = value;
    Invalidate();
}

TRect TStatusBar::PanelRect(int index) const
{
    if (FSimplePanel || index < 0 || index >= FPanels->Count())
        return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels->Items(i)->Width();
    left = std::min(left, Width());
    const bool last = index == FPanels->Count() - 1;
    const int right = last ? Width() : std::min(left + FPanels->Items(index)->Width(), Width());
    return Rect(left, 0, right, Height());
}

void TStatusBar::DrawSection(const TRect &r, const QString &text, TAlignment alignment)
{
    TCanvas *c = Canvas();
    // A sunken frame: shadow above and left, highlight below and right.
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen()->SetColor(clBtnHighlight);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine
                      | (alignment == taLeftJustify ? Qt::AlignLeft
                         : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter);
    c->Brush()->SetStyle(bsClear);
    c->DrawText(Rect(r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1), text, flags);
}

void TStatusBar::Paint()
{
    TCanvas *c = Canvas();
    c->SetFont(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    if (FSimplePanel) {
        DrawSection(ClientRect(), FSimpleText, taLeftJustify);
        return;
    }
    for (int i = 0; i < FPanels->Count(); ++i) {
        const TRect r = PanelRect(i);
        if (r.Width() > 0)
            DrawSection(r, FPanels->Items(i)->Text(), FPanels->Items(i)->Alignment());
    }
}

} // namespace vcl
