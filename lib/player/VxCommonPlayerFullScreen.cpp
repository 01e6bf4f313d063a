// Full screen and the display control of the common player: the video window moves onto
// the borderless full-screen form and back onto the control that shows it in windowed
// mode. Escape on the form leaves full screen.
#include "VxCommonPlayer.h"

#include "vcl/Screen.h"
#include "vcl/VirtualKeys.h"
#include "vcl/WindowTarget.h"

namespace {
// The child style a video window takes inside its owner.
constexpr LONG kChildWindowStyle = 0x46000000; // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
} // namespace

void TVxCommonPlayer::SetFullScreenMode(bool Value)
{
    if (!FGraph) return;
    if (Value != FFullScreenMode) {
        if (Value)
            EnterFullScreen();
        else
            LeaveFullScreen();
    }
    UpdateColorKey();
}

void TVxCommonPlayer::EnterFullScreen()
{
    FFullScreenMode = true;
    FFullScreenControl->SetBoundsRect(vcl::Screen->MonitorOf(this).BoundsRect);
    UpdateVideoPosition();
    FFullScreenControl->BringToFront();
    IWindowTarget *form = vcl::WindowTarget(FFullScreenControl);
    if (const ComPtr<IVideoWindow> window = GetVideoWindow()) {
        const HRESULT owned = window->put_Owner(form);
        if (SUCCEEDED(owned) || owned == VFW_E_NOT_CONNECTED) {
            window->put_WindowStyle(kChildWindowStyle);
            window->put_Visible(TRUE);
            window->SetWindowForeground(1);
        }
        window->put_MessageDrain(form);
    }
    FFullScreenControl->OnMouseDown = OnMouseDown;
    FFullScreenControl->OnMouseUp = OnMouseUp;
    FFullScreenControl->OnMouseMove = OnMouseMove;
    FFullScreenTCPanel->SetColor(FColorKey);
    FFullScreenControl->Show();
    Hide();
    if (OnStartFullScreen) OnStartFullScreen(this, FFullScreenControl);
}

void TVxCommonPlayer::LeaveFullScreen()
{
    FFullScreenMode = false;
    AttachVideoWindow(FDisplayControl, FDisplayRect);
    FDisplayControl->Show();
    FFullScreenControl->Hide();
    FFullScreenControl->Invalidate();
    FDisplayControl->Repaint();
    BringToFront();
    if (const ComPtr<IVideoWindow> window = GetVideoWindow()) window->put_MessageDrain(vcl::WindowTarget(FDisplayControl));
    if (OnEndFullScreen) OnEndFullScreen(this);
}

void TVxCommonPlayer::FullScreenKeyDown(std::uint16_t &Key, vcl::TShiftState Shift)
{
    if (Key == vcl::VK_ESCAPE) SetFullScreenMode(false);
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TVxCommonPlayer::FullScreenCloseQuery(bool &CanClose)
{
    (void)CanClose;
    if (Destroying()) SetFullScreenMode(false);
}

void TVxCommonPlayer::AttachVideoWindow(vcl::TWinControl *Panel, const vcl::TRect &Rect)
{
    if (!FGraph) return;
    FDisplayControl = Panel;
    IWindowTarget *display = vcl::WindowTarget(Panel);
    if (const ComPtr<IVideoWindow> window = GetVideoWindow()) {
        window->put_AutoShow(TRUE);
        const HRESULT owned = window->put_Owner(display);
        if (SUCCEEDED(owned)) {
            window->put_MessageDrain(display);
            window->put_WindowStyle(kChildWindowStyle);
        } else if (owned == VFW_E_NOT_CONNECTED) {
            window->put_MessageDrain(display);
            DebugText(QStringLiteral("Pins not connected when setting video window owner"));
        } else {
            window->put_Owner(nullptr);
            window->put_MessageDrain(nullptr);
        }
    }
    FDisplayRect = vcl::Rect(0, 0, Rect.Width(), Rect.Height());
    ConnectDisplay(true);
}

void TVxCommonPlayer::ConnectDisplay(bool Connect)
{
    if (!FGraph) return;
    FDisplayVisible = Connect;
    UpdateVideoPosition();
    if (const ComPtr<IVideoWindow> window = GetVideoWindow()) {
        if (Connect) window->put_MessageDrain(vcl::WindowTarget(FDisplayControl));
        window->put_Visible(Connect ? TRUE : FALSE);
    }
    UpdateColorKey();
    DebugText(Connect ? QStringLiteral("Connect to display") : QStringLiteral("Disconnect display"));
}

// The overlay colour key is read only once graph building declares the graph ready; no
// renderer of this system paints through an overlay, so the key stays as it was set.
void TVxCommonPlayer::UpdateColorKey()
{
    if (!FGraphReady) return;
}
