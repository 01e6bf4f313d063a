// Makes one thumbnail picture of a recording with the key-frame puller: probes the file
// for its duration and frame size (for a position in percent and a size that keeps the
// frame's proportions), grabs the frame, optionally draws a film strip, and writes it.
// Runs on the calling thread; the configuration library must be bound.
#pragma once

#include "ThumbnailOptions.h"

namespace thumbnailer {

// The thumbnail size for a frame of frameWidth x frameHeight, within what the puller makes.
void ThumbnailSize(const TOptions &options, int frameWidth, int frameHeight, int &width, int &height);

// Writes options.Output; false with the reason in `error`.
bool MakeThumbnail(const TOptions &options, QString &error);

} // namespace thumbnailer
