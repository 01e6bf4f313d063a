// Stand-ins for the outside filters the system creates but never configures: the DScaler
// video decoder, the Microsoft MPEG-2 demultiplexer, and the GDCL (ASF), Flash video and
// LAV (MP4, Matroska) splitters. Each is known only by its class identifier.
#pragma once

#include "dshow/BaseFilter.h"

namespace outside {

class TPlainOutsideFilter : public TBaseFilter {
public:
    explicit TPlainOutsideFilter(const CLSID &clsid) : TBaseFilter(clsid) {}
};

} // namespace outside
