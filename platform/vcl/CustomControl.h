// Controls that paint themselves: TCustomControl (can hold children and take the focus)
// and TGraphicControl (a light control that never takes the focus). Both draw in Paint
// on their Canvas, which is bound to the widget's painter during the paint event; the
// canvas font follows the control's font.
#pragma once

#include "Canvas.h"
#include "WinControl.h"

#include <memory>

namespace vcl {

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent *AOwner);
    ~TCustomControl() override;
    TCanvas *Canvas() const { return FCanvas.get(); }
    bool WidgetEvent(QWidget *watched, QEvent *event) override;

protected:
    TCustomControl(TComponent *AOwner, QWidget *handle);
    virtual void Paint() {}
    void FontChanged() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent *AOwner);
    ~TGraphicControl() override;
    TCanvas *Canvas() const { return FCanvas.get(); }
    bool WidgetEvent(QWidget *watched, QEvent *event) override;

protected:
    virtual void Paint() {}
    void FontChanged() override;
    // Graphic controls draw their own background, if any.
    void ColorChanged() override {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// Runs paint with canvas bound to a painter on widget, for one paint event.
void PaintOnWidget(QWidget *widget, TCanvas *canvas, const std::function<void()> &paint);

} // namespace vcl
