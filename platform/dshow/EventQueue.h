// The graph's event queue: EC_... codes with two parameters, waited for with a time-out,
// and an optional notify window that receives one posted message per queued event.
// Filled from streaming threads, drained on the application's thread.
#pragma once

#include "base/Mutex.h"
#include "dshow/Interfaces.h"

#include <deque>

class TEventQueue {
public:
    void Push(LONG code, LONG_PTR param1, LONG_PTR param2);
    // E_ABORT when nothing arrives within `milliseconds` (negative: wait without limit).
    HRESULT Pop(LONG *code, LONG_PTR *param1, LONG_PTR *param2, LONG milliseconds);
    // Waits for a completion or abort event without taking it from the queue.
    HRESULT WaitForCompletion(LONG milliseconds, LONG *code);
    void ResetCompletion();
    void SetWindow(OAHWND window, LONG message, LONG_PTR instanceData);
    void SetFlags(LONG flags);
    LONG Flags();

private:
    struct TEvent {
        LONG Code;
        LONG_PTR Param1, Param2;
    };
    TMutex FLock;
    TCondition FArrived;
    std::deque<TEvent> FEvents GUARDED_BY(FLock);
    LONG FFinalCode GUARDED_BY(FLock) = 0; // EC_COMPLETE, EC_USERABORT or EC_ERRORABORT once seen
    OAHWND FWindow GUARDED_BY(FLock) = nullptr;
    LONG FMessage GUARDED_BY(FLock) = 0;
    LONG_PTR FInstance GUARDED_BY(FLock) = 0;
    LONG FFlags GUARDED_BY(FLock) = 0;
};
