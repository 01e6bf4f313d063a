// Helpers of the key-frame tests: the configuration library bound as the bench program
// binds it, the decoder families filled in as the player fills them, and reference
// thumbnails made from FFmpeg's own decode of a frame, stretched as the puller stretches.
#pragma once

#include "MediaFixtures.h"

#include "vcl/Bitmap.h"

#include <QImage>
#include <QString>

namespace kftest {

// The folder of the key-frame tests' own recordings (black.mpg, short.mpg,
// audioonly.mpg, empty.mpg, garbage.mpg, notmedia.avi); empty when making them failed.
QString OwnFolder();

// The folder of the recordings in every container and codec the machine's ffmpeg can
// write (make_codec_fixtures.sh: CODEC.CONTAINER, 2 s at 25 fps); empty when making them
// failed.
QString CodecFolder();

// Binds the built-in configuration library once per process and fills the installed
// decoder families (both sets) from the filters this process has.
void PrepareMediaSupport();

// Frame `index` of `file` as FFmpeg decodes it (through the FFmpeg filter chain `filter`
// when one is given), stretched to width x height the way the puller draws it; null when
// FFmpeg could not decode that frame.
QImage ReferenceThumbnail(const QString &file, int index, int width, int height, const QString &filter = QString());

// Frame `index` of `file` as FFmpeg decodes it and scales it to width x height in the same
// step (its bicubic scaler, as the thumbnailer tool scales); null when FFmpeg could not.
QImage ScaledReference(const QString &file, int index, int width, int height);

// Mean absolute per-channel difference of two pictures of the same size (255 when the
// sizes differ or either is null).
double MeanDifference(const QImage &a, const QImage &b);

// A copy of a fixture recording in a fresh folder of the test's own, for tests that put
// files beside it (a frame index) or list a folder.
QString CopyToScratch(const QString &file, const QString &scratchDir);

// Writes the ".mlmix" index of `media` beside it with the indexing tool; false on failure.
bool MakeIndex(const QString &media);

} // namespace kftest
