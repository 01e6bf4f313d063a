// The property pages filters name in ISpecifyPropertyPages, and the step that hands their
// identifiers out. The pages themselves (Qt widgets) live beside the property frame.
#pragma once

#include "com/Memory.h"
#include "dshow/PropertyPages.h"

#include <initializer_list>

// The mixing renderer's colour controls.
PVR_DEFINE_GUID(CLSID_ProcAmpPage, "{6D7C2A51-3E84-4B1F-9A2D-0C5E8B4F7A13}");
// A video renderer's presentation statistics.
PVR_DEFINE_GUID(CLSID_VideoQualityPage, "{A3F1C9E2-5B7D-4E08-8C61-2F9D0B3E6A54}");
// The audio post filter's gain and switches.
PVR_DEFINE_GUID(CLSID_AudioPostPage, "{C2B84E17-9F3A-4D65-B0E8-7A1D5C3F9E26}");
// A splitter's video and audio cache sizes.
PVR_DEFINE_GUID(CLSID_SplitterCachePage, "{E5D9A3B8-1C6F-4A72-9E04-8B2C7F1D3A69}");

// The configuration values of the outside splitters and decoders (their IModuleConfig or
// IMoonlightConfig parameters).
PVR_DEFINE_GUID(CLSID_ModuleConfigPage, "{4F2E8B61-7A3C-4D19-B5E2-9C0A6D1F3B87}");
PVR_DEFINE_GUID(CLSID_MoonlightConfigPage, "{8B3D5F92-2E6A-4C71-A0D4-1E9F7B5C2A38}");

// What each pin of a splitter or decoder is connected with.
PVR_DEFINE_GUID(CLSID_FormatPage, "{2C6A9E14-8B5F-4D37-A1C9-6E3B0F8D2A45}");

// Fills `pages` with a CoTaskMemAlloc'd copy of the identifiers.
inline HRESULT PagesOf(CAUUID *pages, std::initializer_list<GUID> ids)
{
    if (!pages)
        return E_POINTER;
    pages->cElems = 0;
    pages->pElems = static_cast<GUID *>(CoTaskMemAlloc(sizeof(GUID) * ids.size()));
    if (!pages->pElems)
        return E_OUTOFMEMORY;
    for (const GUID &id : ids)
        pages->pElems[pages->cElems++] = id;
    return S_OK;
}
