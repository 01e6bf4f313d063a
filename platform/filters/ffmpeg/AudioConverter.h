// Converts decoded audio of any sample format to interleaved signed 16-bit PCM with
// libswresample, keeping rate and channel count. Owned by the audio decoder filter and
// called on its streaming thread.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

#include <vector>

namespace ff {

class AudioConverter {
public:
    AudioConverter() = default;
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;

    // Appends the frame's samples as 16-bit interleaved PCM to `out`; false on failure.
    bool ToS16(const AVFrame *frame, std::vector<uint8_t> &out);

private:
    SwrContextPtr FContext;
    int FRate = 0, FChannels = 0;
    int FFormat = -1;
};

} // namespace ff
