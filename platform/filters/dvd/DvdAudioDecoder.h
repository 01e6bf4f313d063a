// The audio decoder of the DVD graph: AC-3, MPEG audio and LPCM from the navigator's
// audio pin, as 16-bit PCM. The navigator attaches the new stream's type to the first
// sample after the user or the disc switches to a stream of another format; the decoder
// then reopens for it. Runs on the navigator's audio delivery thread.
#pragma once

#include "filters/AudioDecoder.h"

PVR_DEFINE_GUID(CLSID_DvdAudioDecoder, "{2B8E6D1F-4C7A-4E95-B3D2-7A1C5E9F0B64}");

namespace dvd {

class TDvdAudioDecoder final : public TAudioDecoder {
public:
    TDvdAudioDecoder() : TAudioDecoder(CLSID_DvdAudioDecoder) {}

protected:
    HRESULT CheckInputType(const TMediaType &type) override;
    HRESULT Receive(IMediaSample *sample) override;
};

} // namespace dvd
