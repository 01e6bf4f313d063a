#include "DvdCommand.h"

#include "base/TimedWait.h"

namespace dvd {

void TDvdCommand::Started(HRESULT result)
{
    TLockGuard lock(FLock);
    if (FStarted)
        return;
    FStarted = true;
    FStartResult = result;
    FChanged.notify_all();
}

void TDvdCommand::Ended(HRESULT result)
{
    TLockGuard lock(FLock);
    if (FEnded)
        return;
    if (!FStarted) {
        FStarted = true;
        FStartResult = result;
    }
    FEnded = true;
    FEndResult = result;
    FChanged.notify_all();
}

bool TDvdCommand::HasEnded()
{
    TLockGuard lock(FLock);
    return FEnded;
}

HRESULT TDvdCommand::WaitForStart()
{
    TLockGuard lock(FLock);
    if (!WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(kDvdCommandTimeoutMs), [this]() REQUIRES(FLock) { return FStarted; }))
        return VFW_E_TIMEOUT;
    return FStartResult;
}

HRESULT TDvdCommand::WaitForEnd()
{
    TLockGuard lock(FLock);
    if (!WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(kDvdCommandTimeoutMs), [this]() REQUIRES(FLock) { return FEnded; }))
        return VFW_E_TIMEOUT;
    return FEndResult;
}

} // namespace dvd
