// Makes the graph manager creatable by class identifier as soon as the engine is linked.
#include "dshow/FilterGraph.h"

#include "com/ClassRegistry.h"

namespace {

const bool registered = [] {
    com::RegisterComClass(CLSID_FilterGraph, com::ClassFactoryOf<TFilterGraph>());
    return true;
}();

} // namespace
