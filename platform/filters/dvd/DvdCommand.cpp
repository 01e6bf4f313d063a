#include "DvdCommand.h"

#include "base/TimedWait.h"

namespace dvd {

void TDvdCommand::Started(HRESULT result)
{
    std::lock_guard lock(FLock);
    if (FStarted)
        return;
    FStarted = true;
    FStartResult = result;
    FChanged.notify_all();
}

void TDvdCommand::Ended(HRESULT result)
{
    std::lock_guard lock(FLock);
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
    std::lock_guard lock(FLock);
    return FEnded;
}

HRESULT TDvdCommand::WaitForStart()
{
    std::unique_lock lock(FLock);
    if (!WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(kDvdCommandTimeoutMs), [this] { return FStarted; }))
        return VFW_E_TIMEOUT;
    return FStartResult;
}

HRESULT TDvdCommand::WaitForEnd()
{
    std::unique_lock lock(FLock);
    if (!WaitWithTimeout(FChanged, lock, std::chrono::milliseconds(kDvdCommandTimeoutMs), [this] { return FEnded; }))
        return VFW_E_TIMEOUT;
    return FEndResult;
}

} // namespace dvd
