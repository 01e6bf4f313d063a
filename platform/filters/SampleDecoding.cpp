#include "SampleDecoding.h"

#include <algorithm>

ff::PacketPtr PacketFromSample(IMediaSample *sample)
{
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    const LONG length = sample->GetActualDataLength();
    ff::PacketPtr packet = ff::MakePacket();
    if (!packet || av_new_packet(packet.get(), length) < 0)
        return nullptr;
    std::copy_n(data, length, packet->data);
    REFERENCE_TIME start = 0, stop = 0;
    packet->pts = SUCCEEDED(sample->GetTime(&start, &stop)) ? start : AV_NOPTS_VALUE;
    return packet;
}
