#include "VideoPresenter.h"

#include "VideoWidget.h"

#include <QApplication>
#include <QThread>

#include <cmath>

bool TVideoPresenter::OnGui(std::function<void(TVideoPresenter &)> call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app))
        return false;
    if (QThread::currentThread() == app->thread()) {
        call(*this);
        return true;
    }
    QMetaObject::invokeMethod(app, [self = shared_from_this(), call = std::move(call)] { call(*self); }, Qt::QueuedConnection);
    return true;
}

void TVideoPresenter::Hand(QImage picture, REFERENCE_TIME due)
{
    bool post = false;
    With([&](TState &s) {
        if (s.HasPending)
            ++s.Stats.Dropped; // replaced before the GUI thread took it
        s.Pending = std::move(picture);
        s.PendingDue = due;
        s.HasPending = true;
        post = !s.Posted;
        s.Posted = true;
    });
    if (post && !OnGui([](TVideoPresenter &p) { p.PresentPending(); }))
        With([](TState &s) { s.Posted = false; });
}

void TVideoPresenter::PresentPending()
{
    With([](TState &s) {
        s.Posted = false;
        if (!s.HasPending)
            return;
        s.HasPending = false;
        s.Shown = std::move(s.Pending);
        s.Pending = QImage();
        ++s.Version;
        ++s.Stats.Drawn;
        REFERENCE_TIME now = 0;
        if (!s.Clock || FAILED(s.Clock->GetTime(&now)))
            return;
        if (s.Stats.FirstPaint < 0)
            s.Stats.FirstPaint = now;
        s.Stats.LastPaint = now;
        if (s.PendingDue < 0)
            return;
        const double offset = static_cast<double>(now - s.PendingDue) / 10000.0;
        ++s.Stats.Timed;
        s.Stats.OffsetSum += offset;
        s.Stats.OffsetSquares += offset * offset;
        if (now - s.PendingDue > s.FrameDuration)
            ++s.Stats.Late;
    });
    Repaint();
}

void TVideoPresenter::ApplyWindow()
{
    const TWindowSettings window = With([](TState &s) { return s.Window; });
    const bool connected = With([](TState &s) { return s.Connected; });
    // An owner that went away took the window with it; no window of its own pops up instead.
    if (window.OwnerGiven && !window.Owner)
        return;
    // Without an owner the picture gets a window of its own, once there is one to show.
    if (!FWidget && (window.Owner || (connected && window.Visible && window.AutoShow)))
        FWidget = new TVideoWidget(shared_from_this());
    if (!FWidget)
        return;
    if (FWidget->parentWidget() != window.Owner.data()) {
        FWidget->setParent(window.Owner.data(), window.Owner ? Qt::Widget : Qt::Window);
        if (!window.Owner)
            FWidget->setWindowTitle(FTitle);
    }
    FWidget->setGeometry(window.Position);
    FWidget->setVisible(window.Visible && !window.Position.isEmpty());
}

void TVideoPresenter::Repaint()
{
    if (FWidget)
        FWidget->update();
}

TVideoWidget *TVideoPresenter::Widget() const { return FWidget.data(); }
