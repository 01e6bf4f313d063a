// The event filter through which a control's widgets report their events to the
// control. Exceptions raised by event handlers stop here and go to the application's
// exception handling, since they must not unwind through Qt's event dispatch.
#pragma once

#include <QObject>

namespace vcl {

class TControl;

class TControlBridge : public QObject {
public:
    explicit TControlBridge(TControl *control) : FControl(control) {}
    // The control is going away: its widgets' remaining events are dropped.
    void Detach() { FControl = nullptr; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TControl *FControl;
};

// Name of the widget property that points back at the widget's control.
inline constexpr char kControlProperty[] = "vcl.control";

} // namespace vcl
