// pvr-thumbnailer: writes a PNG or JPEG thumbnail of a recording, for file managers (see
// pvr-thumbnailer.thumbnailer) and scripts, or thumbnails of many recordings at once into
// a folder or the desktop's thumbnail cache. Options in ThumbnailOptions.h.
#include "ManyRun.h"
#include "ThumbnailOptions.h"
#include "Thumbnailer.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include "filters/VideoDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

int Fail(const QString &error, int status)
{
    std::fprintf(stderr, "pvr-thumbnailer: %s\n", qPrintable(error));
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures are drawn and written without a display or window system, so no platform
    // plugin is loaded: file managers run thumbnailers without a display.
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<thumbnailer::TOptions> options = thumbnailer::ParseOptions(app.arguments().mid(1), error);
    if (!options) {
        std::fprintf(stderr, "pvr-thumbnailer: %s\n%s", qPrintable(error), qPrintable(thumbnailer::UsageText()));
        return 2;
    }
    if (options->Help) {
        std::fputs(qPrintable(thumbnailer::UsageText()), stdout);
        return 0;
    }
    // Each picture is decoded on one thread; many pictures are made side by side instead.
    SetVideoThreading(TVideoThreading::SinglePicture);
    TBuiltInConfigLibrary library;
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    if (!options->Many() && !options->Cache)
        return thumbnailer::MakeThumbnail(*options, error) ? 0 : Fail(error, 1);

    QStringList files = options->Inputs;
    if (!options->Folder.isEmpty()) {
        QStringList inFolder;
        if (!thumbnailer::RecordingsIn(options->Folder, inFolder, error))
            return Fail(error, 1);
        files << inFolder;
    }
    if (!options->Cache && !QDir().mkpath(options->Output))
        return Fail(QStringLiteral("%1: the output folder cannot be made").arg(options->Output), 1);
    return thumbnailer::PrintSummary(thumbnailer::MakeThumbnails(files, *options));
}
