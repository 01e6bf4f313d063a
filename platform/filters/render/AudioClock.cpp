#include "AudioClock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
// Larger differences are discontinuities (a seek, a new stream), not drift.
constexpr REFERENCE_TIME kLargestCorrection = 2000000; // 200 ms
}

REFERENCE_TIME TAudioClock::SystemNow()
{
    using namespace std::chrono;
    return duration_cast<duration<REFERENCE_TIME, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
}

REFERENCE_TIME TAudioClock::NowLocked(REFERENCE_TIME system)
{
    if (FLastSystem >= 0 && FOffset != FTarget) {
        const REFERENCE_TIME step = std::max<REFERENCE_TIME>(0, system - FLastSystem) / 10;
        FOffset = FOffset < FTarget ? std::min(FTarget, FOffset + step) : std::max(FTarget, FOffset - step);
    }
    FLastSystem = system;
    FLastTime = std::max(FLastTime, system + FOffset);
    return FLastTime;
}

REFERENCE_TIME TAudioClock::Now()
{
    TLockGuard lock(FLock);
    return NowLocked(SystemNow());
}

void TAudioClock::Heard(REFERENCE_TIME heard)
{
    TLockGuard lock(FLock);
    const REFERENCE_TIME system = SystemNow();
    const REFERENCE_TIME current = NowLocked(system);
    if (std::llabs(heard - current) > kLargestCorrection)
        return;
    FTarget = FOffset + (heard - current);
}

void TAudioClock::Settle()
{
    TLockGuard lock(FLock);
    FTarget = FOffset;
}
