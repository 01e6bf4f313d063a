// The decoder chooser: for a source's media type and the codec set a caller picked,
// creates the splitter ("demux") and video decoder a graph needs, configures them through
// the configuration library (mpgConfInt.h, SplitInterface.h), and reports what kind of frame
// index the splitter will use. Called on the thread that builds the graph; creation never
// raises. Notes on what went wrong are appended to a Debug text.
#pragma once

#include "com/ComPtr.h"
#include "dshow/Interfaces.h"
#include "graph/mpgConfig.h"

#include <QString>
#include <cstdint>

enum TIxReaderType : std::int32_t { irNone, irInternal, irExternal };

// The decoder families installed in this process: usable with a frame index, and usable at
// all. Both start empty; the player fills them (CheckFiltersPresent), the bench never does.
extern TFilterSets filterSetsIndex;
extern TFilterSets filterSetsNoIndex;

// The filter of class aGUID, or null. aName is the label notes use.
ComPtr<IBaseFilter> CreateFilter(const GUID &aGUID, const QString &aName);
// The same, appending " <label> not created" or " Exception while creating <label>".
ComPtr<IBaseFilter> CreateFilter(const GUID &aGUID, const QString &aName, QString &Debug);

// Demux and VideoDec are in-out: a splitter the caller already has is kept, and only the
// decoder is created. True when a usable pair (or, for some sources, a decoder alone, or
// nothing because the graph connects on its own) was made. Filters created stay in Demux
// and VideoDec for the caller to release, also on a false result.
bool AddVideoDecoderFilters(const GUID &MajorType, const GUID &SubType, bool HalfResolution,
                            ComPtr<IBaseFilter> &Demux, ComPtr<IBaseFilter> &VideoDec, TIxReaderType &IxReader,
                            std::uint8_t VideoCache, std::uint8_t AudioCache, TFilterSet MpegCodecSet);
bool AddVideoDecoderFilters(const GUID &MajorType, const GUID &SubType, bool HalfResolution,
                            ComPtr<IBaseFilter> &Demux, ComPtr<IBaseFilter> &VideoDec, TIxReaderType &IxReader,
                            std::uint8_t VideoCache, std::uint8_t AudioCache, TFilterSet MpegCodecSet,
                            QString &Debug);
