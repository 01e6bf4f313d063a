// Automatic connection: Connect and Render first try filters already in the graph that
// have an unconnected input (a filter a program placed and configured there on purpose),
// then insert registered filters, highest merit first, until the pins meet or the stream
// reaches a renderer.
#include "dshow/FilterGraph.h"

#include "dshow/GraphUtil.h"

#include "com/FilterRegistry.h"

namespace {

// Enough for source → splitter → decoder → converter → target, with room to spare.
constexpr int kMaxDepth = 5;

CLSID ClassOf(IBaseFilter *filter)
{
    CLSID clsid = GUID_NULL;
    if (filter)
        filter->GetClassID(&clsid);
    return clsid;
}

std::vector<com::TFilterRegistration> CandidatesFor(IPin *output)
{
    std::vector<GUID> pairs = TypePairsOf(output);
    if (pairs.empty())
        return {};
    com::TFilterQuery query;
    query.MinMerit = MERIT_DO_NOT_USE + 1;
    query.InputNeeded = true;
    query.InputTypes = std::move(pairs);
    return com::MatchingFilters(query);
}

void DisconnectPair(IPin *a)
{
    if (ComPtr<IPin> b = PeerOf(a)) {
        b->Disconnect();
        a->Disconnect();
    }
}

} // namespace

bool TFilterGraph::IsUpstreamOf(IBaseFilter *candidate, IPin *pin)
{
    ComPtr<IBaseFilter> filter = FilterOf(pin);
    for (int guard = 0; filter && guard < 64; ++guard) {
        if (filter.Get() == candidate)
            return true;
        ComPtr<IBaseFilter> up;
        for (const ComPtr<IPin> &in : PinsOf(filter.Get(), PINDIR_INPUT))
            if (ComPtr<IPin> peer = PeerOf(in.Get())) {
                up = FilterOf(peer.Get());
                break;
            }
        filter = up;
    }
    return false;
}

std::vector<ComPtr<IBaseFilter>> TFilterGraph::FiltersToTry(IPin *output, IPin *input)
{
    const ComPtr<IBaseFilter> target = input ? FilterOf(input) : nullptr;
    std::vector<ComPtr<IBaseFilter>> result;
    for (const TEntry &entry : FFilters)
        if (entry.Filter != target && !IsUpstreamOf(entry.Filter.Get(), output))
            result.push_back(entry.Filter);
    return result;
}

bool TFilterGraph::ConnectVia(IBaseFilter *filter, IPin *output, IPin *input, int depth)
{
    for (const ComPtr<IPin> &in : PinsOf(filter, PINDIR_INPUT)) {
        if (PeerOf(in.Get()) || FAILED(output->Connect(in.Get(), nullptr)))
            continue;
        // A splitter's outputs exist only once its input is connected.
        for (const ComPtr<IPin> &out : PinsOf(filter, PINDIR_OUTPUT))
            if (!PeerOf(out.Get()) && SUCCEEDED(ConnectThrough(out.Get(), input, depth + 1)))
                return true;
        DisconnectPair(output);
    }
    return false;
}

HRESULT TFilterGraph::ConnectThrough(IPin *output, IPin *input, int depth)
{
    HRESULT hr = output->Connect(input, nullptr);
    if (SUCCEEDED(hr))
        return hr;
    if (depth >= kMaxDepth)
        return VFW_E_CANNOT_CONNECT;
    for (const ComPtr<IBaseFilter> &filter : FiltersToTry(output, input))
        if (ConnectVia(filter.Get(), output, input, depth))
            return S_OK;
    const CLSID own = ClassOf(FilterOf(output).Get());
    const CLSID target = ClassOf(FilterOf(input).Get());
    for (const com::TFilterRegistration &candidate : CandidatesFor(output)) {
        if (candidate.Clsid == own || candidate.Clsid == target)
            continue;
        ComPtr<IBaseFilter> filter;
        if (FAILED(CoCreateInstance(candidate.Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter))) || !filter)
            continue;
        const std::u16string name = candidate.FriendlyName.toStdU16String();
        if (FAILED(AddFilter(filter.Get(), name.c_str())))
            continue;
        if (ConnectVia(filter.Get(), output, input, depth))
            return S_OK;
        RemoveAndDisconnect(filter.Get());
    }
    return VFW_E_CANNOT_CONNECT;
}

HRESULT TFilterGraph::Connect(IPin *output, IPin *input)
{
    if (!output || !input)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    PIN_DIRECTION d1, d2;
    if (FAILED(output->QueryDirection(&d1)) || FAILED(input->QueryDirection(&d2)))
        return E_FAIL;
    if (d1 != PINDIR_OUTPUT || d2 != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    if (PeerOf(output) || PeerOf(input))
        return VFW_E_ALREADY_CONNECTED;
    const HRESULT hr = ConnectThrough(output, input, 0);
    return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT TFilterGraph::RenderFrom(IPin *output, int depth)
{
    // The outputs of a filter just reached; S_OK when all are rendered, the partial result
    // when some are, failure when none is.
    const auto renderOutputs = [this, depth](IBaseFilter *filter) REQUIRES(FLock) -> HRESULT {
        int rendered = 0, failed = 0;
        for (const ComPtr<IPin> &out : PinsOf(filter, PINDIR_OUTPUT)) {
            if (PeerOf(out.Get()))
                continue;
            if (SUCCEEDED(RenderFrom(out.Get(), depth + 1)))
                ++rendered;
            else
                ++failed;
        }
        if (failed == 0)
            return S_OK;
        return rendered > 0 ? VFW_S_PARTIAL_RENDER : VFW_E_CANNOT_RENDER;
    };
    if (depth >= kMaxDepth)
        return VFW_E_CANNOT_RENDER;

    // Filters already in the graph come first (a renderer placed there on purpose).
    for (const ComPtr<IBaseFilter> &filter : FiltersToTry(output, nullptr)) {
        for (const ComPtr<IPin> &in : PinsOf(filter.Get(), PINDIR_INPUT)) {
            if (PeerOf(in.Get()) || FAILED(output->Connect(in.Get(), nullptr)))
                continue;
            const HRESULT hr = renderOutputs(filter.Get());
            if (SUCCEEDED(hr))
                return hr;
            DisconnectPair(output);
        }
    }

    const CLSID own = ClassOf(FilterOf(output).Get());
    for (const com::TFilterRegistration &candidate : CandidatesFor(output)) {
        if (candidate.Clsid == own)
            continue;
        ComPtr<IBaseFilter> filter;
        if (FAILED(CoCreateInstance(candidate.Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter))) || !filter)
            continue;
        const std::u16string name = candidate.FriendlyName.toStdU16String();
        if (FAILED(AddFilter(filter.Get(), name.c_str())))
            continue;
        for (const ComPtr<IPin> &in : PinsOf(filter.Get(), PINDIR_INPUT)) {
            if (PeerOf(in.Get()) || FAILED(output->Connect(in.Get(), nullptr)))
                continue;
            const HRESULT hr = renderOutputs(filter.Get());
            if (SUCCEEDED(hr))
                return hr;
            DisconnectPair(output);
        }
        RemoveAndDisconnect(filter.Get());
    }
    return VFW_E_CANNOT_RENDER;
}

HRESULT TFilterGraph::Render(IPin *output)
{
    if (!output)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    PIN_DIRECTION d;
    if (FAILED(output->QueryDirection(&d)) || d != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (PeerOf(output))
        return VFW_E_ALREADY_CONNECTED;
    return RenderFrom(output, 0);
}

HRESULT TFilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter **filter)
{
    if (!file || !filter)
        return E_POINTER;
    *filter = nullptr;
    ComPtr<IBaseFilter> source;
    HRESULT hr = CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source));
    if (FAILED(hr))
        return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    ComPtr<IFileSourceFilter> loader;
    if (FAILED(source.As(&loader)))
        return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    hr = loader->Load(file, nullptr);
    if (FAILED(hr))
        return hr;
    hr = AddFilter(source.Get(), name ? name : file);
    if (FAILED(hr))
        return hr;
    *filter = source.Detach();
    return S_OK;
}

HRESULT TFilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    TLockGuard lock(FLock);
    ComPtr<IBaseFilter> source;
    HRESULT hr = AddSourceFilter(file, nullptr, &source);
    if (FAILED(hr))
        return hr;
    int rendered = 0, failed = 0;
    for (const ComPtr<IPin> &out : PinsOf(source.Get(), PINDIR_OUTPUT)) {
        const HRESULT result = Render(out.Get());
        if (SUCCEEDED(result))
            ++rendered;
        if (FAILED(result) || result == VFW_S_PARTIAL_RENDER)
            ++failed; // a stream further down went unrendered
    }
    if (rendered == 0) {
        RemoveAndDisconnect(source.Get());
        return VFW_E_CANNOT_RENDER;
    }
    return failed ? VFW_S_PARTIAL_RENDER : S_OK;
}
