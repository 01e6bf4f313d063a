// pvr-thumbnailer: writes a PNG or JPEG thumbnail of a recording, for file managers (see
// pvr-thumbnailer.thumbnailer) and scripts, or thumbnails of many recordings at once into
// a folder or the desktop's thumbnail cache. Options in ThumbnailOptions.h.
//
// The program itself only reads its command line; the work is done by the engine module
// (Engine.h), loaded when there is a picture to make, so the help and usage errors come
// without loading the media libraries.
#include "Engine.h"
#include "ThumbnailOptions.h"

#include "base/ProgramInfo.h"
#include "base/Trace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace {

using TEngineRun = int (*)(const thumbnailer::TOptions *);

// The engine beside the program (the build tree) or in the library folder it is
// installed to (bin/../lib/pvr).
TEngineRun LoadEngine(QString &error)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString candidates[] = {folder + QStringLiteral("/pvr-thumbnailer-engine.so"),
                                  folder + QStringLiteral("/../lib/pvr/pvr-thumbnailer-engine.so")};
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
        if (auto run = reinterpret_cast<TEngineRun>(::dlsym(module, "pvr_thumbnailer_engine_run")))
            return run;
        error = path + QStringLiteral(": not a thumbnail engine");
        return nullptr;
    }
    error = candidates[0] + QStringLiteral(": missing");
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "pvr-thumbnailer"))
        return 2;
    const QByteArray help = thumbnailer::UsageText().toUtf8();
    if (const auto answered = AnswerHelpOrVersion(argc, argv, {"pvr-thumbnailer", PVR_THUMBNAILER_VERSION, help.constData()}))
        return *answered;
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
    const TEngineRun run = LoadEngine(error);
    if (!run) {
        std::fprintf(stderr, "pvr-thumbnailer: the thumbnail engine cannot be loaded: %s\n", qPrintable(error));
        return 1;
    }
    return run(&*options);
}
