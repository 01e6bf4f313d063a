#include "GrabGraph.h"

#include "com/ClassRegistry.h"
#include "dshow/GraphUtil.h"
#include "dshow/Uuids.h"

#include <chrono>
#include <thread>

ComPtr<IPin> FirstPin(IBaseFilter *filter, PIN_DIRECTION direction)
{
    const std::vector<ComPtr<IPin>> pins = PinsOf(filter, direction);
    return pins.empty() ? nullptr : pins.front();
}

std::vector<std::u16string> FilterNames(IGraphBuilder *graph)
{
    std::vector<std::u16string> names;
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(&filters);
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        FILTER_INFO info{};
        filter->QueryFilterInfo(&info);
        if (info.pGraph)
            info.pGraph->Release();
        names.push_back(info.achName);
    }
    return names;
}

HRESULT TGrabGraph::Build(const QString &file)
{
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Graph));
    if (FAILED(hr))
        return hr;
    Graph.As(&Control);
    Graph.As(&Seeking);
    hr = CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Source));
    if (FAILED(hr))
        return hr;
    ComPtr<IFileSourceFilter> load;
    Source.As(&load);
    const std::u16string path = file.toStdU16String();
    hr = load->Load(path.c_str(), nullptr);
    if (FAILED(hr))
        return hr;
    Graph->AddFilter(Source.Get(), u"Source Filter");
    CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Grabber));
    Grabber.As(&SampleGrabber);
    Graph->AddFilter(Grabber.Get(), u"Sample Grabber");
    CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Renderer));
    Graph->AddFilter(Renderer.Get(), u"Nill renderer");
    SampleGrabber->SetBufferSamples(TRUE);
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB32;
    SampleGrabber->SetMediaType(&wanted);
    hr = Graph->Connect(FirstPin(Source.Get(), PINDIR_OUTPUT).Get(), FirstPin(Grabber.Get(), PINDIR_INPUT).Get());
    if (FAILED(hr))
        return hr;
    return Graph->Render(FirstPin(Grabber.Get(), PINDIR_OUTPUT).Get());
}

bool TGrabGraph::FrameSize(int &width, int &height)
{
    AM_MEDIA_TYPE type{};
    if (FAILED(SampleGrabber->GetConnectedMediaType(&type)))
        return false;
    const TMediaType owned(type);
    FreeMediaType(type);
    const BITMAPINFOHEADER *header = owned.BitmapHeader();
    if (!header)
        return false;
    width = header->biWidth;
    height = header->biHeight;
    return true;
}

bool TGrabGraph::GrabAt(LONGLONG position, std::vector<std::uint8_t> &pixels, int timeoutMs)
{
    if (FAILED(Seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)))
        return false;
    if (FAILED(Control->Pause()))
        return false;
    OAFilterState state;
    if (Control->GetState(timeoutMs, &state) != S_OK || state != State_Paused)
        return false;
    LONG size = 0;
    if (FAILED(SampleGrabber->GetCurrentBuffer(&size, nullptr)) || size <= 0)
        return false;
    pixels.resize(static_cast<std::size_t>(size));
    return SUCCEEDED(SampleGrabber->GetCurrentBuffer(&size, reinterpret_cast<LONG *>(pixels.data())));
}
