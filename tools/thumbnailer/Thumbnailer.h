// Makes thumbnail pictures of recordings: checks that the input can be read, builds an
// extraction graph for it (which tells the duration and the frame size, for a position in
// percent and a size that keeps the frame's proportions), grabs the frame there, stretches
// it, optionally draws a film strip, and writes the picture so that a failed write leaves
// any old picture as it was.
//
// One TThumbnailMaker belongs to one thread, which builds and runs its graphs; makers on
// several threads work side by side. The configuration library must be bound first.
#pragma once

#include "ThumbnailOptions.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include <QImage>
#include <QList>
#include <utility>

namespace thumbnailer {

// The thumbnail size for a frame of frameWidth x frameHeight, within what the puller makes.
void ThumbnailSize(const TOptions &options, int frameWidth, int frameHeight, int &width, int &height);

class TThumbnailMaker {
public:
    explicit TThumbnailMaker(const TOptions &options);

    // The thumbnail of `input` at the options' position and size; false with the reason
    // in `error` ("FILE: no such file", "FILE: has no video", ...).
    bool Make(const QString &input, QImage &picture, QString &error);

private:
    bool MakeOrThrow(const QString &input, QImage &picture, QString &error);

    const TOptions &FOptions;
    TVxFolderKeyframePuller FPuller{nullptr}; // the settings every graph of this maker reads
};

using TPictureText = QList<std::pair<QString, QString>>;

// Writes `picture` to `path` in the options' format (PNG text chunks from `text`); false
// with the reason in `error`.
bool WritePicture(const QImage &picture, const QString &path, const TOptions &options, const TPictureText &text,
                  QString &error);

// Makes one thumbnail of options.Inputs[0] into options.Output; false with the reason in `error`.
bool MakeThumbnail(const TOptions &options, QString &error);

} // namespace thumbnailer
