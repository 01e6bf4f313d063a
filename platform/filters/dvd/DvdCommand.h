// A navigator command in flight, as the caller sees it through IDvdCmd. The navigator's
// thread marks it started (with the command's result) and ended (once the new position
// is being read); callers on any thread wait for either, bounded by kDvdCommandTimeoutMs.
#pragma once

#include "dshow/DvdInterfaces.h"

#include <condition_variable>
#include <mutex>

namespace dvd {

class TDvdCommand final : public TComObject<IDvdCmd> {
public:
    explicit TDvdCommand(ULONG id) : FId(id) {}
    ULONG Id() const { return FId; }

    void Started(HRESULT result);
    void Ended(HRESULT result); // also marks it started, with the same result if not yet
    bool HasEnded();

    HRESULT WaitForStart() override;
    HRESULT WaitForEnd() override;

private:
    const ULONG FId;
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FStarted = false, FEnded = false;
    HRESULT FStartResult = S_OK, FEndResult = S_OK;
};

} // namespace dvd
