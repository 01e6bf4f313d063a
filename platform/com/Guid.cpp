#include "com/Guid.h"
#include "com/HResult.h"

#include <cstring>

QString GUIDToString(const GUID &g) {
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                             g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                             g.Data4[5], g.Data4[6], g.Data4[7]);
}

bool TryStringToGUID(const QString &text, GUID &guid) {
    const std::optional<GUID> g = StringToGUID(text);
    if (!g) return false;
    guid = *g;
    return true;
}

std::optional<GUID> StringToGUID(const QString &text) {
    return ParseGUID(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID *clsid) {
    if (!text || !clsid) return E_INVALIDARG;
    const std::optional<GUID> g = ParseGUID(std::u16string_view(text));
    if (!g) return CO_E_CLASSSTRING;
    *clsid = *g;
    return S_OK;
}

int StringFromGUID2(const GUID &guid, LPOLESTR buffer, int capacity) {
    if (!buffer || capacity < 39) return 0;
    const QString text = GUIDToString(guid);
    std::memcpy(buffer, text.utf16(), 38 * sizeof(OLECHAR));
    buffer[38] = 0;
    return 39;
}

std::size_t std::hash<GUID>::operator()(const GUID &g) const noexcept {
    std::uint64_t lo = 0, hi = 0;
    std::memcpy(&lo, &g, 8);
    std::memcpy(&hi, g.Data4, 8);
    // 64-bit mix of both halves (splitmix finaliser) so near-identical GUIDs spread out.
    std::uint64_t h = lo ^ (hi * 0x9E3779B97F4A7C15ull);
    h ^= h >> 30; h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27; h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h);
}
