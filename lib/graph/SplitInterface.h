// Direct configuration of the Korvel MPEG-2 and AVI splitters, used by the decoder chooser
// when it creates them: read-ahead queue sizes and, for the MPEG-2 splitter, how it indexes
// the file. A splitter that lacks the interface is left as it is.
#pragma once

#include <QString>
#include <cstdint>

class IBaseFilter;

// How the Korvel MPEG-2 splitter finds positions in the file.
enum TIndexMode { imIndexOnConnect, imIndexFile, imUseBitRate, imNoSeeking, imBuiltIn };

// False without a filter; true for a filter without IAviSplitter; otherwise whether the
// splitter took the sizes.
bool ConfigAVISplitter(IBaseFilter *Demux, std::uint8_t VideoCache, std::uint8_t AudioCache);
// False without a filter; true for a filter without IMpegSplitter; otherwise whether it took
// the sizes and the index mode. Non-empty index name and extension are passed on too.
bool ConfigMP2Splitter(IBaseFilter *Demux, std::uint8_t VideoCache, std::uint8_t AudioCache, TIndexMode IndexMode,
                       const QString &IndexName, const QString &IndexExt);
