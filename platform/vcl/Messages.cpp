#include "Messages.h"

#include "Control.h"
#include "MessageEvent.h"

#include <QCoreApplication>
#include <mutex>
#include <unordered_set>

namespace vcl {

namespace {
// Controls that can receive messages; guarded so other threads can post safely while
// the GUI thread creates and frees controls.
std::mutex gLiveMutex;
std::unordered_set<const TControl *> gLive;
} // namespace

void RegisterMessageTarget(const TControl *control)
{
    std::lock_guard lock(gLiveMutex);
    gLive.insert(control);
}

void UnregisterMessageTarget(const TControl *control)
{
    std::lock_guard lock(gLiveMutex);
    gLive.erase(control);
}

bool PostMessage(TControl *control, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(gLiveMutex);
    if (!control || !gLive.count(control) || !control->Handle())
        return false;
    QCoreApplication::postEvent(control->Handle(), new TMessageEvent({msg, wParam, lParam, 0}));
    return true;
}

LRESULT SendMessage(TControl *control, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (!control)
        return 0;
    TMessage m{msg, wParam, lParam, 0};
    control->WndProc(m);
    return m.Result;
}

} // namespace vcl
