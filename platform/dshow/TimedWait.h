// Bounded condition-variable waits. The deadline is kept on the steady clock; each slice
// of waiting uses a wall-clock time-out, so a wall-clock jump moves one short slice only,
// and every waiting primitive underneath is one that thread checkers understand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

template <class Predicate>
bool WaitWithTimeout(std::condition_variable &cv, std::unique_lock<std::mutex> &lock,
                     std::chrono::milliseconds timeout, Predicate ready)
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
