// The audio renderer's reference clock: the monotonic system clock, slewed toward the
// time the sound device is heard at while one plays. It runs on the system clock when no
// audio arrives (menus, stills, fast play), never runs backwards, and never changes pace
// by more than a tenth. Read from any thread; corrected from the streaming thread.
#pragma once

#include "base/Mutex.h"
#include "dshow/Interfaces.h"

class TAudioClock {
public:
    REFERENCE_TIME Now() EXCLUDES(FLock);
    // What is heard at this moment belongs at clock time `heard`.
    void Heard(REFERENCE_TIME heard) EXCLUDES(FLock);
    // Forgets the pending correction (a seek or a stop broke the continuity).
    void Settle() EXCLUDES(FLock);

private:
    static REFERENCE_TIME SystemNow();
    REFERENCE_TIME NowLocked(REFERENCE_TIME system) REQUIRES(FLock);

    TMutex FLock;
    REFERENCE_TIME FOffset GUARDED_BY(FLock) = 0;
    REFERENCE_TIME FTarget GUARDED_BY(FLock) = 0;
    REFERENCE_TIME FLastSystem GUARDED_BY(FLock) = -1;
    REFERENCE_TIME FLastTime GUARDED_BY(FLock) = 0;
};
