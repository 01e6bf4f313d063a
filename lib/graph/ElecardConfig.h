// Configuration of the Elecard MPEG demultiplexer and MPEG-2 video decoder through
// IModuleConfig: each value takes effect as it is written. Also attaches frame-index
// readers to the demultiplexer.
#pragma once

#include <QString>

class IBaseFilter;
class TIndexReader;

namespace ElecardConfig {

bool SetResolution(IBaseFilter *Decoder, bool Half);
bool SetInterlace(IBaseFilter *Decoder);
bool SetVideoInfo(IBaseFilter *Decoder);
bool SetHardwareAcceleration(IBaseFilter *Decoder, bool Accelerated);
// Sets the demultiplexer's navigation switches for seeking by index (UsePTS false) or by
// time stamps; each switch is read first and written only when it differs. A refused
// write raises an assertion failure.
bool SetUpElecardDeMuxer(IBaseFilter *Demux, bool UsePTS);

// See IndexAttachment.h; the demultiplexer must be a CLSID_IEMPGDMX.
bool SetIndexReader(IBaseFilter *DeMux, const QString &Filename, TIndexReader *&IndexReader);
bool ReleaseIndexReader(IBaseFilter *DeMux, TIndexReader *&IndexReader);

} // namespace ElecardConfig
