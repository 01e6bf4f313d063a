// The DScaler codec set: its decoder takes no settings from the system (no quality,
// resolution or frame index), so only its demultiplexer is set up, as a Korvel splitter.
#pragma once

class IBaseFilter;

namespace DScalerConfig {

bool SetupDemux(IBaseFilter *Demux);

} // namespace DScalerConfig
