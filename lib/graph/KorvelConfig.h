// Configuration of the Korvel splitters when a codec set uses them as its demultiplexer
// (families DScaler, FFDShow and Korvel): fixed queue sizes, and the MPEG-2 splitter's own
// index in place of an outside frame-index reader.
#pragma once

class IBaseFilter;

namespace KorvelConfig {

// Video and audio queues of 12 samples, through IMpegSplitter or else IAviSplitter; false
// for a filter with neither.
bool SetupDemux(IBaseFilter *Demux);
// The MPEG-2 splitter indexes the file when it connects; false without IMpegSplitter.
bool SetIndexReader(IBaseFilter *Demux);
// The MPEG-2 splitter goes back to seeking by bit rate; false without IMpegSplitter.
bool ReleaseIndexReader(IBaseFilter *Demux);

} // namespace KorvelConfig
