// Builds the frame index of a recording: opens it with libavformat, decodes its main video
// stream with libavcodec and records one entry per decoded frame, in the order the decoder
// returns them, which is presentation order. Frame times count from the start of the video
// stream, as the engine's splitter counts positions. Runs on the calling thread and reads
// the recording once.
#pragma once

#include "outside/MlmixFormat.h"

#include <QString>

namespace mlmix_index {

// False, with a one-line reason in `error`, when the recording cannot be opened, has no
// video stream, no decoder for it, or no frame that decodes.
bool ScanRecording(const QString &path, mlmix::TFile &file, QString &error);

} // namespace mlmix_index
