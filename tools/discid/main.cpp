// discid: the disc identification component from the command line.
//
//   discid [--dvd [--length N]] [--lower-case] [TARGET]
//   discid --list
//
// TARGET is a drive letter ("D" or "D:"), an optical device ("/dev/sr0"), or a disc image
// (cue sheet, ISO image) or folder, which is registered as a virtual drive for the run; with
// --dvd it is any name the DVD player opens (a VIDEO_TS folder, the folder holding one, an
// IFO file in one, an ISO image, a device, a drive letter). Without a target the first
// optical drive is used. Messages name the target as it was typed. Prints the CDDB query text of an audio CD
// (disc ID, track count, track starts in frames, length in seconds) or, with --dvd, the DVD ID.
#include "base/Trace.h"
#include "disc/VxDiskID.h"
#include "drives/DriveNamespace.h"
#include "drives/DriveVolume.h"
#include "drives/DvdVolumeName.h"
#include "vcl/SysUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

void Fail(const QString &message)
{
    std::fprintf(stderr, "discid: %s\n", qPrintable(message));
    std::exit(1);
}

// "D", "d:" and the like; the component itself refuses characters that are no letters.
bool IsLetterForm(const QString &target)
{
    return target.size() == 1 || (target.size() == 2 && target[1] == QLatin1Char(':'));
}

QChar FirstOpticalDrive()
{
    for (const QChar letter : drives::LogicalDriveLetters())
        if (drives::DriveKind(letter) == drives::TDriveKind::dkOptical)
            return letter;
    Fail(QStringLiteral("this machine has no optical drive; name a disc image or folder"));
    return QChar();
}

// What the user asked for, as the messages name it: the target as typed, or the drive a
// letter or the missing target stands for.
struct TTarget {
    QString Given; // "drive D:", or the path typed
    QString Name;  // for the component: "D:" or the path
};

TTarget TargetOf(const QStringList &positional)
{
    const QString typed = positional.isEmpty() ? QString() : positional.first();
    if (typed.isEmpty() || (IsLetterForm(typed) && !QFileInfo::exists(typed))) {
        const QChar letter = typed.isEmpty() ? FirstOpticalDrive() : typed[0];
        const QString name = QString(letter.toUpper()) + QLatin1Char(':');
        return {QStringLiteral("drive ") + name, name};
    }
    return {typed, typed};
}

// The letter of a CD target, registering an image, folder or unlisted device first.
QChar CdLetterOf(const TTarget &target)
{
    if (IsLetterForm(target.Name) && target.Given.startsWith(QLatin1String("drive "))) {
        if (!drives::FindDrive(target.Name[0]))
            Fail(QStringLiteral("no %1").arg(target.Given));
        return target.Name[0];
    }
    const QFileInfo info(target.Name);
    if (!info.exists())
        Fail(QStringLiteral("no such drive, device, image or folder: %1").arg(target.Given));
    const QString canonical = info.canonicalFilePath();
    for (const QChar letter : drives::LogicalDriveLetters()) {
        const std::optional<drives::TDriveEntry> drive = drives::FindDrive(letter);
        if (drive->Kind == drives::TDriveKind::dkOptical && drive->Path == canonical)
            return letter;
    }
    return drives::RegisterVirtualDrive(canonical);
}

// Why a DVD target got no ID. Its name is read as the DVD player reads it.
QString DvdFailure(const TTarget &target)
{
    const std::optional<drives::TDvdVolumeName> volume = drives::ResolveDvdVolume(target.Name);
    if (!volume) {
        if (target.Given.startsWith(QLatin1String("drive ")))
            return drives::FindDrive(target.Name[0]) ? QStringLiteral("no DVD volume in %1").arg(target.Given)
                                                     : QStringLiteral("no %1").arg(target.Given);
        if (!QFileInfo::exists(target.Name))
            return QStringLiteral("no such drive, device, image or folder: %1").arg(target.Given);
        return QStringLiteral("no VIDEO_TS/VIDEO_TS.IFO in %1").arg(target.Given);
    }
    drives::TDriveFile ifo;
    const QString path = QStringLiteral("VIDEO_TS/VIDEO_TS.IFO");
    if (!(volume->Letter.isNull() ? ifo.OpenOnVolume(volume->Path, path) : ifo.Open(volume->Letter, path)))
        return QStringLiteral("no readable VIDEO_TS/VIDEO_TS.IFO in %1").arg(target.Given);
    if (ifo.Size() > kMaxIfoBytes)
        return QStringLiteral("VIDEO_TS/VIDEO_TS.IFO in %1 is %2 bytes; an IFO file is at most %3 bytes")
            .arg(target.Given)
            .arg(ifo.Size())
            .arg(kMaxIfoBytes);
    return QStringLiteral("VIDEO_TS/VIDEO_TS.IFO in %1 cannot be read").arg(target.Given);
}

void ListDrives(TVxDiskID &diskId)
{
    TCdRoms list;
    diskId.GetCdRomDrives(list);
    for (int i = 0; i < list.CdRomCount; ++i) {
        const TCdRom &cd = list.CdRom[i];
        const std::optional<drives::TDriveEntry> drive = drives::FindDrive(cd.DriveLetter);
        std::printf("%c: %s  [%s]  %s\n", static_cast<char>(cd.DriveLetter.unicode()),
                    qPrintable(cd.Description.simplified()), qPrintable(cd.VendorSpec.trimmed()),
                    drive ? qPrintable(drive->Path) : "");
    }
    if (list.CdRomCount == 0)
        std::printf("no optical drives (settings file: %s)\n", qPrintable(drives::VirtualDrivesFile()));
}

} // namespace

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "discid"))
        return 2;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discid"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DISCID_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the CDDB query text of an audio CD or the ID of a DVD."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dvd(QStringLiteral("dvd"), QStringLiteral("Print the DVD ID instead of the CDDB text."));
    const QCommandLineOption length(QStringLiteral("length"), QStringLiteral("Digits of the DVD ID: 8, 16, 24 or 32."),
                                    QStringLiteral("N"), QStringLiteral("32"));
    const QCommandLineOption lower(QStringLiteral("lower-case"), QStringLiteral("Print the disc ID in lower-case hexadecimal."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the optical drives and exit."));
    // Taken out of the arguments before they get here (TraceTakeOption); named for the help.
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write what the program does to stderr, for the categories named "
                                                  "(comma-separated, or all)."),
                                   QStringLiteral("CATEGORIES"));
    parser.addOptions({dvd, length, lower, list, trace});
    parser.addPositionalArgument(QStringLiteral("target"),
                                 QStringLiteral("Drive letter, optical device, disc image (.cue, .iso) or folder; with "
                                                "--dvd also a VIDEO_TS folder or its VIDEO_TS.IFO."));
    parser.process(app);

    const QStringList lengths {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
    const qsizetype lengthIndex = lengths.indexOf(parser.value(length));
    if (lengthIndex < 0)
        Fail(QStringLiteral("--length must be 8, 16, 24 or 32"));
    if (parser.positionalArguments().size() > 1)
        Fail(QStringLiteral("name one target"));

    try {
        // The target first: a CD image or folder becomes a drive before the component lists them.
        const bool listing = parser.isSet(list);
        const TTarget target = listing ? TTarget{} : TargetOf(parser.positionalArguments());
        const QChar cdLetter = listing || parser.isSet(dvd) ? QChar() : CdLetterOf(target);
        vcl::TComponent root(nullptr);
        TVxDiskID *diskId = nullptr;
        {
            vcl::TLoadingScope loading(&root);
            diskId = new TVxDiskID(&root);
            diskId->SetDiskType(parser.isSet(dvd) ? dtDVD : dtAudioCD);
            diskId->SetDvdIDLength(static_cast<TDvdIDLen>(lengthIndex));
        }
        if (listing) {
            ListDrives(*diskId);
            return 0;
        }
        QString text = parser.isSet(dvd) ? diskId->GetVolumeDvdID(target.Name) : diskId->GetCDDBID(cdLetter);
        if (text.isEmpty())
            Fail(parser.isSet(dvd) ? DvdFailure(target)
                                   : QStringLiteral("no CD table of contents could be read from %1").arg(target.Given));
        if (parser.isSet(lower))
            text = text.left(8).toLower() + text.mid(8);
        std::printf("%s\n", qPrintable(text));
    } catch (const vcl::Exception &e) {
        Fail(e.Message());
    }
    return 0;
}
