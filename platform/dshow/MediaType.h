// Media types and their format blocks: the record pins agree on when they connect.
// AM_MEDIA_TYPE is the plain record the interfaces pass around (its format block is
// allocated with AllocMediaMemory); TMediaType is the owning value type the engine keeps.
#pragma once

#include "com/Com.h"
#include "dshow/Uuids.h"

#include <cstddef>
#include <vector>

using REFERENCE_TIME = std::int64_t;
using LPCWSTR = const char16_t *;
using WCHAR = char16_t;
using LPWSTR = char16_t *;

struct RECT {
    LONG left = 0, top = 0, right = 0, bottom = 0;
};

struct POINT {
    LONG x = 0, y = 0;
};

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown *pUnk;
    ULONG cbFormat;
    BYTE *pbFormat;
};
using PAMMediaType = AM_MEDIA_TYPE *;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};

struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    DWORD dwControlFlags;
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
};

#pragma pack(push, 2)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)

// Consumers locate the bitmap header by these offsets; they must never move.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48 && sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72 && sizeof(VIDEOINFOHEADER2) == 112);
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr WORD WAVE_FORMAT_PCM = 1;

// Memory for media types and their format blocks handed across interfaces.
void *AllocMediaMemory(std::size_t size);
void FreeMediaMemory(void *memory);

// Frees the format block (and releases pUnk), leaving the record itself.
void FreeMediaType(AM_MEDIA_TYPE &type);
// Frees a record made by CreateMediaType or handed out by an enumerator.
void DeleteMediaType(AM_MEDIA_TYPE *type);
// Deep copy into `target`, which must not own a format block; E_OUTOFMEMORY on failure.
HRESULT CopyMediaType(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source);
// A new record (deep copy of `source`), or nullptr.
AM_MEDIA_TYPE *CreateMediaType(const AM_MEDIA_TYPE *source);

// Owning media type value: copyable, keeps its own format block.
class TMediaType {
public:
    TMediaType() = default;
    TMediaType(const GUID &major, const GUID &sub, const GUID &format = FORMAT_None);
    explicit TMediaType(const AM_MEDIA_TYPE &type);

    GUID majortype = GUID_NULL;
    GUID subtype = GUID_NULL;
    GUID formattype = FORMAT_None;
    bool fixedSizeSamples = true;
    bool temporalCompression = false;
    ULONG sampleSize = 0;

    const std::vector<BYTE> &Format() const { return FFormat; }
    void SetFormat(const void *data, std::size_t size);
    template <class T>
    T *FormatAs() { return FFormat.size() >= sizeof(T) ? reinterpret_cast<T *>(FFormat.data()) : nullptr; }
    template <class T>
    const T *FormatAs() const { return FFormat.size() >= sizeof(T) ? reinterpret_cast<const T *>(FFormat.data()) : nullptr; }

    // The bitmap header of a video type (VIDEOINFOHEADER or VIDEOINFOHEADER2), or nullptr.
    const BITMAPINFOHEADER *BitmapHeader() const;

    // A record that refers to this object's format block (valid while this lives).
    AM_MEDIA_TYPE View() const;
    // A record with its own copy of the format block, freed by the receiver.
    HRESULT CopyTo(AM_MEDIA_TYPE *target) const;
    AM_MEDIA_TYPE *Create() const;

    // Partial match: GUID_NULL fields of `pattern` match anything.
    bool MatchesPartial(const TMediaType &pattern) const;
    friend bool operator==(const TMediaType &a, const TMediaType &b);

private:
    std::vector<BYTE> FFormat;
};
