// Builds the frame index of a recording: opens it with libavformat, decodes its main video
// stream with libavcodec and records one entry per decoded frame, in the order the decoder
// returns them, which is presentation order. Frame times count from the start of the video
// stream, as the engine's splitter counts positions. Runs on the calling thread and reads
// the recording once.
#pragma once

#include "outside/MlmixFormat.h"

#include <QString>

namespace mlmix_index {

// What a scan passed over in a damaged recording.
struct TSkipped {
    int Frames = 0;        // video packets the decoder refused or made no picture of
    int Missing = 0;       // video frames the demuxer passed over: gaps in the time stamps,
                           // or fewer packets than the container lists
    int DamagedReads = 0;  // reads the demuxer failed and read on after
    qint64 RestFrom = -1;  // where damage that ran to the end began (bytes), -1 when none

    bool Any() const { return Frames > 0 || Missing > 0 || DamagedReads > 0 || RestFrom >= 0; }
    // One line for the user, "skipped in NAME: ..."; empty when nothing was skipped.
    QString Describe(const QString &path, qint64 size) const;
};

// False, with a one-line reason in `error`, when the recording cannot be opened, has no
// video stream, no decoder for it, or no frame that decodes. FFmpeg's own log lines go to
// the trace channel (decoder and splitter categories), not to stderr.
bool ScanRecording(const QString &path, mlmix::TFile &file, TSkipped &skipped, QString &error);

} // namespace mlmix_index
