#include "DvdState.h"

#include "com/ClassRegistry.h"

#include <array>
#include <cstring>
#include <mutex>

namespace dvd {

namespace {

constexpr std::array<char, 8> kTag{'P', 'V', 'R', 'D', 'V', 'D', 'S', 'T'};
constexpr std::uint32_t kVersion = 1;

template <class T>
void Put(std::vector<std::uint8_t> &out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

template <class T>
T Take(const std::uint8_t *&p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    p += sizeof(T);
    return static_cast<T>(v);
}

constexpr std::size_t kBodySize = 4 + 8 + 4 * 3 + 8 + 4 * 4;

} // namespace

TDvdState *TDvdState::From(IDvdState *state)
{
    ComPtr<IDvdStateData> data;
    if (!state || FAILED(state->QueryInterface(IID_PPV_ARGS(&data))))
        return nullptr;
    return static_cast<TDvdState *>(data.Get());
}

HRESULT TDvdState::GetDiscID(ULONGLONG *discId)
{
    if (!discId)
        return E_POINTER;
    *discId = FData.DiscId;
    return S_OK;
}

HRESULT TDvdState::GetParentalLevel(ULONG *level)
{
    if (!level)
        return E_POINTER;
    *level = FData.ParentalLevel;
    return S_OK;
}

HRESULT TDvdState::GetClassID(CLSID *classId)
{
    if (!classId)
        return E_POINTER;
    *classId = CLSID_DvdState;
    return S_OK;
}

HRESULT TDvdState::Save(IStream *stream, BOOL)
{
    if (!stream)
        return E_POINTER;
    std::vector<std::uint8_t> out(kTag.begin(), kTag.end());
    Put(out, kVersion);
    Put(out, FData.DiscId);
    Put(out, FData.Domain);
    Put(out, FData.Title);
    Put(out, FData.Chapter);
    Put(out, FData.Time);
    Put(out, FData.Audio);
    Put(out, FData.Subpicture);
    Put(out, FData.SubpictureShown);
    Put(out, FData.ParentalLevel);
    ULONG written = 0;
    const HRESULT hr = stream->Write(out.data(), static_cast<ULONG>(out.size()), &written);
    return FAILED(hr) ? hr : written == out.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT TDvdState::Load(IStream *stream)
{
    if (!stream)
        return E_POINTER;
    std::uint8_t buffer[kTag.size() + kBodySize];
    ULONG read = 0;
    if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read < kTag.size() + 4)
        return VFW_E_DVD_STATE_CORRUPT;
    if (std::memcmp(buffer, kTag.data(), kTag.size()) != 0)
        return VFW_E_DVD_STATE_CORRUPT;
    const std::uint8_t *p = buffer + kTag.size();
    if (Take<std::uint32_t>(p) != kVersion)
        return VFW_E_DVD_STATE_WRONG_VERSION;
    if (read < sizeof buffer)
        return VFW_E_DVD_STATE_CORRUPT;
    TDvdStateData data;
    data.DiscId = Take<std::uint64_t>(p);
    data.Domain = Take<std::int32_t>(p);
    data.Title = Take<std::int32_t>(p);
    data.Chapter = Take<std::int32_t>(p);
    data.Time = Take<std::int64_t>(p);
    data.Audio = Take<std::int32_t>(p);
    data.Subpicture = Take<std::int32_t>(p);
    data.SubpictureShown = Take<std::int32_t>(p);
    data.ParentalLevel = Take<std::uint32_t>(p);
    if (data.Domain < DVD_DOMAIN_FirstPlay || data.Domain > DVD_DOMAIN_Stop || data.Title < 0 || data.Chapter < 0 ||
        data.Time < 0)
        return VFW_E_DVD_STATE_CORRUPT;
    FData = data;
    return S_OK;
}

void RegisterDvdStateClass()
{
    static std::once_flag once;
    std::call_once(once, [] { com::RegisterComClass(CLSID_DvdState, com::ClassFactoryOf<TDvdState>()); });
}

} // namespace dvd
