// TBCCritSec: one recursive critical section, the lock of the key-frame puller and the base
// of every extraction graph. WaitForLock tries for a bounded time instead of blocking.
// Any thread may use it; the thread that locks unlocks. It knows its owner, so the check
// functions tell whether the calling thread holds it.
#pragma once

#include "base/ThreadSafety.h"
#include "com/HResult.h"
#include "vcl/Classes.h"

#include <atomic>
#include <mutex>
#include <thread>

class CAPABILITY("mutex") TBCCritSec : public vcl::TObject {
public:
    TBCCritSec() = default;
    TBCCritSec(const TBCCritSec &) = delete;
    TBCCritSec &operator=(const TBCCritSec &) = delete;

    void Lock() ACQUIRE();
    void UnLock() RELEASE();
    // Waits up to TimeOut milliseconds for the section; S_OK with the section entered, or
    // S_FALSE when it stayed taken.
    HRESULT WaitForLock(unsigned TimeOut) TRY_ACQUIRE(0);

    // True when the calling thread holds the section.
    bool CritCheckIn() const { return FOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // True when it does not.
    bool CritCheckOut() const { return !CritCheckIn(); }

private:
    void Entered();

    std::recursive_timed_mutex FSection;
    // Written only by the holder; another thread reading it never sees its own id.
    std::atomic<std::thread::id> FOwner{};
    unsigned FDepth = 0; // the holder's nested locks
};

// Holds a TBCCritSec for a scope.
class SCOPED_CAPABILITY TCritSecLock {
public:
    explicit TCritSecLock(TBCCritSec &section) ACQUIRE(section) : FSection(section) { FSection.Lock(); }
    ~TCritSecLock() RELEASE() { FSection.UnLock(); }
    TCritSecLock(const TCritSecLock &) = delete;
    TCritSecLock &operator=(const TCritSecLock &) = delete;

private:
    TBCCritSec &FSection;
};
