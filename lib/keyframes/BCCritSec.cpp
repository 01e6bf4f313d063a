#include "keyframes/BCCritSec.h"

#include <chrono>
#include <thread>

HRESULT TBCCritSec::WaitForLock(unsigned TimeOut)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut);
    for (;;) {
        if (FSection.try_lock())
            return S_OK;
        if (std::chrono::steady_clock::now() >= deadline)
            return S_FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
