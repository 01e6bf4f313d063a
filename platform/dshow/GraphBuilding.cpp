// Automatic connection: Connect and Render first try filters already in the graph that
// have an unconnected input (a filter a program placed and configured there on purpose),
// then insert registered filters, highest merit first, until the pins meet or the stream
// reaches a renderer.
#include "dshow/FilterGraph.h"

#include "dshow/GraphUtil.h"

#include "base/Trace.h"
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

ComPtr<IBaseFilter> TFilterGraph::AddCandidate(const com::TFilterRegistration &candidate)
{
    const QByteArray name = candidate.FriendlyName.toUtf8();
    ComPtr<IBaseFilter> filter;
    const HRESULT created = CoCreateInstance(candidate.Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter));
    if (FAILED(created) || !filter) {
        PVR_TRACE(Graph, "trying %s (merit 0x%08x): not created (0x%08x)", name.constData(),
                  static_cast<unsigned>(candidate.Merit), static_cast<unsigned>(created));
        return nullptr;
    }
    const std::u16string wide = candidate.FriendlyName.toStdU16String();
    if (const HRESULT added = AddFilter(filter.Get(), wide.c_str()); FAILED(added)) {
        PVR_TRACE(Graph, "trying %s (merit 0x%08x): not added (0x%08x)", name.constData(),
                  static_cast<unsigned>(candidate.Merit), static_cast<unsigned>(added));
        return nullptr;
    }
    PVR_TRACE(Graph, "trying %s (merit 0x%08x)", name.constData(), static_cast<unsigned>(candidate.Merit));
    return filter;
}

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
        if (PeerOf(in.Get()))
            continue;
        if (const HRESULT hr = output->Connect(in.Get(), nullptr); FAILED(hr)) {
            PVR_TRACE(Graph, "%s refuses %s (0x%08x)", qUtf8Printable(NameOf(in.Get())),
                      qUtf8Printable(NameOf(output)), static_cast<unsigned>(hr));
            continue;
        }
        // A splitter's outputs exist only once its input is connected.
        for (const ComPtr<IPin> &out : PinsOf(filter, PINDIR_OUTPUT))
            if (!PeerOf(out.Get()) && SUCCEEDED(ConnectThrough(out.Get(), input, depth + 1)))
                return true;
        PVR_TRACE(Graph, "no way on from %s to %s", qUtf8Printable(NameOf(filter)), qUtf8Printable(NameOf(input)));
        DisconnectPair(output);
    }
    return false;
}

HRESULT TFilterGraph::ConnectThrough(IPin *output, IPin *input, int depth)
{
    HRESULT hr = output->Connect(input, nullptr);
    PVR_TRACE(Graph, "connect %s directly to %s: %s (0x%08x)", qUtf8Printable(NameOf(output)),
              qUtf8Printable(NameOf(input)), SUCCEEDED(hr) ? "connected" : "refused", static_cast<unsigned>(hr));
    if (SUCCEEDED(hr))
        return hr;
    if (depth >= kMaxDepth) {
        PVR_TRACE(Graph, "%d filters deep: no further filter is put between", depth);
        return VFW_E_CANNOT_CONNECT;
    }
    for (const ComPtr<IBaseFilter> &filter : FiltersToTry(output, input)) {
        PVR_TRACE(Graph, "trying %s, in the graph already", qUtf8Printable(NameOf(filter.Get())));
        if (ConnectVia(filter.Get(), output, input, depth))
            return S_OK;
    }
    const CLSID own = ClassOf(FilterOf(output).Get());
    const CLSID target = ClassOf(FilterOf(input).Get());
    for (const com::TFilterRegistration &candidate : CandidatesFor(output)) {
        if (candidate.Clsid == own || candidate.Clsid == target)
            continue;
        const ComPtr<IBaseFilter> filter = AddCandidate(candidate);
        if (!filter)
            continue;
        if (ConnectVia(filter.Get(), output, input, depth)) {
            PVR_TRACE(Graph, "%s connected through %s", qUtf8Printable(NameOf(output)),
                      qUtf8Printable(candidate.FriendlyName));
            return S_OK;
        }
        PVR_TRACE(Graph, "%s removed again", qUtf8Printable(candidate.FriendlyName));
        RemoveAndDisconnect(filter.Get());
    }
    PVR_TRACE(Graph, "cannot connect %s to %s", qUtf8Printable(NameOf(output)), qUtf8Printable(NameOf(input)));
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
    // Renders on through one of the filter's free inputs.
    const auto renderVia = [this, output, &renderOutputs](IBaseFilter *filter) REQUIRES(FLock) -> HRESULT {
        for (const ComPtr<IPin> &in : PinsOf(filter, PINDIR_INPUT)) {
            if (PeerOf(in.Get()))
                continue;
            if (const HRESULT hr = output->Connect(in.Get(), nullptr); FAILED(hr)) {
                PVR_TRACE(Graph, "%s refuses %s (0x%08x)", qUtf8Printable(NameOf(in.Get())),
                          qUtf8Printable(NameOf(output)), static_cast<unsigned>(hr));
                continue;
            }
            const HRESULT hr = renderOutputs(filter);
            PVR_TRACE(Graph, "%s rendered through %s: 0x%08x", qUtf8Printable(NameOf(output)),
                      qUtf8Printable(NameOf(filter)), static_cast<unsigned>(hr));
            if (SUCCEEDED(hr))
                return hr;
            DisconnectPair(output);
        }
        return VFW_E_CANNOT_RENDER;
    };
    if (depth >= kMaxDepth) {
        PVR_TRACE(Graph, "%d filters deep: %s is not rendered", depth, qUtf8Printable(NameOf(output)));
        return VFW_E_CANNOT_RENDER;
    }

    // Filters already in the graph come first (a renderer placed there on purpose).
    for (const ComPtr<IBaseFilter> &filter : FiltersToTry(output, nullptr)) {
        PVR_TRACE(Graph, "render %s: trying %s, in the graph already", qUtf8Printable(NameOf(output)),
                  qUtf8Printable(NameOf(filter.Get())));
        if (const HRESULT hr = renderVia(filter.Get()); SUCCEEDED(hr))
            return hr;
    }

    const CLSID own = ClassOf(FilterOf(output).Get());
    for (const com::TFilterRegistration &candidate : CandidatesFor(output)) {
        if (candidate.Clsid == own)
            continue;
        const ComPtr<IBaseFilter> filter = AddCandidate(candidate);
        if (!filter)
            continue;
        if (const HRESULT hr = renderVia(filter.Get()); SUCCEEDED(hr))
            return hr;
        PVR_TRACE(Graph, "%s removed again", qUtf8Printable(candidate.FriendlyName));
        RemoveAndDisconnect(filter.Get());
    }
    PVR_TRACE(Graph, "cannot render %s", qUtf8Printable(NameOf(output)));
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
    PVR_TRACE(Graph, "file source for %s: %s (0x%08x)", qUtf8Printable(QString::fromUtf16(file)),
              SUCCEEDED(hr) ? "loaded" : "refused", static_cast<unsigned>(hr));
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
    PVR_TRACE(Graph, "render file %s: %d outputs rendered, %d not wholly", qUtf8Printable(QString::fromUtf16(file)),
              rendered, failed);
    if (rendered == 0) {
        RemoveAndDisconnect(source.Get());
        return VFW_E_CANNOT_RENDER;
    }
    return failed ? VFW_S_PARTIAL_RENDER : S_OK;
}
