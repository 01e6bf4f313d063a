// VARIANT and BSTR, the value and text types passed through property bags and the
// configuration interfaces of decoders.
//
// VARIANT is 16 bytes: the 16-bit type word first, three reserved words, the value at
// byte 8. BSTR is UTF-16 text preceded by a 32-bit byte count and followed by a 0
// character; the pointer addresses the first character, so it reads as a C string.
#pragma once

#include "com/HResult.h"
#include "com/WinTypes.h"

#include <QString>
#include <cstddef>

class IUnknown;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        std::int16_t iVal;
        std::uint16_t uiVal;
        std::int8_t cVal;
        BYTE bVal;
        float fltVal;
        double dblVal;
        double date;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown *punkVal;
    };
};
static_assert(sizeof(VARIANT) == 16, "VARIANT is 16 bytes");
static_assert(offsetof(VARIANT, vt) == 0 && offsetof(VARIANT, lVal) == 8, "type word first, value at byte 8");

// Sets VT_EMPTY and zeroes the value.
void VariantInit(VARIANT *v);
// Frees what the variant owns (BSTR text, interface reference) and leaves it VT_EMPTY.
// DISP_E_BADVARTYPE for a type word this layer does not know (the variant is untouched).
HRESULT VariantClear(VARIANT *v);
// Deep copy: a new BSTR, an extra interface reference. Clears `dest` first.
HRESULT VariantCopy(VARIANT *dest, const VARIANT *src);

// Null text gives a null BSTR.
BSTR SysAllocString(LPCOLESTR text);
// `length` characters from `text`, or zeroed characters when `text` is null.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
// Characters, excluding the terminator; 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Conversions to and from Qt text (embedded 0 characters survive both ways).
BSTR SysAllocQString(const QString &text);
QString QStringFromBSTR(BSTR text);
