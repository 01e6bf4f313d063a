#include "VxDecoderSwap.h"

#include "dshow/GraphUtil.h"

namespace {
// How long the graph may take to settle in its old state again.
constexpr LONG kStateWaitMs = 2000;
} // namespace

TVxDecoderSwap::TVxDecoderSwap(IGraphBuilder *Graph, IBaseFilter *Old) : FGraph(Graph), FOld(Old)
{
    if (!FGraph || !FOld) return;
    for (const ComPtr<IPin> &pin : PinsOf(Old, PINDIR_INPUT))
        if (ComPtr<IPin> peer = PeerOf(pin.Get())) FUpstream.push_back(peer);
    for (const ComPtr<IPin> &pin : PinsOf(Old, PINDIR_OUTPUT))
        if (ComPtr<IPin> peer = PeerOf(pin.Get())) FDownstream.push_back(peer);
    if (FUpstream.empty() && FDownstream.empty()) return;
    ComPtr<IMediaControl> control;
    if (FAILED(FGraph.As(&control))) return;
    if (FAILED(control->GetState(kStateWaitMs, &FState))) FState = State_Paused;
    if (FState != State_Stopped) {
        control->Stop();
        FRestored = false;
    }
}

void TVxDecoderSwap::RemoveOld()
{
    if (FGraph && FOld) FGraph->RemoveFilter(FOld.Get());
    FOld.Reset();
}

bool TVxDecoderSwap::Reconnect(IBaseFilter *Replacement)
{
    bool ok = true;
    for (const ComPtr<IPin> &upstream : FUpstream) {
        bool linked = false;
        for (const ComPtr<IPin> &input : PinsOf(Replacement, PINDIR_INPUT))
            if (!PeerOf(input.Get()) && SUCCEEDED(FGraph->Connect(upstream.Get(), input.Get()))) {
                linked = true;
                break;
            }
        ok = ok && linked;
    }
    // Output pins may appear only once the input is connected, so they are looked up now.
    for (const ComPtr<IPin> &downstream : FDownstream) {
        bool linked = false;
        for (const ComPtr<IPin> &output : PinsOf(Replacement, PINDIR_OUTPUT))
            if (!PeerOf(output.Get()) && SUCCEEDED(FGraph->Connect(output.Get(), downstream.Get()))) {
                linked = true;
                break;
            }
        ok = ok && linked;
    }
    Restore();
    return ok;
}

void TVxDecoderSwap::Restore()
{
    if (FRestored) return;
    FRestored = true;
    ComPtr<IMediaControl> control;
    if (FAILED(FGraph.As(&control))) return;
    if (FState == State_Running)
        control->Run();
    else
        control->Pause();
    OAFilterState state = State_Stopped;
    control->GetState(kStateWaitMs, &state);
}

TVxDecoderSwap::~TVxDecoderSwap()
{
    Restore();
}
