// Picture geometry of the common player: where the video window sits inside the player
// for each AspectAdjust mode, and in full screen the mixer's output rectangle (or, for a
// renderer without a mixer, the size of the full-screen form itself).
#include "VxCommonPlayer.h"

#include "dshow/VideoInterfaces.h"
#include "vcl/Screen.h"
#include "vcl/SysUtils.h"

namespace {

// The video window's rectangle inside a w x h player (integer division toward zero).
vcl::TRect WindowedVideoRect(TAspectAdjust mode, int w, int h)
{
    switch (mode) {
    case aaHStretch: return vcl::Bounds(-w / 6, 0, 4 * w / 3, h);
    case asHStretchVStretch: return vcl::Bounds(-w / 6, -h / 12, 4 * w / 3, 7 * h / 6);
    case aaVStretch: return vcl::Bounds(0, -h / 6, w, 4 * h / 3);
    case aaHShrink: return vcl::Bounds(w / 8, 0, 3 * w / 4, h);
    case aaHShrinkVStretch: return vcl::Bounds(w / 16, -h / 12, 7 * w / 8, 7 * h / 6);
    case aaNone:
    case aaCustom: break;
    }
    return vcl::Bounds(0, 0, w, h);
}

// The mixer's normalised output rectangle in full screen.
NORMALIZEDRECT MixerOutputRect(TAspectAdjust mode)
{
    switch (mode) {
    case aaHStretch: return {-0.16666f, 0.0f, 1.16666f, 1.0f};
    case asHStretchVStretch: return {-0.16666f, -0.08333f, 1.16666f, 1.08333f};
    case aaVStretch: return {0.0f, -0.16666f, 1.0f, 1.16666f};
    case aaHShrink: return {0.125f, 0.0f, 0.875f, 1.0f};
    case aaHShrinkVStretch: return {0.0625f, -0.08333f, 0.9375f, 1.08333f};
    case aaNone:
    case aaCustom: break;
    }
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

// The full-screen form's bounds on an sw x sh screen when the renderer has no mixer.
vcl::TRect FullScreenFormRect(TAspectAdjust mode, int sw, int sh)
{
    switch (mode) {
    case aaHStretch: return vcl::Bounds(-sw / 6, 0, 4 * sw / 3, sh);
    case asHStretchVStretch: return vcl::Bounds(-sw / 6, -sh / 12, 4 * sw / 3, 7 * sh / 6);
    case aaVStretch: return vcl::Bounds(0, -sh / 6, sw, 4 * sh / 3);
    case aaHShrink: return vcl::Bounds(sw / 6, 0, 3 * sw / 4, sh);
    case aaHShrinkVStretch: return vcl::Bounds(sw / 6, -sh / 12, 3 * sw / 4, 7 * sh / 6);
    default: break;
    }
    return vcl::Bounds(0, 0, sw, sh);
}

// A colour that is not black, set for a moment so the uncovered area repaints.
constexpr vcl::TColor kRepaintColor = 16;

} // namespace

void TVxCommonPlayer::UpdateVideoPosition()
{
    VCL_ASSERT("VxCommonPlayer", FGraph);
    const ComPtr<IVideoWindow> window = GetVideoWindow();
    if (!FFullScreenMode) {
        const vcl::TRect r = WindowedVideoRect(FAspectAdjust, Width(), Height());
        if (window) window->SetWindowPosition(r.Left, r.Top, r.Width(), r.Height());
        SetColor(kRepaintColor);
        SetColor(vcl::clBlack);
        Invalidate();
        return;
    }
    if (FVideoMode == vmVMR || FVideoMode == vmVMR9) PlaceMixerOutput(window.Get());
}

void TVxCommonPlayer::PlaceMixerOutput(IVideoWindow *Window)
{
    const NORMALIZEDRECT output = MixerOutputRect(FAspectAdjust);
    HRESULT placed = E_NOINTERFACE;
    if (FVideoRenderer && FVideoMode == vmVMR9) {
        ComPtr<IVMRMixerControl9> mixer9;
        if (SUCCEEDED(FVideoRenderer.As(&mixer9))) {
            if (Window) Window->SetWindowPosition(0, 0, FFullScreenControl->Width(), FFullScreenControl->Height());
            mixer9->SetOutputRect(0, &output);
            placed = S_OK;
        }
    }
    if (FAILED(placed) && FVideoRenderer) {
        ComPtr<IVMRMixerControl> mixer;
        if (SUCCEEDED(FVideoRenderer.As(&mixer))) {
            if (Window) Window->SetWindowPosition(0, 0, FFullScreenControl->Width(), FFullScreenControl->Height());
            mixer->SetOutputRect(0, &output);
            placed = S_OK;
        }
    }
    if (SUCCEEDED(placed)) return;
    DebugText(FVideoMode == vmVMR ? QStringLiteral("VMRMixerControl not found")
                                  : QStringLiteral("VMR Mixer Control not found"));
    FitFullScreenForm(Window);
}

void TVxCommonPlayer::FitFullScreenForm(IVideoWindow *Window)
{
    const vcl::TMonitor monitor = vcl::Screen->MonitorOf(this);
    const vcl::TRect r = FullScreenFormRect(FAspectAdjust, monitor.Width(), monitor.Height());
    FFullScreenControl->SetBounds(monitor.Left() + r.Left, monitor.Top() + r.Top, r.Width(), r.Height());
    if (Window) Window->SetWindowPosition(0, 0, r.Width(), r.Height());
    FFullScreenControl->SetColor(kRepaintColor);
    FFullScreenControl->SetColor(vcl::clBlack);
    FFullScreenControl->Invalidate();
}
