// mlmix-index RECORDING [INDEX]: writes the frame index of RECORDING to INDEX, by default
// beside the recording with its extension replaced by ".mlmix" (where the key-frame puller
// looks for it). Exit status 0 on success (frames that do not decode are left out and named
// in one line), 1 when scanning or writing fails, 2 on bad usage.
#include "FrameScanner.h"

#include "base/Trace.h"
#include "base/ProgramInfo.h"
#include "outside/MlmixFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

QString DefaultIndexPath(const QString &recording) {
    const QFileInfo info(recording);
    return QDir(info.path()).filePath(info.completeBaseName() + ".mlmix");
}

const TProgramInfo kInfo{
    "mlmix-index", MLMIX_INDEX_VERSION,
    "Usage: mlmix-index [OPTION]... RECORDING [INDEX]\n"
    "Writes the frame index of RECORDING, with every frame of its video stream that decodes,\n"
    "to INDEX, by default beside the recording with its extension replaced by .mlmix (where\n"
    "the key-frame puller looks for it). Exit status 0 when the index was written, 1 when no\n"
    "frame decodes or the index cannot be written whole (an old index is then kept as it\n"
    "was), 2 on wrong usage. What a damaged recording lost is said in one line on stderr;\n"
    "FFmpeg's own messages about it are shown only with --trace decoder,splitter.\n"
    "\n"
    "Options:\n" PVR_HELP_COMMON_OPTIONS};

int Fail(const QString &text) {
    std::fprintf(stderr, "mlmix-index: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (!TraceTakeOption(argc, argv, "mlmix-index"))
        return 2;
    if (const auto answered = AnswerHelpOrVersion(argc, argv, kInfo))
        return *answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 1 || args.size() > 2 || args[0].startsWith('-')) {
        std::fprintf(stderr, "usage: mlmix-index RECORDING [INDEX]\n");
        return 2;
    }
    const QString recording = args[0];
    const QString indexPath = args.size() == 2 ? args[1] : DefaultIndexPath(recording);

    mlmix::TFile file;
    mlmix_index::TSkipped skipped;
    QString error;
    if (!mlmix_index::ScanRecording(recording, file, skipped, error)) return Fail(error);
    QString reason;
    if (FAILED(mlmix::Save(indexPath, file, &reason))) return Fail("cannot write " + indexPath + ": " + reason);

    const auto &entries = file.Indexes.front().Entries;
    const auto iFrames = std::count_if(entries.begin(), entries.end(), [](const mlmix::TEntry &e) {
        return e.PictureType == 'I';
    });
    std::printf("%s: %zu frames, %td I-frames\n", qPrintable(indexPath), entries.size(), iFrames);
    // The index holds what decodes; what did not is said once, beside the result.
    std::fflush(stdout);
    if (skipped.Any())
        std::fprintf(stderr, "mlmix-index: %s\n", qPrintable(skipped.Describe(recording, QFileInfo(recording).size())));
    return 0;
}
