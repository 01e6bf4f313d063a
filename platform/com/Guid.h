// GUIDs name COM classes, interfaces, media types and filter categories. The record has
// the Windows layout (32-bit, two 16-bit, eight bytes) so it can be copied byte for byte
// into 16-byte fields of stored records. Text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// with upper-case digits; parsing accepts either case and nothing else.
#pragma once

#include "com/HResult.h"
#include "com/WinTypes.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID &a, const GUID &b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
    // Orders field by field, which is the byte order of the text form.
    friend constexpr bool operator<(const GUID &a, const GUID &b) {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return a.Data4[i] < b.Data4[i];
        return false;
    }
};
static_assert(sizeof(GUID) == 16 && offsetof(GUID, Data4) == 8, "GUID must keep the Windows layout");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID &;
using REFIID = const GUID &;
using REFCLSID = const GUID &;

inline constexpr GUID GUID_NULL{};

namespace com_detail {

constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads `count` hex digits at `pos`; -1 when any is not a digit.
constexpr long long HexField(std::u16string_view text, std::size_t pos, int count) {
    long long value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + static_cast<std::size_t>(i)];
        const int d = c < 128 ? HexDigit(static_cast<char>(c)) : -1;
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

} // namespace com_detail

// Parses the 38-character braced form; nullopt for anything else.
constexpr std::optional<GUID> ParseGUID(std::u16string_view text) {
    using com_detail::HexField;
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-')
        return std::nullopt;
    GUID g;
    const long long d1 = HexField(text, 1, 8), d2 = HexField(text, 10, 4), d3 = HexField(text, 15, 4);
    if (d1 < 0 || d2 < 0 || d3 < 0) return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(d1);
    g.Data2 = static_cast<std::uint16_t>(d2);
    g.Data3 = static_cast<std::uint16_t>(d3);
    constexpr std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        const long long b = HexField(text, bytePos[i], 2);
        if (b < 0) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(b);
    }
    return g;
}

namespace com_detail {
// Compile-time spelling of a GUID constant; a malformed literal fails to compile.
struct GuidLiteral {
    char16_t text[39] = {};
    consteval GuidLiteral(const char (&s)[39]) {
        for (int i = 0; i < 39; ++i) text[i] = static_cast<char16_t>(s[i]);
    }
};
consteval GUID GuidFromLiteral(GuidLiteral lit) {
    const std::optional<GUID> g = ParseGUID(std::u16string_view(lit.text, 38));
    if (!g) throw "malformed GUID literal";
    return *g;
}
} // namespace com_detail

// Named constants: PVR_DEFINE_GUID(CLSID_Foo, "{...}") at namespace scope.
#define PVR_DEFINE_GUID(name, text) inline constexpr GUID name = ::com_detail::GuidFromLiteral(text)
// The same as an expression, e.g. for a static member.
#define PVR_GUID(text) (::com_detail::GuidFromLiteral(text))

// Upper-case braced text.
QString GUIDToString(const GUID &guid);
// False (and `guid` untouched) when the text is not a braced GUID.
bool TryStringToGUID(const QString &text, GUID &guid);
std::optional<GUID> StringToGUID(const QString &text);

// The COM spellings of the same: CO_E_CLASSSTRING / E_INVALIDARG on bad text or a null
// pointer; StringFromGUID2 writes 39 characters with the terminator and returns that
// count, 0 when the buffer is too small.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID *clsid);
int StringFromGUID2(const GUID &guid, LPOLESTR buffer, int capacity);

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID &g) const noexcept;
};
