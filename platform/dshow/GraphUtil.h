// Small helpers over the public pin and filter interfaces, used by the graph manager.
#pragma once

#include "dshow/Interfaces.h"

#include <vector>

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter);
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter, PIN_DIRECTION direction);
ComPtr<IPin> PeerOf(IPin *pin);
ComPtr<IBaseFilter> FilterOf(IPin *pin);
// The (major type, subtype) pairs a pin proposes, flattened as the mapper wants them.
std::vector<GUID> TypePairsOf(IPin *pin);
