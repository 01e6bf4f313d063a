// The Null Renderer (CLSID_NullRenderer): takes any sample and discards it, keeping the
// timing of a renderer (cueing when paused, the clock when running).
#pragma once

#include "dshow/Renderer.h"

class TNullRenderer final : public TBaseRenderer {
public:
    TNullRenderer();

protected:
    HRESULT CheckMediaType(const TMediaType &) override { return S_OK; }
};
