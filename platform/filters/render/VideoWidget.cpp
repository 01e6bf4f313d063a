#include "VideoWidget.h"

#include "VideoPresenter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

TVideoWidget::TVideoWidget(std::shared_ptr<TVideoPresenter> presenter) : FPresenter(std::move(presenter))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Moves without a button go to the message drain too, as over the owner's own window.
    setMouseTracking(true);
}

void TVideoWidget::resizeEvent(QResizeEvent *event)
{
    FPresenter->With([&](TVideoPresenter::TState &s) { s.Geometry.Window = size(); });
    QWidget::resizeEvent(event);
}

void TVideoWidget::paintEvent(QPaintEvent *)
{
    QImage shown;
    TProcAmp procAmp;
    TAlphaBitmap bitmap;
    TVideoGeometry geometry;
    COLORREF background = 0;
    std::uint64_t version = 0;
    FPresenter->With([&](TVideoPresenter::TState &s) {
        version = s.Version;
        shown = s.Shown;
        procAmp = s.ProcAmp;
        bitmap = s.Bitmap;
        geometry = s.Geometry;
        background = s.Background;
    });
    geometry.Window = size();
    QPainter painter(this);
    const QColor bars(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    if (shown.isNull()) {
        painter.fillRect(rect(), bars);
        return;
    }
    // Only the letterbox bars: the picture covers the rest.
    for (const QRect &bar : QRegion(rect()).subtracted(QRegion(geometry.Picture())))
        painter.fillRect(bar, bars);
    if (procAmp.IsNeutral()) {
        FAdjusted = QImage();
    } else {
        // One adjusted copy per picture and setting: repaints reuse it.
        if (FAdjustedVersion != version || FAdjusted.isNull()) {
            FAdjusted = shown.copy();
            procAmp.Apply(FAdjusted);
            FAdjustedVersion = version;
        }
        shown = FAdjusted;
    }
    painter.drawImage(geometry.Picture(), shown);
    bitmap.Blend(painter, geometry.Composition());
}

bool TVideoWidget::Forward(QEvent *event)
{
    QWidget *drain = FPresenter->With([](TVideoPresenter::TState &s) { return s.Window.Drain.data(); });
    if (!drain || drain == this)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF local = drain->mapFromGlobal(mouse->globalPosition());
        QMouseEvent copy(mouse->type(), local, local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                         mouse->modifiers());
        QCoreApplication::sendEvent(drain, &copy);
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QWheelEvent copy(drain->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        QCoreApplication::sendEvent(drain, &copy);
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(drain, &copy);
        return true;
    }
    default:
        return false;
    }
}

bool TVideoWidget::event(QEvent *event)
{
    if (Forward(event))
        return true;
    return QWidget::event(event);
}
