#include "Shape.h"

namespace vcl {

TShape::TShape(TComponent *AOwner) : TGraphicControl(AOwner), FPen(new TPen), FBrush(new TBrush)
{
    SetBounds(0, 0, 65, 65);
    FPen->OnChange = [this](TObject *) { Invalidate(); };
    FBrush->OnChange = [this](TObject *) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value)
{
    if (FShape == value)
        return;
    FShape = value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas *c = Canvas();
    c->SetPen(FPen.get());
    c->SetBrush(FBrush.get());
    int x = 0, y = 0, w = Width(), h = Height();
    const int s = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    default: c->Ellipse(x, y, x + w, y + h); break;
    }
}

} // namespace vcl
