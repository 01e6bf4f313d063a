#include "ControlBridge.h"

#include "Application.h"
#include "Control.h"

#include <QWidget>

namespace vcl {

bool TControlBridge::eventFilter(QObject *watched, QEvent *event)
{
    if (!FControl || !watched->isWidgetType())
        return false;
    try {
        return FControl->WidgetEvent(static_cast<QWidget *>(watched), event);
    } catch (...) {
        Application->HandleException(FControl);
        return true;
    }
}

} // namespace vcl
