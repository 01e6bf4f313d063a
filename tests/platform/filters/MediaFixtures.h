// Test recordings made at test time by make_fixtures.sh, once per build tree (several
// test processes may ask at once; a lock file serialises them), and reference frames
// decoded by the ffmpeg command-line tool for comparison (cached beside the recordings).
// PVR_FIXTURE_DIR in the environment names an existing fixture folder to use instead.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace fixtures {

// The folder holding the recordings; empty when the script failed.
QString Folder();
QString Path(const char *name);

// Frame `index` of `file` as FFmpeg decodes it, passed through the FFmpeg filter chain
// `filter` when one is given: top-down BGRA rows.
std::vector<std::uint8_t> ReferenceFrame(const QString &file, int index, const QString &filter = QString());

// The FFmpeg filter chain that blends each line of every plane with the next, rounding
// half up (the last line with itself), as the outside decoders deinterlace.
QString LineBlendFilter();

// Largest per-channel difference and the mean absolute difference between a bottom-up
// BGRA picture and a top-down one of the same size.
struct TDifference {
    int Max = 255;
    double Mean = 255;
};
TDifference CompareBottomUp(const std::uint8_t *bottomUp, const std::vector<std::uint8_t> &topDown, int width, int height);

} // namespace fixtures
