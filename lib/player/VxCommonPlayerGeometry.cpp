// Picture geometry of the common player: where the video window sits inside the player
// for each AspectAdjust mode.
#include "VxCommonPlayer.h"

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

// A colour that is not black, set for a moment so the uncovered area repaints.
constexpr vcl::TColor kRepaintColor = 16;

} // namespace

void TVxCommonPlayer::UpdateVideoPosition()
{
    VCL_ASSERT("VxCommonPlayer", FGraph);
    const ComPtr<IVideoWindow> window = GetVideoWindow();
    const vcl::TRect r = WindowedVideoRect(FAspectAdjust, Width(), Height());
    if (window) window->SetWindowPosition(r.Left, r.Top, r.Width(), r.Height());
    SetColor(kRepaintColor);
    SetColor(vcl::clBlack);
    Invalidate();
}
