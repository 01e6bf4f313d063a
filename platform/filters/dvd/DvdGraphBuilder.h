// The DVD graph builder: an empty filter graph made with it, which RenderDvdVideoVolume
// fills with the navigator, the decoders the registry offers for its pins and the
// renderers; GetDvdInterface hands out the navigator's interfaces and the graph's.
// Called on the program's thread.
#pragma once

#include "dshow/DvdInterfaces.h"

namespace dvd {

class TDvdGraphBuilder final : public TComObject<IDvdGraphBuilder> {
public:
    TDvdGraphBuilder();

    HRESULT GetFiltergraph(IGraphBuilder **graph) override;
    HRESULT GetDvdInterface(REFIID iid, void **object) override;
    HRESULT RenderDvdVideoVolume(LPCWSTR path, DWORD flags, AM_DVD_RENDERSTATUS *status) override;

private:
    ComPtr<IBaseFilter> FindNavigator();

    ComPtr<IGraphBuilder> FGraph;
};

} // namespace dvd
