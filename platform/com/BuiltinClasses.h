// The classes every process has from the start (system device enumerator, filter
// mapper); the class table adds them when it is first used.
#pragma once

#include "com/ClassRegistry.h"

namespace com_detail {
void AddBuiltinClasses(const std::function<void(REFCLSID, com::TClassFactory)> &add);
}
