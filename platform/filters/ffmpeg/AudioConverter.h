// Converts decoded audio of any sample format to interleaved signed 16-bit PCM with
// libswresample, keeping rate and channel count unless a target is set: then every frame
// comes out at that rate and channel count (mixed down or up), so a stream that changes
// its layout keeps matching the type agreed at connection. Owned by the audio decoder
// filter and called on its streaming thread.
#pragma once

#include "filters/ffmpeg/FFmpegPtr.h"

#include <vector>

namespace ff {

class AudioConverter {
public:
    AudioConverter() = default;
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;

    // The rate and channel count of all output; 0 and 0 keep each frame's own.
    void SetTarget(int rate, int channels);
    // Appends the frame's samples as 16-bit interleaved PCM to `out`; false on failure.
    bool ToS16(const AVFrame *frame, std::vector<uint8_t> &out);

private:
    SwrContextPtr FContext;
    int FRate = 0, FChannels = 0;
    int FFormat = -1;
    int FTargetRate = 0, FTargetChannels = 0;
};

} // namespace ff
