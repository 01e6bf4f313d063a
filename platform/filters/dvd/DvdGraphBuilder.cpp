#include "DvdGraphBuilder.h"

#include "base/Trace.h"
#include "com/ClassRegistry.h"

#include <QString>
#include <cstring>

namespace dvd {

TDvdGraphBuilder::TDvdGraphBuilder()
{
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FGraph));
}

HRESULT TDvdGraphBuilder::GetFiltergraph(IGraphBuilder **graph)
{
    if (!graph)
        return E_POINTER;
    if (!FGraph)
        return E_OUTOFMEMORY;
    return FGraph.CopyTo(graph);
}

ComPtr<IBaseFilter> TDvdGraphBuilder::FindNavigator()
{
    ComPtr<IEnumFilters> filters;
    if (!FGraph || FAILED(FGraph->EnumFilters(&filters)))
        return nullptr;
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        CLSID clsid = GUID_NULL;
        if (SUCCEEDED(filter->GetClassID(&clsid)) && clsid == CLSID_DVDNavigator)
            return filter;
        filter = nullptr;
    }
    return nullptr;
}

HRESULT TDvdGraphBuilder::GetDvdInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!FGraph)
        return E_NOINTERFACE;
    if (iid == IID_IDvdControl2 || iid == IID_IDvdInfo2) {
        ComPtr<IBaseFilter> navigator = FindNavigator();
        return navigator ? navigator->QueryInterface(iid, object) : E_NOINTERFACE;
    }
    return FGraph->QueryInterface(iid, object);
}

HRESULT TDvdGraphBuilder::RenderDvdVideoVolume(LPCWSTR path, DWORD, AM_DVD_RENDERSTATUS *status)
{
    AM_DVD_RENDERSTATUS result{};
    if (!FGraph)
        return E_OUTOFMEMORY;
    ComPtr<IBaseFilter> navigator = FindNavigator();
    if (!navigator) {
        HRESULT hr = CoCreateInstance(CLSID_DVDNavigator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&navigator));
        if (FAILED(hr) || FAILED(hr = FGraph->AddFilter(navigator.Get(), u"DVD Navigator")))
            return hr;
    }
    ComPtr<IDvdControl2> control = navigator.As<IDvdControl2>();
    const HRESULT opened = control->SetDVDDirectory(path && *path ? path : nullptr);
    if (FAILED(opened)) {
        PVR_TRACE(Graph, "DVD graph: the volume was refused (0x%08x)", static_cast<unsigned>(opened));
        result.bDvdVolInvalid = opened == VFW_E_DVD_INVALID_DISC || opened == VFW_E_COPYPROT_FAILED;
        result.bDvdVolUnknown = !result.bDvdVolInvalid;
        if (status)
            *status = result;
        return VFW_E_DVD_RENDERFAIL;
    }
    result.bNoLine21In = TRUE; // no closed-caption stream is offered
    ComPtr<IEnumPins> pins;
    navigator->EnumPins(&pins);
    ComPtr<IPin> pin;
    bool videoFailed = false;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        ComPtr<IBaseFilter> owner; // QueryPinInfo hands out a reference to the pin's filter
        owner.Attach(info.pFilter);
        const std::u16string name = info.achName;
        ComPtr<IPin> peer;
        ++result.iNumStreams;
        if (pin->ConnectedTo(&peer) != S_OK && FAILED(FGraph->Render(pin.Get()))) {
            ++result.iNumStreamsFailed;
            PVR_TRACE(Graph, "DVD graph: the %s stream is not rendered", qUtf8Printable(QString::fromStdU16String(name)));
            const DWORD kind = name == u"Video" ? AM_DVD_STREAM_VIDEO : name == u"Audio" ? AM_DVD_STREAM_AUDIO
                                                                                        : AM_DVD_STREAM_SUBPIC;
            result.dwFailedStreamsFlag |= kind;
            videoFailed |= kind == AM_DVD_STREAM_VIDEO;
        }
        pin = nullptr;
    }
    if (status)
        *status = result;
    if (result.iNumStreamsFailed == result.iNumStreams)
        return VFW_E_DVD_RENDERFAIL;
    if (videoFailed)
        return VFW_E_DVD_DECNOTENOUGH;
    return result.iNumStreamsFailed ? S_FALSE : S_OK;
}

} // namespace dvd
