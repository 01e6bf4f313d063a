#include "CustomControl.h"

#include <QEvent>
#include <QPainter>

namespace vcl {

void PaintOnWidget(QWidget *widget, TCanvas *canvas, const std::function<void()> &paint)
{
    QPainter painter(widget);
    canvas->BeginPaint(&painter);
    try {
        paint();
    } catch (...) {
        canvas->EndPaint();
        throw;
    }
    canvas->EndPaint();
}

TCustomControl::TCustomControl(TComponent *AOwner) : TCustomControl(AOwner, new QWidget) {}

TCustomControl::TCustomControl(TComponent *AOwner, QWidget *handle)
    : TWinControl(AOwner, handle), FCanvas(std::make_unique<TCanvas>())
{
    FCanvas->SetFont(Font());
    SetColor(clBtnFace);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::FontChanged()
{
    TWinControl::FontChanged();
    FCanvas->SetFont(Font());
}

bool TCustomControl::WidgetEvent(QWidget *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == Handle()) {
        PaintOnWidget(watched, FCanvas.get(), [this] { Paint(); });
        return true;
    }
    return TWinControl::WidgetEvent(watched, event);
}

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner, new QWidget), FCanvas(std::make_unique<TCanvas>())
{
    Handle()->setFocusPolicy(Qt::NoFocus);
    FCanvas->SetFont(Font());
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::FontChanged()
{
    TControl::FontChanged();
    FCanvas->SetFont(Font());
}

bool TGraphicControl::WidgetEvent(QWidget *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == Handle()) {
        PaintOnWidget(watched, FCanvas.get(), [this] { Paint(); });
        return true;
    }
    return TControl::WidgetEvent(watched, event);
}

} // namespace vcl
