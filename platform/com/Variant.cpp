#include "com/Variant.h"
#include "com/Memory.h"
#include "com/Unknown.h"

#include <cstring>
#include <limits>

namespace {

// The byte count sits in the 4 bytes before the first character.
std::uint32_t *Prefix(BSTR text) { return reinterpret_cast<std::uint32_t *>(text) - 1; }

bool KnownType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE:
    case VT_BSTR: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

} // namespace

void VariantInit(VARIANT *v) {
    if (!v) return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT *v) {
    if (!v) return E_INVALIDARG;
    if (!KnownType(v->vt)) return DISP_E_BADVARTYPE;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT *dest, const VARIANT *src) {
    if (!dest || !src) return E_INVALIDARG;
    if (!KnownType(src->vt)) return DISP_E_BADVARTYPE;
    if (dest == src) return S_OK;
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    std::memcpy(dest, src, sizeof *dest);
    if (src->vt == VT_BSTR && src->bstrVal) {
        dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!dest->bstrVal) {
            VariantInit(dest);
            return E_OUTOFMEMORY;
        }
    } else if (src->vt == VT_UNKNOWN && src->punkVal) {
        src->punkVal->AddRef();
    }
    return S_OK;
}

BSTR SysAllocString(LPCOLESTR text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
    if (length > (std::numeric_limits<std::uint32_t>::max() - 8) / sizeof(OLECHAR) - 1) return nullptr;
    const std::size_t bytes = std::size_t(length) * sizeof(OLECHAR);
    auto *block = static_cast<std::uint32_t *>(CoTaskMemAlloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    block[0] = static_cast<std::uint32_t>(bytes);
    BSTR chars = reinterpret_cast<BSTR>(block + 1);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

void SysFreeString(BSTR text) {
    if (text) CoTaskMemFree(Prefix(text));
}

UINT SysStringLen(BSTR text) { return text ? *Prefix(text) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR text) { return text ? *Prefix(text) : 0; }

BSTR SysAllocQString(const QString &text) {
    return SysAllocStringLen(reinterpret_cast<LPCOLESTR>(text.utf16()), static_cast<UINT>(text.size()));
}

QString QStringFromBSTR(BSTR text) {
    return text ? QString::fromUtf16(text, static_cast<qsizetype>(SysStringLen(text))) : QString();
}
