#include "graph/mpgConfig.h"

#include "graph/DScalerConfig.h"
#include "graph/ElecardConfig.h"
#include "graph/FFDShowConfig.h"
#include "graph/FilterPresence.h"
#include "graph/IndexReader.h"
#include "graph/KorvelConfig.h"
#include "graph/MoonlightConfig.h"

#include "base/Trace.h"

#include <QString>
#include <algorithm>
#include <vector>

TErrorCallback Callback = nullptr;

void ErrorCallback(const char16_t *Error) {
    if (Callback) Callback(Error);
}

namespace IndexReaderList {

namespace {

// Frees the readers still listed when the library goes away.
struct TList {
    std::vector<TIndexReader *> Readers;
    ~TList() { FreeAll(); }
};

TList &List() {
    static TList list;
    return list;
}

} // namespace

void Add(TIndexReader *reader) { List().Readers.push_back(reader); }

bool Remove(TIndexReader *reader) {
    std::vector<TIndexReader *> &readers = List().Readers;
    const auto found = std::find(readers.begin(), readers.end(), reader);
    if (found == readers.end()) return false;
    readers.erase(found);
    return true;
}

bool Contains(const TIndexReader *reader) {
    const std::vector<TIndexReader *> &readers = List().Readers;
    return std::find(readers.begin(), readers.end(), reader) != readers.end();
}

int Count() { return static_cast<int>(List().Readers.size()); }

void FreeAll() {
    std::vector<TIndexReader *> &readers = List().Readers;
    while (!readers.empty()) {
        TIndexReader *last = readers.back();
        readers.pop_back();
        try {
            delete last;
        } catch (...) {
            // A reader that fails while closing is gone all the same.
            PVR_TRACE(Graph, "an index reader failed while closing: %s", TraceExceptionText().c_str());
        }
    }
}

} // namespace IndexReaderList

namespace {

QString Text(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

} // namespace

extern "C" {

std::int32_t _SetupDemux(TFilterSet FilterSet, IBaseFilter *Demux, std::int32_t UsePTS) {
    switch (FilterSet) {
    case TFilterSet::Moonlight: return MoonlightConfig::ClearSeekOnFilter(Demux);
    case TFilterSet::Elecard: return ElecardConfig::SetUpElecardDeMuxer(Demux, UsePTS != 0);
    case TFilterSet::DScaler: return DScalerConfig::SetupDemux(Demux);
    case TFilterSet::FFDShow:
    case TFilterSet::Korvel: return KorvelConfig::SetupDemux(Demux);
    default: return 0;
    }
}

std::int32_t _SetIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, const char16_t *Filename,
                             TIndexReader **IndexReader) {
    if (!IndexReader) return 0;
    switch (FilterSet) {
    case TFilterSet::Moonlight: return MoonlightConfig::SetIndexReader(DeMux, Text(Filename), *IndexReader);
    case TFilterSet::Elecard: return ElecardConfig::SetIndexReader(DeMux, Text(Filename), *IndexReader);
    case TFilterSet::FFDShow: *IndexReader = nullptr; return 0;
    case TFilterSet::Korvel: return KorvelConfig::SetIndexReader(DeMux);
    default: return 0;
    }
}

std::int32_t _ReleaseIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, TIndexReader **IndexReader) {
    if (!IndexReader) return 0;
    switch (FilterSet) {
    case TFilterSet::Moonlight: return MoonlightConfig::ReleaseIndexReader(DeMux, *IndexReader);
    case TFilterSet::Elecard: return ElecardConfig::ReleaseIndexReader(DeMux, *IndexReader);
    case TFilterSet::FFDShow: return 1;
    case TFilterSet::Korvel: return KorvelConfig::ReleaseIndexReader(DeMux);
    default: return 0;
    }
}

std::int32_t _SetupDecoder(TFilterSet FilterSet, IBaseFilter *Decoder) {
    switch (FilterSet) {
    case TFilterSet::Moonlight:
        MoonlightConfig::SetQuality(Decoder, mqQuality);
        MoonlightConfig::SetInterlace(Decoder);
        return MoonlightConfig::SetVideoInfo(Decoder);
    case TFilterSet::Elecard:
        ElecardConfig::SetInterlace(Decoder);
        ElecardConfig::SetHardwareAcceleration(Decoder, true);
        return ElecardConfig::SetVideoInfo(Decoder);
    case TFilterSet::FFDShow:
    case TFilterSet::Korvel: return FFDShowConfig::SetupDecoder(Decoder);
    default: return 0;
    }
}

std::int32_t _SetResolution(TFilterSet FilterSet, std::int32_t Half, IBaseFilter *Decoder) {
    switch (FilterSet) {
    case TFilterSet::Moonlight: return MoonlightConfig::SetResolution(Decoder, Half != 0);
    case TFilterSet::Elecard: return ElecardConfig::SetResolution(Decoder, Half != 0);
    default: return 0;
    }
}

std::int32_t _CheckFiltersPresent(TFilterSets *filterSetsIndex, TFilterSets *filterSetsNoIndex) {
    if (!filterSetsIndex || !filterSetsNoIndex) return 0;
    *filterSetsIndex = InstalledFilterSets(true);
    *filterSetsNoIndex = InstalledFilterSets(false);
    return 1;
}

} // extern "C"
