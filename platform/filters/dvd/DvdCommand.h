// A navigator command in flight, as the caller sees it through IDvdCmd. The navigator's
// thread marks it started (with the command's result) and ended (once the new position
// is being read); callers on any thread wait for either, bounded by kDvdCommandTimeoutMs.
#pragma once

#include "base/Mutex.h"
#include "dshow/DvdInterfaces.h"

namespace dvd {

class TDvdCommand final : public TComObject<IDvdCmd> {
public:
    explicit TDvdCommand(ULONG id) : FId(id) {}
    ULONG Id() const { return FId; }

    void Started(HRESULT result) EXCLUDES(FLock);
    void Ended(HRESULT result) EXCLUDES(FLock); // also marks it started, with the same result if not yet
    bool HasEnded() EXCLUDES(FLock);

    HRESULT WaitForStart() override EXCLUDES(FLock);
    HRESULT WaitForEnd() override EXCLUDES(FLock);

private:
    const ULONG FId;
    TMutex FLock;
    TCondition FChanged;
    bool FStarted GUARDED_BY(FLock) = false;
    bool FEnded GUARDED_BY(FLock) = false;
    HRESULT FStartResult GUARDED_BY(FLock) = S_OK;
    HRESULT FEndResult GUARDED_BY(FLock) = S_OK;
};

} // namespace dvd
