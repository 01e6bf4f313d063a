// Shared set-up of the configuration-library tests: the library built in (COM initialised
// for the test thread), stand-in filters created by class identifier as a program creates
// them, and the settings read back through the filters' own interfaces.
#pragma once

#include "graph/mpgConfInt.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/ConfigInterfaces.h"
#include "dshow/Interfaces.h"

#include <gtest/gtest.h>

namespace config_test {

inline ComPtr<IBaseFilter> Create(const CLSID &clsid) {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)), S_OK);
    return filter;
}

template <class I>
ComPtr<I> As(const ComPtr<IBaseFilter> &filter) {
    ComPtr<I> result;
    EXPECT_EQ(filter.As(&result), S_OK);
    return result;
}

inline VARIANT UI4(ULONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
}

inline ULONG MoonlightValue(const ComPtr<IBaseFilter> &filter, const GUID &parameter) {
    VARIANT v;
    EXPECT_EQ(As<IMoonlightConfig>(filter)->GetValue(&parameter, &v), S_OK);
    return v.ulVal;
}

// Switches read as 1 or 0, numbers as they are.
inline ULONG ModuleValue(const ComPtr<IBaseFilter> &filter, const GUID &parameter) {
    VARIANT v;
    EXPECT_EQ(As<IModuleConfig>(filter)->GetValue(&parameter, &v), S_OK);
    return v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : v.ulVal;
}

inline std::pair<DWORD, DWORD> CacheSizes(const ComPtr<IBaseFilter> &filter) {
    DWORD video = 0, audio = 0;
    if (ComPtr<IMpegSplitter> mpeg; filter.As(&mpeg) == S_OK)
        mpeg->GetCacheSize(&video, &audio);
    else if (ComPtr<IAviSplitter> avi; filter.As(&avi) == S_OK)
        avi->GetCacheSize(&video, &audio);
    return {video, audio};
}

inline LONG IndexMode(const ComPtr<IBaseFilter> &filter) {
    LONG mode = -1;
    As<IMpegSplitter>(filter)->GetIndexMode(&mode);
    return mode;
}

class ConfigTest : public ::testing::Test {
protected:
    TBuiltInConfigLibrary FLibrary;
};

} // namespace config_test
