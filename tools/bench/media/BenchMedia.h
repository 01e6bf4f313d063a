// The recordings and reference pictures of the thumbnail benchmarks. The folder holds 24
// generated recordings: MPEG-2 program and transport streams, H.264 in MP4 and Matroska,
// each at 720 x 576 and 1920 x 1080, three of each kind, made once and kept.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace bench {

// Runs a program to its end; true when it exited with 0.
bool RunQuietly(const QString &program, const QStringList &args, int timeoutMs = 600000);

// The recordings in `folder` (made where missing), by kind: three variants of each, the
// first `firstSeconds` long and each next one a second longer; empty when making one failed.
QStringList MakeRecordings(const QString &folder, int firstSeconds);

// The kind of a recording made by MakeRecordings ("1920x1080_ts").
QString KindOf(const QString &recording);

// Frames first..last of `file` as FFmpeg decodes them (through the FFmpeg filter chain
// `filter` when one is given), each stretched to width x height the way the puller draws;
// a null picture where FFmpeg gave none.
QList<QImage> ReferenceFrames(const QString &file, int first, int last, int width, int height,
                              const QString &filter = QString());
// The same frames scaled by FFmpeg to width x height in one step with its bicubic scaler,
// as pvr-thumbnailer scales.
QList<QImage> ScaledReferenceFrames(const QString &file, int first, int last, int width, int height);

// Mean absolute per-channel difference (255 when the sizes differ or either is null).
double MeanDifference(const QImage &a, const QImage &b);

} // namespace bench
