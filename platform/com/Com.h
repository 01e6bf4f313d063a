// One include for the COM layer's core: types, results, GUIDs, IUnknown, ComPtr.
#pragma once

#include "com/ComPtr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"
#include "com/WinTypes.h"
