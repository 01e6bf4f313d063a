// Types of the decoder and splitter configuration that other units share, and the
// configuration library's entry points. The entry points dispatch on the codec set to the
// family units (MoonlightConfig, ElecardConfig, DScalerConfig, FFDShowConfig, KorvelConfig);
// they are built into programs that call them directly and into the run-time library
// "mpgconf.dll" (see mpgConfInt.h), which exports them under these names.
//
// Called from one thread at a time (the key-frame worker, or the player's GUI thread);
// nothing here takes a lock. Failures raise (vcl::Exception, assertions); the front unit
// turns them into false results.
#pragma once

#include <cstdint>
#include <initializer_list>

class IBaseFilter;
class TIndexReader;

// Picture type of a frame in a frame index.
enum TFrameType { ftI, ftB, ftP };

// Direction of a frame-index search; the reader tests only the sign.
enum TDirection { drReverse = -1, drForward = 1 };

// The codec set: the family of filters a graph is built from.
enum class TFilterSet : std::uint8_t {
    Default, Moonlight, Elecard, DScaler, FFDShow, Korvel, Dirac, Illiminable, Custom, Test
};

// A set of codec sets in 16 bits, bit n standing for ordinal n.
class TFilterSets {
public:
    constexpr TFilterSets() = default;
    constexpr TFilterSets(std::initializer_list<TFilterSet> sets) {
        for (TFilterSet s : sets) Include(s);
    }
    static constexpr TFilterSets FromBits(std::uint16_t bits) {
        TFilterSets result;
        result.FBits = bits;
        return result;
    }
    constexpr std::uint16_t Bits() const { return FBits; }
    constexpr bool Contains(TFilterSet s) const { return FBits & Bit(s); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(TFilterSet s) { FBits = static_cast<std::uint16_t>(FBits | Bit(s)); }
    constexpr void Exclude(TFilterSet s) { FBits = static_cast<std::uint16_t>(FBits & ~Bit(s)); }
    friend constexpr bool operator==(TFilterSets, TFilterSets) = default;

private:
    static constexpr std::uint16_t Bit(TFilterSet s) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(s)); }
    std::uint16_t FBits = 0;
};
static_assert(sizeof(TFilterSets) == 2, "a set of codec sets is passed as a 16-bit value");

// The error hook: receives the reason a decoder gave for refusing a setting.
using TErrorCallback = void (*)(const char16_t *Error);
extern TErrorCallback Callback;
// Calls Callback(Error) when a hook is installed.
void ErrorCallback(const char16_t *Error);

// The frame-index readers handed out by SetIndexReader and not yet released; each is owned
// by the list until ReleaseIndexReader frees it.
namespace IndexReaderList {
void Add(TIndexReader *reader);
// False when the reader was not listed.
bool Remove(TIndexReader *reader);
bool Contains(const TIndexReader *reader);
int Count();
// Frees every listed reader, last first; a reader that raises while freed is dropped.
void FreeAll();
} // namespace IndexReaderList

// The entry points. Boolean arguments are 0 or 1; callers test the low byte of results.
extern "C" {
std::int32_t _SetupDemux(TFilterSet FilterSet, IBaseFilter *Demux, std::int32_t UsePTS);
std::int32_t _SetIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, const char16_t *Filename,
                             TIndexReader **IndexReader);
std::int32_t _ReleaseIndexReader(TFilterSet FilterSet, IBaseFilter *DeMux, TIndexReader **IndexReader);
std::int32_t _SetupDecoder(TFilterSet FilterSet, IBaseFilter *Decoder);
std::int32_t _SetResolution(TFilterSet FilterSet, std::int32_t Half, IBaseFilter *Decoder);
// Fills both sets from the filters installed in this process: filterSetsIndex with the codec
// sets that can work with a frame index, filterSetsNoIndex with those usable at all. 1.
std::int32_t _CheckFiltersPresent(TFilterSets *filterSetsIndex, TFilterSets *filterSetsNoIndex);
}
