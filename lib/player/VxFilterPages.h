// Opens a filter's own property pages in the property frame, titled with the filter's
// name in the graph. Kept apart from the player's unit because the frame's page class and
// the player's page choice share a name.
#pragma once

#include "dshow/Interfaces.h"

// S_OK after the frame closed; E_NOINTERFACE for a filter that names no pages; the
// frame's failure otherwise.
HRESULT OpenFilterPropertyPages(OAHWND Owner, IBaseFilter *Filter);
