#include "dshow/FilterGraph.h"

#include "dshow/Events.h"

HRESULT TFilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    if (code == EC_COMPLETE) {
        // One completion for the application, once every renderer has finished.
        if (++FCompleted < FRenderers)
            return S_OK;
        FEvents.Push(EC_COMPLETE, S_OK, 0);
        return S_OK;
    }
    FEvents.Push(code, param1, param2);
    return S_OK;
}

HRESULT TFilterGraph::GetEvent(LONG *code, LONG_PTR *param1, LONG_PTR *param2, LONG milliseconds)
{
    return FEvents.Pop(code, param1, param2, milliseconds);
}

HRESULT TFilterGraph::WaitForCompletion(LONG milliseconds, LONG *code)
{
    return FEvents.WaitForCompletion(milliseconds, code);
}

HRESULT TFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    // No event of this engine carries allocated parameters.
    return S_OK;
}

HRESULT TFilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData)
{
    FEvents.SetWindow(window, message, instanceData);
    return S_OK;
}

HRESULT TFilterGraph::SetNotifyFlags(LONG flags)
{
    if (flags != 0 && flags != AM_MEDIAEVENT_NONOTIFY)
        return E_INVALIDARG;
    FEvents.SetFlags(flags);
    return S_OK;
}

HRESULT TFilterGraph::GetNotifyFlags(LONG *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = FEvents.Flags();
    return S_OK;
}
