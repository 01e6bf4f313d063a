// A saved navigator position (IDvdState), persisted through IPersistStream so bookmarks
// can store it with OleSaveToStream. The stream holds a tag, a version and the fields
// below, little-endian; a truncated or foreign stream is refused on loading.
#pragma once

#include "com/Persist.h"
#include "dshow/DvdInterfaces.h"

#include <cstdint>

namespace dvd {

struct TDvdStateData {
    std::uint64_t DiscId = 0;
    std::int32_t Domain = DVD_DOMAIN_Stop;
    std::int32_t Title = 0, Chapter = 0;
    std::int64_t Time = 0; // 90 kHz, in the title
    std::int32_t Audio = -1, Subpicture = -1; // chosen streams, -1: the disc's choice
    std::int32_t SubpictureShown = -1;        // -1: the disc's choice
    std::uint32_t ParentalLevel = 8;
};

// What the navigator reads back from a state of its own class.
class IDvdStateData : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdStateData, IUnknown, "{D3E4B0A2-5C1F-4E8B-A7D6-3F90C2E1B845}")
    virtual TDvdStateData Data() = 0;
};

class TDvdState final : public TComObject<IDvdState, IPersistStream, IDvdStateData> {
public:
    TDvdState() = default;
    explicit TDvdState(const TDvdStateData &data) : FData(data) {}

    // The data of a state made by this class, or nullptr.
    static TDvdState *From(IDvdState *state);

    HRESULT GetDiscID(ULONGLONG *discId) override;
    HRESULT GetParentalLevel(ULONG *level) override;
    HRESULT GetClassID(CLSID *classId) override;
    HRESULT Load(IStream *stream) override;
    HRESULT Save(IStream *stream, BOOL clearDirty) override;
    TDvdStateData Data() override { return FData; }

private:
    TDvdStateData FData;
};

// Makes the class known to OleLoadFromStream (idempotent).
void RegisterDvdStateClass();

} // namespace dvd
