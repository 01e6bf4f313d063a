// IBasicAudio of the graph: the setting goes to every filter that takes it; the reading
// comes from the first. Without such a filter the graph has no volume (E_NOTIMPL).
#include "dshow/FilterGraph.h"

namespace {

// Gives the setting to every renderer; the last failure, if any, is the result.
template <class Setter>
HRESULT SetOnEvery(const std::vector<ComPtr<IBasicAudio>> &renderers, Setter set)
{
    if (renderers.empty())
        return E_NOTIMPL;
    HRESULT result = S_OK;
    for (const auto &audio : renderers)
        if (const HRESULT hr = set(*audio); FAILED(hr))
            result = hr;
    return result;
}

} // namespace

std::vector<ComPtr<IBasicAudio>> TFilterGraph::AudioRenderers()
{
    TLockGuard lock(FLock);
    std::vector<ComPtr<IBasicAudio>> renderers;
    for (const TEntry &entry : FFilters) {
        ComPtr<IBasicAudio> audio;
        if (SUCCEEDED(entry.Filter->QueryInterface(IID_PPV_ARGS(&audio))))
            renderers.push_back(audio);
    }
    return renderers;
}

HRESULT TFilterGraph::put_Volume(LONG volume)
{
    if (volume < -10000 || volume > 0)
        return E_INVALIDARG;
    return SetOnEvery(AudioRenderers(), [volume](IBasicAudio &audio) { return audio.put_Volume(volume); });
}

HRESULT TFilterGraph::get_Volume(LONG *volume)
{
    if (!volume)
        return E_POINTER;
    const auto renderers = AudioRenderers();
    return renderers.empty() ? E_NOTIMPL : renderers.front()->get_Volume(volume);
}

HRESULT TFilterGraph::put_Balance(LONG balance)
{
    if (balance < -10000 || balance > 10000)
        return E_INVALIDARG;
    return SetOnEvery(AudioRenderers(), [balance](IBasicAudio &audio) { return audio.put_Balance(balance); });
}

HRESULT TFilterGraph::get_Balance(LONG *balance)
{
    if (!balance)
        return E_POINTER;
    const auto renderers = AudioRenderers();
    return renderers.empty() ? E_NOTIMPL : renderers.front()->get_Balance(balance);
}
