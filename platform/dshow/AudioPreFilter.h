// The outside audio post-processing filter: a PCM-in, PCM-out filter a player puts in
// front of the audio renderer. Its control interface is reached by slot position, so the
// order of the methods below is fixed: the player uses the 1st (gain), the 14th (bypass,
// off when inserted), the 27th (level reports, on when inserted) and the 29th (the window
// that receives the reports). Gains are per channel with 4096 as unity; samples saturate
// instead of wrapping. Calls come from the GUI thread; the filter's streaming thread
// reads the settings under its lock.
#pragma once

#include "dshow/Interfaces.h"

PVR_DEFINE_GUID(CLSID_AudioPostFilter, "{C79B5024-9862-4172-AB47-3DFF1CB18813}");

// Unity of the gain values.
constexpr int AUDIO_PRE_FILTER_UNITY_GAIN = 4096;
// The message a level report is posted with unless SetNotifyMessage chose another; its
// instance data is the left channel's peak in the high 16 bits and the right's in the low
// 16 bits, each 0..32767 over the samples since the previous report.
constexpr LONG AUDIO_PRE_FILTER_LEVEL_MESSAGE = 0x8000 + 0x150; // in the application's range

class IAudioPreFilter : public IUnknown {
public:
    PVR_COM_INTERFACE(IAudioPreFilter, IUnknown, "{FA014513-532B-4CF9-ABB1-B895FC4B8916}")
    virtual HRESULT SetGain(int left, int right) = 0;                       // 1
    virtual HRESULT GetGain(int *left, int *right) = 0;                     // 2
    // Peaks (0..32767) since the previous read.
    virtual HRESULT GetPeakLevels(DWORD *left, DWORD *right) = 0;           // 3
    virtual HRESULT SetMute(BOOL mute) = 0;                                 // 4
    virtual HRESULT GetMute(BOOL *mute) = 0;                                // 5
    virtual HRESULT SetSwapChannels(BOOL swap) = 0;                         // 6
    virtual HRESULT GetSwapChannels(BOOL *swap) = 0;                        // 7
    // Left and right replaced by their mean.
    virtual HRESULT SetMonoDownmix(BOOL mono) = 0;                          // 8
    virtual HRESULT GetMonoDownmix(BOOL *mono) = 0;                         // 9
    virtual HRESULT SetInvertPolarity(BOOL invert) = 0;                     // 10
    virtual HRESULT GetInvertPolarity(BOOL *invert) = 0;                    // 11
    // Samples that saturated since the count was reset.
    virtual HRESULT GetClipCount(LONGLONG *samples) = 0;                    // 12
    virtual HRESULT ResetClipCount() = 0;                                   // 13
    // Bypassed, the samples pass unchanged (levels are still measured).
    virtual HRESULT SetBypass(BOOL bypass) = 0;                             // 14
    virtual HRESULT GetBypass(BOOL *bypass) = 0;                            // 15
    // Shifts the sound against the picture: positive plays it later.
    virtual HRESULT SetDelay(LONG milliseconds) = 0;                        // 16
    virtual HRESULT GetDelay(LONG *milliseconds) = 0;                       // 17
    // How often level reports are posted, 10..10000 ms.
    virtual HRESULT SetLevelInterval(LONG milliseconds) = 0;                // 18
    virtual HRESULT GetLevelInterval(LONG *milliseconds) = 0;               // 19
    // The connected PCM format; VFW_E_NOT_CONNECTED before a connection.
    virtual HRESULT GetFormat(WORD *channels, DWORD *samplesPerSec, WORD *bitsPerSample) = 0; // 20
    virtual HRESULT GetSamplesProcessed(LONGLONG *samples) = 0;             // 21
    // The largest magnitude a sample may reach after the gain, 1..32767.
    virtual HRESULT SetLimit(LONG limit) = 0;                               // 22
    virtual HRESULT GetLimit(LONG *limit) = 0;                              // 23
    virtual HRESULT SetNotifyMessage(LONG message) = 0;                     // 24
    virtual HRESULT GetNotifyMessage(LONG *message) = 0;                    // 25
    virtual HRESULT GetVersion(DWORD *version) = 0;                         // 26
    virtual HRESULT SetLevelReports(BOOL enable) = 0;                       // 27
    virtual HRESULT GetLevelReports(BOOL *enable) = 0;                      // 28
    // The window level reports are posted to; 0 detaches it.
    virtual HRESULT SetNotifyWindow(OAHWND window) = 0;                     // 29
    virtual HRESULT GetNotifyWindow(OAHWND *window) = 0;                    // 30
};
