// The control interfaces of the video renderers, beside IVideoWindow: the native size and
// the source and destination rectangles (IBasicVideo), the mixer's output rectangles and
// colour controls, the aspect-ratio mode, the alpha bitmap laid over the picture, the
// presentation statistics, and the mapping of an owner-window point onto the picture.
// All of them are called from the application's GUI thread; the video renderers of
// platform/filters implement them.
#pragma once

#include "dshow/Interfaces.h"

class QImage;

class IBasicVideo : public IUnknown {
public:
    PVR_COM_INTERFACE(IBasicVideo, IUnknown, "{56A868B5-0AD4-11CE-B03A-0020AF0BA770}")
    virtual HRESULT get_AvgTimePerFrame(REFERENCE_TIME *time) = 0;
    virtual HRESULT GetVideoSize(LONG *width, LONG *height) = 0;
    // The part of the picture shown, in its own pixels.
    virtual HRESULT SetSourcePosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetSourcePosition(LONG *left, LONG *top, LONG *width, LONG *height) = 0;
    virtual HRESULT SetDefaultSourcePosition() = 0;
    // Where in the video window the picture goes, in the window's pixels.
    virtual HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetDestinationPosition(LONG *left, LONG *top, LONG *width, LONG *height) = 0;
    virtual HRESULT SetDefaultDestinationPosition() = 0;
};

// A rectangle in units of the composition area: (0, 0, 1, 1) fills it; values outside
// 0..1 place the picture partly outside.
struct NORMALIZEDRECT {
    float left, top, right, bottom;
};
using VMR9NormalizedRect = NORMALIZEDRECT;

using COLORREF = DWORD; // red in the low byte, then green, then blue

class IVMRMixerControl : public IUnknown {
public:
    PVR_COM_INTERFACE(IVMRMixerControl, IUnknown, "{1C1A17B0-BED0-415D-974B-DCA69612F3DE}")
    virtual HRESULT SetOutputRect(DWORD stream, const NORMALIZEDRECT *rect) = 0;
    virtual HRESULT GetOutputRect(DWORD stream, NORMALIZEDRECT *rect) = 0;
    // The colour of the window outside the picture (letterbox bars, uncovered parts).
    virtual HRESULT SetBackgroundClr(COLORREF colour) = 0;
    virtual HRESULT GetBackgroundClr(COLORREF *colour) = 0;
};

constexpr DWORD ProcAmpControl9_Brightness = 0x1;
constexpr DWORD ProcAmpControl9_Contrast = 0x2;
constexpr DWORD ProcAmpControl9_Hue = 0x4;
constexpr DWORD ProcAmpControl9_Saturation = 0x8;
constexpr DWORD ProcAmpControl9_Mask = 0xF;

// dwFlags names the fields that count; dwSize must be sizeof the record.
struct VMR9ProcAmpControl {
    DWORD dwSize;
    DWORD dwFlags;
    float Brightness;
    float Contrast;
    float Hue;
    float Saturation;
};

struct VMR9ProcAmpControlRange {
    DWORD dwSize;
    DWORD dwProperty; // one ProcAmpControl9_ bit
    float MinValue;
    float MaxValue;
    float DefaultValue;
    float StepSize;
};
static_assert(sizeof(VMR9ProcAmpControl) == 24 && sizeof(VMR9ProcAmpControlRange) == 24);

class IVMRMixerControl9 : public IUnknown {
public:
    PVR_COM_INTERFACE(IVMRMixerControl9, IUnknown, "{1A777EAA-47C8-4930-B2C9-8FEE1C1B0F3B}")
    virtual HRESULT SetOutputRect(DWORD stream, const VMR9NormalizedRect *rect) = 0;
    virtual HRESULT GetOutputRect(DWORD stream, VMR9NormalizedRect *rect) = 0;
    virtual HRESULT SetBackgroundClr(COLORREF colour) = 0;
    virtual HRESULT GetBackgroundClr(COLORREF *colour) = 0;
    virtual HRESULT SetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control) = 0;
    virtual HRESULT GetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control) = 0;
    virtual HRESULT GetProcAmpControlRange(DWORD stream, VMR9ProcAmpControlRange *range) = 0;
};

constexpr DWORD VMR_ARMODE_NONE = 0;       // stretched to the window
constexpr DWORD VMR_ARMODE_LETTER_BOX = 1; // the picture's shape kept, bars beside it

class IVMRAspectRatioControl : public IUnknown {
public:
    PVR_COM_INTERFACE(IVMRAspectRatioControl, IUnknown, "{EDE80B5C-BAD6-4623-B537-65586C9F8DFD}")
    virtual HRESULT GetAspectRatioMode(DWORD *mode) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};

class IVMRAspectRatioControl9 : public IUnknown {
public:
    PVR_COM_INTERFACE(IVMRAspectRatioControl9, IUnknown, "{00D96C29-BBDE-4EFC-9901-BB5036392146}")
    virtual HRESULT GetAspectRatioMode(DWORD *mode) = 0;
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};

// A device context is the image it draws into; the renderer copies the pixels.
using HDC = const QImage *;

constexpr DWORD VMR9AlphaBitmap_Disable = 0x1;
constexpr DWORD VMR9AlphaBitmap_hDC = 0x2;
constexpr DWORD VMR9AlphaBitmap_EntireDDS = 0x4;
constexpr DWORD VMR9AlphaBitmap_SrcColorKey = 0x8;
constexpr DWORD VMR9AlphaBitmap_SrcRect = 0x10;
constexpr DWORD VMR9AlphaBitmap_FilterMode = 0x20;

struct VMR9AlphaBitmap {
    DWORD dwFlags;
    HDC hdc;
    void *pDDS; // a surface of another drawing system: not supported here
    RECT rSrc;  // the part of the bitmap used, in its pixels (with VMR9AlphaBitmap_SrcRect)
    VMR9NormalizedRect rDest; // where it goes over the picture
    float fAlpha;             // 0 transparent .. 1 opaque
    COLORREF clrSrcKey;       // pixels of this colour are transparent (with VMR9AlphaBitmap_SrcColorKey)
    DWORD dwFilterMode;
};

class IVMRMixerBitmap9 : public IUnknown {
public:
    PVR_COM_INTERFACE(IVMRMixerBitmap9, IUnknown, "{CED175E5-1935-4820-81BD-FF6AD00C9108}")
    // Copies the bitmap out of `hdc` and lays it over the picture.
    virtual HRESULT SetAlphaBitmap(const VMR9AlphaBitmap *bitmap) = 0;
    // Changes placement, alpha, colour key and flags of the bitmap already set.
    virtual HRESULT UpdateAlphaBitmapParameters(const VMR9AlphaBitmap *bitmap) = 0;
    virtual HRESULT GetAlphaBitmapParameters(VMR9AlphaBitmap *bitmap) = 0;
};

// Presentation statistics of a video renderer since it last started streaming.
class IQualProp : public IUnknown {
public:
    PVR_COM_INTERFACE(IQualProp, IUnknown, "{1BD0ECB0-F8E2-11CE-AAC6-0020AF0B99A3}")
    // Pictures that arrived too late to be worth showing, or that a newer one replaced
    // before the window painted them.
    virtual HRESULT get_FramesDroppedInRenderer(int *frames) = 0;
    virtual HRESULT get_FramesDrawn(int *frames) = 0;
    // Frames per second times 100 over the pictures painted.
    virtual HRESULT get_AvgFrameRate(int *rate) = 0;
    // Mean and standard deviation of paint time minus presentation time, in ms.
    virtual HRESULT get_AvgSyncOffset(int *milliseconds) = 0;
    virtual HRESULT get_DevSyncOffset(int *milliseconds) = 0;
};

// Pictures painted more than one frame after their presentation time.
class IVideoLateness : public IUnknown {
public:
    PVR_COM_INTERFACE(IVideoLateness, IUnknown, "{9C1E2B57-4C1D-4A0B-9A43-5D2E8F7B6A10}")
    virtual HRESULT get_FramesLate(int *frames) = 0;
};

// Maps a point of the owner window (the control given to put_Owner) onto the picture,
// through the window position, the destination and output rectangles and the letterbox.
// S_FALSE, with the point clamped onto the picture's edge, when it lies outside it.
class IVideoPointMap : public IUnknown {
public:
    PVR_COM_INTERFACE(IVideoPointMap, IUnknown, "{4B8C6E21-7D3A-4F5E-8C19-2A6D0E9F3B74}")
    virtual HRESULT OwnerToVideo(LONG x, LONG y, LONG *videoX, LONG *videoY) = 0;
};
