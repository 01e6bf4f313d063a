// Stand-ins for the outside filters the system creates but never configures: the DScaler
// video decoder, the Microsoft MPEG-2 demultiplexer, and the GDCL (ASF), Flash video and
// LAV (MP4, Matroska) splitters. Each is the stock splitter or decoder under its own class
// identifier.
#pragma once

#include "filters/Splitter.h"
#include "outside/OutsideDecoder.h"

namespace outside {

class TPlainSplitter : public TSplitter {
public:
    explicit TPlainSplitter(const CLSID &clsid) : TSplitter(clsid) {}
};

class TPlainDecoder : public TOutsideDecoder {
public:
    explicit TPlainDecoder(const CLSID &clsid) : TOutsideDecoder(clsid) {}
};

} // namespace outside
