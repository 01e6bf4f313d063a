// Attaching a frame-index reader to a demultiplexer that seeks by index, and releasing it:
// the steps the Moonlight and Elecard families share. They differ in the demultiplexer's
// class and in whether its seek method is set through ISeekProps as well.
#pragma once

#include "com/Guid.h"

#include <QString>

class IBaseFilter;
class TIndexReader;

namespace config_detail {

struct TIndexFamily {
    CLSID DemuxClass;
    bool UsesSeekProps; // the Moonlight demultiplexer
    const char *Unit;   // named by a failed assertion
};

bool AttachIndexReader(const TIndexFamily &family, IBaseFilter *DeMux, const QString &Filename,
                       TIndexReader *&IndexReader);
bool ReleaseIndexReader(const TIndexFamily &family, IBaseFilter *DeMux, TIndexReader *&IndexReader);

} // namespace config_detail
