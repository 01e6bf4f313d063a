#include "Label.h"

namespace vcl {

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    SetAutoSize(true);
}

int TLabel::TextFlags() const
{
    int flags = FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    flags |= FLayout == tlTop ? Qt::AlignTop : FLayout == tlCenter ? Qt::AlignVCenter : Qt::AlignBottom;
    flags |= FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= FShowAccelChar ? Qt::TextShowMnemonic : 0;
    return flags;
}

void TLabel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TLabel::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    AdjustSize();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value)
{
    if (FShowAccelChar == value)
        return;
    FShowAccelChar = value;
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize()
{
    if (!AutoSize())
        return;
    // An empty caption still takes the height of a line.
    const QString text = Caption().isEmpty() ? QStringLiteral(" ") : Caption();
    const TRect r = Canvas()->MeasureText(text, FWordWrap ? Width() : 100000, TextFlags());
    const int w = FWordWrap ? Width() : r.Width();
    const int left = FAlignment == taRightJustify ? Left() + Width() - w : Left();
    SetBounds(left, Top(), w, r.Height());
}

void TLabel::Paint()
{
    TCanvas *c = Canvas();
    c->SetFont(Font());
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(FTransparent || Color() == clNone ? bsClear : bsSolid);
    if (c->Brush()->Style() != bsClear)
        c->FillRect(ClientRect());
    c->Brush()->SetStyle(bsClear);
    c->DrawText(ClientRect(), Caption(), TextFlags());
}

} // namespace vcl
