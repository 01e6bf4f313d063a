// TBCCritSec: one recursive critical section, the lock of the key-frame puller and the base
// of every extraction graph. WaitForLock tries for a bounded time instead of blocking.
// Any thread may use it; the thread that locks unlocks.
#pragma once

#include "com/HResult.h"
#include "vcl/Classes.h"

#include <mutex>

class TBCCritSec : public vcl::TObject {
public:
    TBCCritSec() = default;
    TBCCritSec(const TBCCritSec &) = delete;
    TBCCritSec &operator=(const TBCCritSec &) = delete;

    void Lock() { FSection.lock(); }
    void UnLock() { FSection.unlock(); }
    // Tries every millisecond for TimeOut milliseconds; S_OK with the section entered, or
    // S_FALSE when it stayed taken.
    HRESULT WaitForLock(unsigned TimeOut);

    bool CritCheckIn() const { return true; }
    bool CritCheckOut() const { return false; }

private:
    std::recursive_mutex FSection;
};

// Holds a TBCCritSec for a scope.
class TCritSecLock {
public:
    explicit TCritSecLock(TBCCritSec &section) : FSection(section) { FSection.Lock(); }
    ~TCritSecLock() { FSection.UnLock(); }
    TCritSecLock(const TCritSecLock &) = delete;
    TCritSecLock &operator=(const TCritSecLock &) = delete;

private:
    TBCCritSec &FSection;
};
