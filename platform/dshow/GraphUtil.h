// Small helpers over the public pin and filter interfaces, used by the graph manager.
#pragma once

#include "dshow/Interfaces.h"

#include <QString>
#include <vector>

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter);
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter, PIN_DIRECTION direction);
ComPtr<IPin> PeerOf(IPin *pin);
ComPtr<IBaseFilter> FilterOf(IPin *pin);
// The (major type, subtype) pairs a pin proposes, flattened as the mapper wants them.
std::vector<GUID> TypePairsOf(IPin *pin);
// Names for trace lines: the filter's name in the graph, and "filter: pin" for a pin.
QString NameOf(IBaseFilter *filter);
QString NameOf(IPin *pin);
