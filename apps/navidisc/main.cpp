// navidisc: a small DVD player. A path given on the command line (a VIDEO_TS.IFO file, a
// DVD folder or an ISO image) is opened and played once the window is up. Crashes and a GUI
// thread silent for 20 s are written to "bugreport.txt" beside the executable, and kept there.
#include "DVDUnit.h"

#include "base/Trace.h"
#include "vcl/Application.h"
#include "vcl/CrashReporter.h"
#include "vcl/GuiWatchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "navidisc"))
        return 2;
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", NAVIDISC_VERSION);
        return 0;
    }
    vcl::Application->Initialize(argc, argv);
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::TCrashReporter::Install(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bugreport.txt")),
                                 QStringLiteral("navidisc"), QStringLiteral(NAVIDISC_VERSION));
    const vcl::TGuiWatchdog watchdog(std::chrono::milliseconds(20000));
    vcl::Application->CreateForm(Form2);
    if (argc > 1) {
        const QString volume = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(0, [volume] { Form2->OpenVolume(volume); });
    }
    vcl::Application->Run();
    return 0;
}
