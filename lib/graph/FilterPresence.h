// Which codec sets the filters installed in this process make usable, read from the class
// registry: a family counts when the filters its graphs are built from can be created.
#pragma once

#include "graph/mpgConfig.h"

// WithIndex: the codec sets that can also seek through a frame index (an outside index
// reader, or the Korvel MPEG-2 splitter's own index).
TFilterSets InstalledFilterSets(bool WithIndex);
