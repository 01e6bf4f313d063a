// Replacing a decoder of a built graph: the graph is stopped, the old decoder taken out and
// the new one connected between the pins the old one sat between, then the graph returns
// to the state it had, so the picture or sound comes back with the new decoder.
#pragma once

#include "com/ComPtr.h"
#include "dshow/Interfaces.h"

#include <vector>

class TVxDecoderSwap {
public:
    // Notes where Old is connected and stops the graph when it is connected and running.
    TVxDecoderSwap(IGraphBuilder *Graph, IBaseFilter *Old);
    // Removes Old from the graph (also when it was not connected).
    void RemoveOld();
    // Connects Replacement (already in the graph) where Old was; false when a link could
    // not be made. Then restores the graph's state.
    bool Reconnect(IBaseFilter *Replacement);
    // Restores the graph's state if Reconnect did not.
    ~TVxDecoderSwap();
    TVxDecoderSwap(const TVxDecoderSwap &) = delete;
    TVxDecoderSwap &operator=(const TVxDecoderSwap &) = delete;

private:
    void Restore();
    ComPtr<IGraphBuilder> FGraph;
    ComPtr<IBaseFilter> FOld;
    std::vector<ComPtr<IPin>> FUpstream;   // output pins that fed Old
    std::vector<ComPtr<IPin>> FDownstream; // input pins Old fed
    OAFilterState FState = State_Stopped;
    bool FRestored = true;
};
