// The audio renderer's reference clock: the monotonic system clock, slewed toward the
// time the sound device is heard at while one plays. It runs on the system clock when no
// audio arrives (menus, stills, fast play), never runs backwards, and never changes pace
// by more than a tenth. Read from any thread; corrected from the streaming thread.
#pragma once

#include "dshow/Interfaces.h"

#include <mutex>

class TAudioClock {
public:
    REFERENCE_TIME Now();
    // What is heard at this moment belongs at clock time `heard`.
    void Heard(REFERENCE_TIME heard);
    // Forgets the pending correction (a seek or a stop broke the continuity).
    void Settle();

private:
    static REFERENCE_TIME SystemNow();
    REFERENCE_TIME NowLocked(REFERENCE_TIME system);

    std::mutex FLock;
    REFERENCE_TIME FOffset = 0, FTarget = 0;
    REFERENCE_TIME FLastSystem = -1, FLastTime = 0;
};
