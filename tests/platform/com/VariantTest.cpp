#include "com/Memory.h"
#include "com/Variant.h"
#include "com/ComPtr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, IsLengthPrefixedAndZeroTerminated) {
    BSTR s = SysAllocString(u"BookMark");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 8u);
    EXPECT_EQ(SysStringByteLen(s), 16u);
    std::uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<const char *>(s) - 4, 4);
    EXPECT_EQ(prefix, 16u) << "byte count just before the text";
    EXPECT_EQ(s[8], 0);
    SysFreeString(s);

    // Embedded zero characters count; a null source gives zeroed characters.
    BSTR withZero = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(withZero), 3u);
    EXPECT_EQ(QStringFromBSTR(withZero), QString::fromUtf16(u"a\0b", 3));
    SysFreeString(withZero);
    BSTR blank = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(blank), 4u);
    EXPECT_EQ(blank[0], 0);
    SysFreeString(blank);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR umlaut = SysAllocQString(QString::fromUtf8("Gr\u00FC\u00DFe"));
    EXPECT_EQ(QStringFromBSTR(umlaut), QString::fromUtf8("Gr\u00FC\u00DFe"));
    SysFreeString(umlaut);
}

TEST(Variant, TypeWordFirstValueAtByteEight) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_UI4;
    v.ulVal = 0x01020304;
    const auto *raw = reinterpret_cast<const std::uint8_t *>(&v);
    EXPECT_EQ(raw[0], 19);
    EXPECT_EQ(raw[1], 0);
    EXPECT_EQ(raw[8], 0x04);
    EXPECT_EQ(raw[11], 0x01);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_EQ(v.iVal, -1) << "the 16-bit field shares byte 8";
}

class ICounted : public IUnknown {
public:
    PVR_COM_INTERFACE(ICounted, IUnknown, "{A1F0C3E2-2222-4C53-9E0A-5B2E61D7A001}")
};
class TCounted : public TComObject<ICounted> {};

TEST(Variant, ClearAndCopyManageOwnedValues) {
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"FriendlyName");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal) << "deep copy";
    EXPECT_EQ(QStringFromBSTR(copy.bstrVal), "FriendlyName");
    EXPECT_EQ(VariantClear(&text), S_OK);
    EXPECT_EQ(text.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&copy), S_OK);

    ComPtr<ICounted> object = MakeComObject<TCounted>();
    VARIANT unk;
    VariantInit(&unk);
    unk.vt = VT_UNKNOWN;
    unk.punkVal = object.Get();
    object->AddRef();
    VARIANT unkCopy;
    VariantInit(&unkCopy);
    ASSERT_EQ(VariantCopy(&unkCopy, &unk), S_OK);
    EXPECT_EQ(object->AddRef(), 4u);
    object->Release();
    VariantClear(&unk);
    VariantClear(&unkCopy);
    EXPECT_EQ(object->AddRef(), 2u) << "both variant references were released";
    object->Release();

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x7FFF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(TaskMemory, ZeroSizedBlocksAreDistinctAndFreeable) {
    void *a = CoTaskMemAlloc(0);
    void *b = CoTaskMemAlloc(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    CoTaskMemFree(a);
    CoTaskMemFree(b);
    CoTaskMemFree(nullptr);
    auto *grown = static_cast<char *>(CoTaskMemRealloc(CoTaskMemAlloc(4), 4096));
    ASSERT_NE(grown, nullptr);
    grown[4095] = 1;
    CoTaskMemFree(grown);
}

} // namespace
