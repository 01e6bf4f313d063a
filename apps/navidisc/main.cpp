// navidisc: a small DVD player. A volume named on the command line (a VIDEO_TS.IFO file, a
// DVD folder, an ISO image, a drive's mount point or device node, or a file:// URI of one)
// is opened and played once the window is up; one that cannot be is refused in a message
// box and ends the program with status 1. Crashes and a GUI thread silent for 20 s are
// written to "bugreport.txt" beside the executable, and kept there.
#include "DVDUnit.h"

#include "base/ProgramInfo.h"
#include "base/Trace.h"
#include "files/ProgramFolder.h"
#include "vcl/Application.h"
#include "vcl/CrashReporter.h"
#include "vcl/GuiWatchdog.h"

#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

const TProgramInfo kInfo{
    "navidisc", NAVIDISC_VERSION,
    "Usage: navidisc [OPTION]... [VOLUME]\n"
    "Plays a DVD with its menus, chapters, fast play and bookmarks: a disc in an optical\n"
    "drive, a DVD folder or an ISO image.\n"
    "\n"
    "VOLUME is a VIDEO_TS folder, the folder holding one or an IFO file in one, an ISO image,\n"
    "the mount point or device node (such as /dev/sr0) of a drive holding a DVD, or any of\n"
    "these as a file:// URI, as a desktop hands it over. Without VOLUME the window opens\n"
    "empty; File > Open chooses one.\n"
    "\n"
    "Options:\n" PVR_HELP_COMMON_OPTIONS};

} // namespace

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "navidisc"))
        return 2;
    if (const auto answered = AnswerHelpOrVersion(argc, argv, kInfo))
        return *answered;
    if (argc > 2) {
        std::fprintf(stderr, "navidisc: name one volume (navidisc --help tells how)\n");
        return 2;
    }
    vcl::Application->Initialize(argc, argv);
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::TCrashReporter::Install(QDir(files::ProgramFolder()).filePath(QStringLiteral("bugreport.txt")),
                                 QStringLiteral("navidisc"), QStringLiteral(NAVIDISC_VERSION));
    {
        // Watches the teardown too, and stops before Qt ends.
        const vcl::TGuiWatchdog watchdog(std::chrono::milliseconds(20000));
        vcl::Application->CreateForm(Form2);
        if (argc > 1) {
            const QString volume = QString::fromLocal8Bit(argv[1]);
            // A volume given by the desktop or the user that cannot be played is refused in
            // a message box, and the program ends once it is closed.
            QTimer::singleShot(0, [volume] {
                if (!Form2->OpenVolume(volume))
                    vcl::Application->Terminate(1);
            });
        }
        vcl::Application->Run();
    }
    return vcl::Application->Finalize();
}
