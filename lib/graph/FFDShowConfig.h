// Configuration of the ffdshow video decoder through its numbered parameters.
#pragma once

class IBaseFilter;

namespace FFDShowConfig {

// Writes the system's parameter sequence; true when every write the sequence relies on
// was taken (see FFDShowConfig.cpp).
bool SetupDecoder(IBaseFilter *Decoder);

} // namespace FFDShowConfig
