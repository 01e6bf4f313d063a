#include "GuiThread.h"

#include "SysUtils.h"

#include <QCoreApplication>
#include <QThread>

namespace vcl {

bool IsGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void AssertGuiThread(const char *unit)
{
    if (!IsGuiThread())
        AssertFailed(unit, "called off the GUI thread");
}

} // namespace vcl
