// Bounded condition-variable waits. The deadline is kept on the steady clock; each slice
// of waiting uses a wall-clock time-out, so a wall-clock jump moves one short slice only,
// and every waiting primitive underneath is one that thread checkers understand.
#pragma once

#include "base/ThreadSafety.h"

#include <algorithm>
#include <chrono>

// True once ready() holds, false when `timeout` passed first. `lock` is held on entry and
// on return; ready() runs with it held.
template <class TConditionVariable, class TLock, class TPredicate>
bool WaitWithTimeout(TConditionVariable &cv, TLock &lock, std::chrono::milliseconds timeout, TPredicate ready)
    NO_THREAD_SAFETY_ANALYSIS // the lock is the caller's, handed to the condition variable
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + timeout;
    while (!ready()) {
        const auto now = steady_clock::now();
        if (now >= deadline)
            return false;
        const auto slice = std::min<steady_clock::duration>(deadline - now, milliseconds(50));
        cv.wait_until(lock, system_clock::now() + duration_cast<system_clock::duration>(slice));
    }
    return true;
}
