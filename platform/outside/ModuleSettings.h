// The settings store behind the Elecard stand-ins' IModuleConfig: each value is checked
// and takes effect as soon as it is written. Switches are VT_BOOL, numbers VT_UI4 (VT_I4
// is accepted on writing). Every read and write is journalled in order, so a settings
// dialog (or a test) can see what a client asked and in which order.
#pragma once

#include "base/Mutex.h"
#include "com/Guid.h"
#include "com/Variant.h"

#include <functional>
#include <map>
#include <vector>

namespace outside {

struct TModuleAccess {
    bool Write = false;
    GUID Parameter;
    ULONG Value = 0; // switches: 1 or 0
    friend bool operator==(const TModuleAccess &, const TModuleAccess &) = default;
};

class TModuleSettings {
public:
    // S_OK when `value` may replace `applied`, else the refusal's result.
    using TCheck = std::function<HRESULT(ULONG value, ULONG applied)>;

    void DefineSwitch(const GUID &parameter, bool initial);
    void DefineNumber(const GUID &parameter, ULONG initial, TCheck check);

    HRESULT GetValue(const GUID *parameter, VARIANT *value);
    HRESULT SetValue(const GUID *parameter, const VARIANT *value);

    ULONG Value(const GUID &parameter);
    std::vector<TModuleAccess> Journal();

private:
    struct TParameter {
        VARTYPE Type = VT_UI4;
        ULONG Applied = 0;
        TCheck Check;
    };

    TMutex FLock;
    std::map<GUID, TParameter> FParameters GUARDED_BY(FLock);
    std::vector<TModuleAccess> FJournal GUARDED_BY(FLock);
};

} // namespace outside
