// The renderers programs play through: the Video Renderer, the Video Mixing Renderers 7
// and 9, and the audio renderer (class identifiers in dshow/Uuids.h). They register
// themselves in the filter registry, the audio renderer also in the audio renderer
// category, when this library is linked.
#pragma once

#include "dshow/Uuids.h"

// Registers the renderers (idempotent; also done when the library loads).
void RegisterRenderers();
