// Thumbnails of many recordings in one process: the files of a folder or a list, made by
// parallel workers (one TThumbnailMaker each), written into an output folder or into the
// desktop's thumbnail cache (skipping files whose cached picture is current). Progress
// goes to standard error while it is a terminal; a summary gives every file its status.
#pragma once

#include "ThumbnailOptions.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace thumbnailer {

enum class TFileStatus { Written, Current, Failed };

struct TFileResult {
    QString Input;
    TFileStatus Status = TFileStatus::Failed;
    QString Output;  // the picture written or found current
    QString Message; // why it failed
};

// The recordings of `folder` by name (regular files with a video extension, not hidden);
// false with the reason in `error` when the folder cannot be listed.
bool RecordingsIn(const QString &folder, QStringList &files, QString &error);

// The picture's name in an output folder for `input`: its file name with the format's
// extension added ("rec.ts" -> "rec.ts.png").
QString OutputNameFor(const QString &input, const TOptions &options);

// Makes the thumbnail of every file with options.Jobs workers (0: one per processor);
// results in the order of `files`.
std::vector<TFileResult> MakeThumbnails(const QStringList &files, const TOptions &options);

// Prints one line per file ("0 written IN -> OUT", "0 current IN -> OUT", "1 failed
// MESSAGE") and a count; returns the run's exit status (1 when any file failed).
int PrintSummary(const std::vector<TFileResult> &results);

} // namespace thumbnailer
