// Configuration of the Moonlight MPEG-2 demultiplexer and video decoder through
// IMoonlightConfig: values are written, then applied together; a refusal's reason goes to
// the error hook. Also attaches frame-index readers to the demultiplexer.
#pragma once

#include <QString>

class IBaseFilter;
class TIndexReader;

// The decoder's decoding quality; the number written is the mask of decoded picture types.
enum TMpQuality { mqQuality, mqIFrame, mqIPFrames, mqIPBFrames };
// How the demultiplexer seeks.
enum TSeekMethod { smImpossible, smBitRate, smPTS, smIndex };

namespace MoonlightConfig {

bool SetResolution(IBaseFilter *Decoder, bool Half);
bool SetInterlace(IBaseFilter *Decoder);
bool SetVideoInfo(IBaseFilter *Decoder);
bool SetQuality(IBaseFilter *Decoder, TMpQuality Quality);
// Turns off seeking through the filter. A demultiplexer too old to know the setting
// (E_INVALIDARG) counts as set up.
bool ClearSeekOnFilter(IBaseFilter *Filter);

// See IndexAttachment.h; the demultiplexer must be a CLSID_MPEG2Dmx.
bool SetIndexReader(IBaseFilter *DeMux, const QString &Filename, TIndexReader *&IndexReader);
bool ReleaseIndexReader(IBaseFilter *DeMux, TIndexReader *&IndexReader);

} // namespace MoonlightConfig
