// pvr-thumbnailer: writes a PNG or JPEG thumbnail of a recording, for file managers (see
// pvr-thumbnailer.thumbnailer) and scripts. Options in ThumbnailOptions.h.
#include "ThumbnailOptions.h"
#include "Thumbnailer.h"

#include "graph/VxDecoderChooser.h"
#include "graph/mpgConfInt.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // File managers run thumbnailers without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    TBuiltInConfigLibrary library;
    CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
    if (!thumbnailer::MakeThumbnail(*options, error)) {
        std::fprintf(stderr, "pvr-thumbnailer: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
