#include "Engine.h"

#include "ManyRun.h"
#include "Thumbnailer.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include "filters/VideoDecoder.h"

#include <QDir>
#include <cstdio>

namespace thumbnailer {

namespace {

int Fail(const QString &error)
{
    std::fprintf(stderr, "pvr-thumbnailer: %s\n", qPrintable(error));
    return 1;
}

} // namespace

int RunEngine(const TOptions &options)
{
    // Each picture is decoded on one thread; many pictures are made side by side instead.
    SetVideoThreading(TVideoThreading::SinglePicture);
    TBuiltInConfigLibrary library;
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    QString error;
    if (!options.Many() && !options.Cache)
        return MakeThumbnail(options, error) ? 0 : Fail(error);

    QStringList files = options.Inputs;
    if (!options.Folder.isEmpty()) {
        QStringList inFolder;
        if (!RecordingsIn(options.Folder, inFolder, error))
            return Fail(error);
        files << inFolder;
    }
    if (!options.Cache && !QDir().mkpath(options.Output))
        return Fail(QStringLiteral("%1: the output folder cannot be made").arg(options.Output));
    return PrintSummary(MakeThumbnails(files, options));
}

} // namespace thumbnailer

extern "C" __attribute__((visibility("default"))) int pvr_thumbnailer_engine_run(const thumbnailer::TOptions *options)
{
    return thumbnailer::RunEngine(*options);
}
