// Graph helpers shared by everything that builds a filter graph: FindPin picks a pin of a
// filter by direction and major type; GetGraphType and GetGraphTypeFromExtension classify
// a source (by the media types of its output pin, or by the file extension) into the
// TGraphType that decides which splitter and decoder a graph gets. TTimeFormat and
// TAAFRational describe positions and frame rates of the extraction graph.
// Callers initialise COM on their thread; the functions keep no state.
#pragma once

#include "com/Com.h"
#include "dshow/Interfaces.h"
#include "dshow/Uuids.h"

#include <QString>
#include <cstdint>

enum TGraphType : std::uint8_t {
    gtNone,
    gtMpeg,
    gtStockAvi,
    gtMjpeg,
    gtDV,
    gtMxf,
    gtMSMedia,
    gtMpeg4,
    gtWMV,
    gtQT,
    gtDirac,
    gtFlv,
    gtMkv,
    gtCustom,
};
static_assert(sizeof(TGraphType) == 1);

enum TTimeFormat : std::uint8_t { tfMediaTime, tfMicroSec, tfMilliSec, tfFrames };
static_assert(sizeof(TTimeFormat) == 1);

// A frame rate: numerator / denominator frames per second.
struct TAAFRational {
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
};
static_assert(sizeof(TAAFRational) == 8);

// Any major type, for FindPin.
inline constexpr GUID NIL_GUID{};

// The first pin of `Filter` with `Direction` that offers a type of major type `MajorType`
// (with NIL_GUID, the first pin of that direction); none when there is no such pin.
ComPtr<IPin> FindPin(IBaseFilter *Filter, _PinDirection Direction, const GUID &MajorType);

// Classifies a source's output pin by its stream or video types, first match in the pin's
// order. `MediaType` receives the matching type as the pin handed it out (free it with
// DeleteMediaType), or nullptr.
TGraphType GetGraphType(IPin *Pin, bool &WantIndex, PAMMediaType &MediaType);

// Classifies by the extension (with its dot, case-sensitive); writes only the subtype of
// `MediaType` and, for MPEG extensions, `WantIndex`.
TGraphType GetGraphTypeFromExtension(const QString &fileExt, bool UseIndexes, PAMMediaType MediaType, bool &WantIndex);
