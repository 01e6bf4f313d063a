// TShape: a rectangle, square, rounded rectangle or square, ellipse or circle drawn with
// the shape's pen and brush.
#pragma once

#include "CustomControl.h"

namespace vcl {

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent *AOwner);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);
    TPen *Pen() const { return FPen.get(); }
    void SetPen(const TPen *value) { if (value) FPen->Assign(*value); }
    TBrush *Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush *value) { if (value) FBrush->Assign(*value); }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
};

} // namespace vcl
