// pvr-thumbnailer: writes a PNG or JPEG thumbnail of a recording, for file managers (see
// pvr-thumbnailer.thumbnailer) and scripts. Options in ThumbnailOptions.h.
#include "ThumbnailOptions.h"
#include "Thumbnailer.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include "filters/VideoDecoder.h"

#include <QCoreApplication>
#include <cstdio>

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
    SetVideoThreading(TVideoThreading::SinglePicture);
    TBuiltInConfigLibrary library;
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    if (!thumbnailer::MakeThumbnail(*options, error)) {
        std::fprintf(stderr, "pvr-thumbnailer: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
