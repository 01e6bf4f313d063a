// The reference clock a graph uses when no renderer offers one: the monotonic system
// clock in 100-ns units. Read from any thread.
#pragma once

#include "dshow/Interfaces.h"

class TSystemClock final : public TComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME *time) override;
};
