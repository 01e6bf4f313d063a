// A grabbing graph as programs build it: file source → (whatever Connect inserts) →
// Sample Grabber wanting RGB32 → Null Renderer, with helpers to seek and take a frame.
#pragma once

#include "dshow/Interfaces.h"
#include "filters/StockFilters.h"

#include <QString>
#include <string>
#include <vector>

// The filter's first pin of that direction, or null.
ComPtr<IPin> FirstPin(IBaseFilter *filter, PIN_DIRECTION direction);

// The names of the graph's filters, in its enumeration order.
std::vector<std::u16string> FilterNames(IGraphBuilder *graph);

struct TGrabGraph {
    ComPtr<IGraphBuilder> Graph;
    ComPtr<IBaseFilter> Source, Grabber, Renderer;
    ComPtr<ISampleGrabber> SampleGrabber;
    ComPtr<IMediaControl> Control;
    ComPtr<IMediaSeeking> Seeking;

    // The HRESULT of the first step that failed (load, connect, render), S_OK when built.
    HRESULT Build(const QString &file);
    // Seeks to `position` (in the graph's time format), pauses, waits for the cue and
    // copies the grabbed buffer; false when any step fails or times out.
    bool GrabAt(LONGLONG position, std::vector<std::uint8_t> &pixels, int timeoutMs = 10000);
    // Width and height of the connected RGB32 type.
    bool FrameSize(int &width, int &height);
};
