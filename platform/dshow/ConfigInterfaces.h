// The configuration interfaces of the outside splitters and decoders, and the identifiers
// of the parameters written through them. Each interface lists its methods in table order;
// values travel in VARIANTs (type word first, value at byte 8). The readers (Get...) are
// what a settings dialog or a test uses to see what a filter holds.
#pragma once

#include "com/Unknown.h"
#include "com/Variant.h"

// An index of the frame-index server (outside/IndexServer.h).
class IMediaIndex;

// Settings of the Moonlight decoder and demultiplexer: values are collected by SetValue
// and take effect together on ValidateAndApply, which leaves a reason text (BSTR) in its
// VARIANT when it refuses them. An unknown parameter gives E_INVALIDARG.
class IMoonlightConfig : public IUnknown {
public:
    PVR_COM_INTERFACE(IMoonlightConfig, IUnknown, "{08B81CB2-3380-4994-A4F3-F0B6E99747F4}")
    // The applied value of a parameter.
    virtual HRESULT GetValue(const GUID *parameter, VARIANT *value) = 0;
    virtual HRESULT SetValue(const GUID *parameter, const VARIANT *value) = 0;
    virtual HRESULT ValidateAndApply(VARIANT *reason) = 0;
};

// Settings of the Elecard decoder and demultiplexer: each SetValue takes effect at once.
class IModuleConfig : public IUnknown {
public:
    PVR_COM_INTERFACE(IModuleConfig, IUnknown, "{486F726E-4D43-49B9-8A0C-C22A2B0524E8}")
    virtual HRESULT SetValue(const GUID *parameter, const VARIANT *value) = 0;
    virtual HRESULT GetValue(const GUID *parameter, VARIANT *value) = 0;
};

// A demultiplexer that seeks through a frame index it is handed.
class IIndexConfig : public IUnknown {
public:
    PVR_COM_INTERFACE(IIndexConfig, IUnknown, "{82D6E791-5C82-11D4-8E7E-0050040F5390}")
    // null drops the index in use.
    virtual HRESULT UseIndex(IMediaIndex *index) = 0;
    // S_OK while an index is in use, S_FALSE otherwise.
    virtual HRESULT CanUseIndex() = 0;
};

// How a seek is carried out: TSeekMethod values (0 impossible, 1 by bit rate, 2 by time
// stamps, 3 by index). The default method is the one taken when the index is dropped.
class ISeekProps : public IUnknown {
public:
    PVR_COM_INTERFACE(ISeekProps, IUnknown, "{82D6E770-5C82-11D4-8E7E-0050040F5390}")
    virtual HRESULT GetSeekMethod(LONG *method) = 0;
    virtual HRESULT UseSeekMethod(LONG method) = 0;
    virtual HRESULT GetDefaultMethod(LONG *method) = 0;
    virtual HRESULT SetDefaultMethod(LONG method) = 0;
};

// Numbered parameters of the ffdshow decoder.
class IffDecoder : public IUnknown {
public:
    PVR_COM_INTERFACE(IffDecoder, IUnknown, "{00F99063-70D5-4BCC-9D88-3801F3E3881B}")
    virtual HRESULT getParam(UINT id, INT *value) = 0;
    virtual HRESULT putParam(UINT id, INT value) = 0;
};

// The Korvel MPEG-2 splitter: index file naming, index mode (TIndexMode: 0 index on
// connect, 1 index file, 2 use bit rate, 3 no seeking, 4 built in) and the read-ahead
// queue sizes of its video and audio outputs, in samples.
class IMpegSplitter : public IUnknown {
public:
    PVR_COM_INTERFACE(IMpegSplitter, IUnknown, "{812C3689-139C-43A9-BA2F-30C29C3EBAB8}")
    virtual HRESULT SetIndexName(LPCOLESTR name) = 0;
    virtual HRESULT GetIndexName(BSTR *name) = 0;
    virtual HRESULT SetIndexExt(LPCOLESTR extension) = 0;
    virtual HRESULT GetIndexExt(BSTR *extension) = 0;
    virtual HRESULT GetIndexMode(LONG *mode) = 0;
    virtual HRESULT SetIndexMode(LONG mode) = 0;
    virtual HRESULT GetCacheSize(DWORD *video, DWORD *audio) = 0;
    virtual HRESULT SetCacheSize(const DWORD *video, const DWORD *audio) = 0;
};

// The Korvel AVI splitter's read-ahead queue sizes, in samples.
class IAviSplitter : public IUnknown {
public:
    PVR_COM_INTERFACE(IAviSplitter, IUnknown, "{A644578E-5168-46B3-88E8-94533837DF8A}")
    virtual HRESULT GetCacheSize(DWORD *video, DWORD *audio) = 0;
    virtual HRESULT SetCacheSize(const DWORD *video, const DWORD *audio) = 0;
};

// Moonlight decoder parameters (VT_UI4).
PVR_DEFINE_GUID(GUID_M2VD_QUALITY, "{9CF1A330-E72B-4A6D-BBE8-199595944546}");
PVR_DEFINE_GUID(GUID_M2VD_RESOLUTION, "{9CF1A331-E72B-4A6D-BBE8-199595944546}");
PVR_DEFINE_GUID(GUID_M2VD_DEINTERLACE_MODE, "{9CF1A332-E72B-4A6D-BBE8-199595944546}");
PVR_DEFINE_GUID(GUID_M2VD_VIDEO_INFO, "{9CF1A335-E72B-4A6D-BBE8-199595944546}");
// Moonlight demultiplexer: seeking through the filter rather than through its pins (the
// 16-bit field of the VARIANT, any type).
PVR_DEFINE_GUID(ML_MPEG2DMX_SEEKONFILTER_SUPPORT, "{5647F906-A09A-4E05-8D3F-4B60852D7F7C}");

// Elecard decoder parameters (VT_UI4).
PVR_DEFINE_GUID(EM2VD_Resolution, "{9CF1A331-E72B-4A6D-BBE8-199595944546}");
PVR_DEFINE_GUID(EM2VD_Deinterlace, "{9CF1A332-E72B-4A6D-BBE8-199595944546}");
PVR_DEFINE_GUID(EM2VD_FormatVideoInfo, "{110272F6-DA17-4162-B6BA-866CC5CB6889}");
PVR_DEFINE_GUID(EM2VD_HardwareAcceleration, "{BA6DDF74-5F8A-4BDC-88BB-A2563314BC3E}");

// Elecard demultiplexer switches (VT_BOOL) and the length of data scanned at start-up
// (VT_UI4, bytes).
PVR_DEFINE_GUID(EMPGDMX_INIT_MODE, "{64B52AAA-C4E5-45BE-AD97-82B5E247FFCA}");
PVR_DEFINE_GUID(EMPGDMX_INIT_DATA_LENGTH, "{2BB2DCDC-E4AD-4EA6-B3C7-7D5ACA983968}");
PVR_DEFINE_GUID(EMPGDMX_DISABLE_NAVIGATION, "{36CBFB53-6D75-4CCD-B67A-CFA4093E20F3}");
PVR_DEFINE_GUID(EMPGDMX_DISABLE_NAVIGATIONINITSCAN, "{25A0589F-C6AE-40B1-998E-FDF145ACA5EC}");
PVR_DEFINE_GUID(EMPGDMX_DISABLE_ACCURATENAVIGATION, "{4CEC0C13-A72D-42E4-90DF-CE8B91D5C5E1}");
PVR_DEFINE_GUID(EMPGDMX_ALWAYS_PTS_NAVIGATION, "{F02C83CA-29E3-4044-BFD4-59906D358683}");
