// A pin or filter that refuses a media type says why in the trace: which filter, which
// type (major type, subtype and format block) and the reason, so a graph that cannot be
// built can be read from PVR_TRACE=graph,<family>.
#pragma once

#include "base/Trace.h"
#include "dshow/MediaType.h"

#include <string>

// "video {subtype} in {format block}" and the like, for trace lines.
std::string MediaTypeText(const TMediaType &type);

// Returns VFW_E_TYPE_NOT_ACCEPTED after a trace line "<filter> refuses <type>: <reason>".
HRESULT RefuseType(TTraceCategory category, const char *filter, const TMediaType &type, const char *reason);
