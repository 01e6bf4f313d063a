#include "graph/DScalerConfig.h"

#include "graph/KorvelConfig.h"

namespace DScalerConfig {

bool SetupDemux(IBaseFilter *Demux) { return KorvelConfig::SetupDemux(Demux); }

} // namespace DScalerConfig
