#include "NullRenderer.h"

#include "StockFilters.h"

TNullRenderer::TNullRenderer() : TBaseRenderer(CLSID_NullRenderer) {}
