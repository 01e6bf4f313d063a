#include "keyframes/BCCritSec.h"

#include <algorithm>
#include <chrono>

void TBCCritSec::Lock()
{
    FSection.lock();
    Entered();
}

void TBCCritSec::UnLock()
{
    if (--FDepth == 0)
        FOwner.store(std::thread::id(), std::memory_order_relaxed);
    FSection.unlock();
}

HRESULT TBCCritSec::WaitForLock(unsigned TimeOut)
{
    // The deadline is on the steady clock; each timed attempt uses a short wall-clock
    // limit (what pthread_mutex_timedlock takes), so a clock jump moves one slice only.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(TimeOut);
    for (;;) {
        if (FSection.try_lock()) {
            Entered();
            return S_OK;
        }
        const auto now = steady_clock::now();
        if (now >= deadline)
            return S_FALSE;
        const auto slice = std::min<steady_clock::duration>(deadline - now, milliseconds(50));
        if (FSection.try_lock_until(system_clock::now() + duration_cast<system_clock::duration>(slice))) {
            Entered();
            return S_OK;
        }
    }
}

void TBCCritSec::Entered()
{
    if (FDepth++ == 0)
        FOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}
