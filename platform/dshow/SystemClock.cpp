#include "dshow/SystemClock.h"

#include <chrono>

HRESULT TSystemClock::GetTime(REFERENCE_TIME *time)
{
    if (!time)
        return E_POINTER;
    using namespace std::chrono;
    *time = duration_cast<duration<REFERENCE_TIME, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
    return S_OK;
}
