// The settings store behind the Moonlight stand-ins' IMoonlightConfig: each filter names
// its parameters with their defaults and a check; SetValue collects values, and
// ValidateAndApply checks all collected values and applies them together, or none of them
// with the first refusal's reason. Called from the graph-building thread; the streaming
// side reads applied values through Value().
#pragma once

#include "base/Mutex.h"
#include "com/Guid.h"
#include "com/Variant.h"

#include <QString>
#include <functional>
#include <map>

namespace outside {

class TMoonlightSettings {
public:
    // Empty text: `value` may replace `applied`; otherwise the reason for refusing it.
    using TCheck = std::function<QString(ULONG value, ULONG applied)>;

    // `word` parameters carry their value in the VARIANT's 16-bit field whatever its type;
    // the others need VT_UI4 or VT_I4.
    void Define(const GUID &parameter, ULONG initial, TCheck check, bool word = false);

    HRESULT GetValue(const GUID *parameter, VARIANT *value);
    HRESULT SetValue(const GUID *parameter, const VARIANT *value);
    HRESULT ValidateAndApply(VARIANT *reason);

    ULONG Value(const GUID &parameter);

private:
    struct TParameter {
        ULONG Applied = 0;
        TCheck Check;
        bool Word = false;
    };

    TMutex FLock;
    std::map<GUID, TParameter> FParameters GUARDED_BY(FLock);
    std::map<GUID, ULONG> FPending GUARDED_BY(FLock);
};

} // namespace outside
