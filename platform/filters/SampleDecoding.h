// The step both stock decoders share: a media sample becomes an FFmpeg packet, which is
// sent to the decoder while the frames it has ready are delivered downstream. Called on
// the streaming thread of the decoder's input pin.
#pragma once

#include "dshow/Interfaces.h"
#include "filters/ffmpeg/Decoder.h"
#include "filters/ffmpeg/FFmpegPtr.h"

// A packet holding the sample's bytes and start time; null when memory runs out.
ff::PacketPtr PacketFromSample(IMediaSample *sample);

// Sends packet; while the decoder refuses input until its frames are taken, delivers them
// and tries again. Ends by delivering what the packet produced. A damaged packet is
// skipped (the stream goes on); a delivery that does not give S_OK ends the step with it.
template <class Deliver>
HRESULT SendAndDeliver(ff::Decoder &decoder, const AVPacket *packet, Deliver deliver)
{
    int rc = decoder.Send(packet);
    while (rc == AVERROR(EAGAIN)) {
        const HRESULT hr = deliver();
        if (hr != S_OK)
            return hr;
        rc = decoder.Send(packet);
    }
    return deliver();
}
