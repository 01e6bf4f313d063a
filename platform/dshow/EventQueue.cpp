#include "dshow/EventQueue.h"

#include "dshow/Events.h"
#include "base/TimedWait.h"

#include <chrono>

namespace {

template <class Predicate>
bool WaitFor(TCondition &cv, TLockGuard<TMutex> &lock, LONG milliseconds, Predicate ready)
    NO_THREAD_SAFETY_ANALYSIS // the lock is the caller's, handed to the condition variable
{
    if (milliseconds < 0) {
        cv.wait(lock, ready);
        return true;
    }
    return WaitWithTimeout(cv, lock, std::chrono::milliseconds(milliseconds), ready);
}

} // namespace

void TEventQueue::Push(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    // Posting happens under the lock so SetWindow(nullptr) guarantees no later post.
    TLockGuard lock(FLock);
    FEvents.push_back({code, param1, param2});
    if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT)
        FFinalCode = code;
    FArrived.notify_all();
    if (FWindow && !(FFlags & AM_MEDIAEVENT_NONOTIFY))
        FWindow->PostNotification(FMessage, FInstance);
}

HRESULT TEventQueue::Pop(LONG *code, LONG_PTR *param1, LONG_PTR *param2, LONG milliseconds)
{
    if (!code || !param1 || !param2)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (!WaitFor(FArrived, lock, milliseconds, [this]() REQUIRES(FLock) { return !FEvents.empty(); })) {
        *code = 0;
        *param1 = *param2 = 0;
        return E_ABORT;
    }
    const TEvent event = FEvents.front();
    FEvents.pop_front();
    *code = event.Code;
    *param1 = event.Param1;
    *param2 = event.Param2;
    return S_OK;
}

HRESULT TEventQueue::WaitForCompletion(LONG milliseconds, LONG *code)
{
    if (!code)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (!WaitFor(FArrived, lock, milliseconds, [this]() REQUIRES(FLock) { return FFinalCode != 0; })) {
        *code = 0;
        return E_ABORT;
    }
    *code = FFinalCode;
    return S_OK;
}

void TEventQueue::ResetCompletion()
{
    TLockGuard lock(FLock);
    FFinalCode = 0;
}

void TEventQueue::SetWindow(OAHWND window, LONG message, LONG_PTR instanceData)
{
    TLockGuard lock(FLock);
    FWindow = window;
    FMessage = message;
    FInstance = instanceData;
    // Events already waiting get their notification too.
    if (FWindow && !(FFlags & AM_MEDIAEVENT_NONOTIFY))
        for (std::size_t i = 0; i < FEvents.size(); ++i)
            FWindow->PostNotification(FMessage, FInstance);
}

void TEventQueue::SetFlags(LONG flags)
{
    TLockGuard lock(FLock);
    FFlags = flags;
}

LONG TEventQueue::Flags()
{
    TLockGuard lock(FLock);
    return FFlags;
}
