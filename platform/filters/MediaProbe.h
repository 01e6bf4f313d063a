// What FFmpeg makes of a file, for the messages of a program that cannot play it: whether
// it opens as a container, whether its streams can be read, and its video codec.
#pragma once

#include <string>

struct TMediaProbe {
    std::string OpenError;    // FFmpeg's text when the file does not open; empty when it does
    bool StreamsKnown = false; // the streams could be read
    std::string VideoCodec;   // the codec of the best video stream; empty when there is none
};

TMediaProbe ProbeMedia(const std::string &path);
