// IVideoWindow of the graph: every call goes to the first filter that shows video.
#include "dshow/FilterGraph.h"

ComPtr<IVideoWindow> TFilterGraph::VideoRenderer()
{
    TLockGuard lock(FLock);
    for (const TEntry &entry : FFilters) {
        ComPtr<IVideoWindow> window;
        if (SUCCEEDED(entry.Filter->QueryInterface(IID_PPV_ARGS(&window))))
            return window;
    }
    return nullptr;
}

#define PVR_FORWARD_VIDEO(call)                        \
    ComPtr<IVideoWindow> window = VideoRenderer();      \
    return window ? window->call : E_NOINTERFACE;

HRESULT TFilterGraph::put_WindowStyle(LONG style) { PVR_FORWARD_VIDEO(put_WindowStyle(style)) }
HRESULT TFilterGraph::put_AutoShow(LONG autoShow) { PVR_FORWARD_VIDEO(put_AutoShow(autoShow)) }
HRESULT TFilterGraph::put_Visible(LONG visible) { PVR_FORWARD_VIDEO(put_Visible(visible)) }
HRESULT TFilterGraph::get_Visible(LONG *visible) { PVR_FORWARD_VIDEO(get_Visible(visible)) }
HRESULT TFilterGraph::put_Owner(OAHWND owner) { PVR_FORWARD_VIDEO(put_Owner(owner)) }
HRESULT TFilterGraph::put_MessageDrain(OAHWND drain) { PVR_FORWARD_VIDEO(put_MessageDrain(drain)) }
HRESULT TFilterGraph::SetWindowForeground(LONG focus) { PVR_FORWARD_VIDEO(SetWindowForeground(focus)) }
HRESULT TFilterGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    PVR_FORWARD_VIDEO(SetWindowPosition(left, top, width, height))
}
HRESULT TFilterGraph::GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height)
{
    PVR_FORWARD_VIDEO(GetWindowPosition(left, top, width, height))
}
