#include "Messages.h"

#include "Control.h"
#include "MessageEvent.h"

#include "base/Mutex.h"

#include <QCoreApplication>
#include <unordered_set>

namespace vcl {

namespace {
// Controls that can receive messages; guarded so other threads can post safely while
// the GUI thread creates and frees controls.
TMutex gLiveMutex;
std::unordered_set<const TControl *> gLive GUARDED_BY(gLiveMutex);
} // namespace

void RegisterMessageTarget(const TControl *control)
{
    TLockGuard lock(gLiveMutex);
    gLive.insert(control);
}

void UnregisterMessageTarget(const TControl *control)
{
    TLockGuard lock(gLiveMutex);
    gLive.erase(control);
}

bool PostMessage(TControl *control, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    TLockGuard lock(gLiveMutex);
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
