#include "VxFilterPages.h"

#include "com/Memory.h"
#include "dshow/PropertyPages.h"

HRESULT OpenFilterPropertyPages(OAHWND Owner, IBaseFilter *Filter)
{
    ComPtr<ISpecifyPropertyPages> specify;
    HRESULT hr = Filter->QueryInterface(IID_PPV_ARGS(&specify));
    if (FAILED(hr)) return hr;
    CAUUID pages{0, nullptr};
    hr = specify->GetPages(&pages);
    if (FAILED(hr)) return hr;
    FILTER_INFO info{};
    Filter->QueryFilterInfo(&info);
    ComPtr<IFilterGraph> graph;
    graph.Attach(info.pGraph); // the reference the information holds
    IUnknown *object = Filter;
    hr = OleCreatePropertyFrame(Owner, 0, 0, info.achName, 1, &object, pages.cElems, pages.pElems, 0, 0, nullptr);
    CoTaskMemFree(pages.pElems);
    return hr;
}
