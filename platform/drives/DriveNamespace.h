// The drive namespace: the drive letters this platform gives to optical drives and to
// virtual drives, so code written against lettered drives ("D:") works on Linux.
//
// How letters are given out:
//  - "C" is the host's root "/", a fixed (hard-disk) drive.
//  - Virtual drives carry the letter they were registered with, either in the settings
//    file below or through RegisterVirtualDrive at run time.
//  - Physical optical drives, as libcdio lists them, sorted in device order (/dev/sr0,
//    /dev/sr1, ...), take the free letters from "D" upward. A device named in the settings
//    file keeps the letter given there instead.
//
// Sources of a virtual drive:
//  - optical: a folder (its root is the disc's root, e.g. a DVD folder holding VIDEO_TS),
//    an ISO 9660 image (any regular file that is not a cue sheet), a cue sheet with its
//    bin file (".cue"), or an optical device node;
//  - fixed: a folder, seen as a hard-disk drive of its own (like a substituted drive).
//
// Settings file, written by the user: VirtualDrivesFile(), that is
// $XDG_CONFIG_HOME/pvrcomponents/drives.ini (~/.config/... by default). It is read the first
// time the namespace is used and again by RefreshDrives. Example:
//
//     ; lines starting with ';' or '#' are comments
//     [Optical]
//     V = /home/me/discs/album.cue
//     W = /home/me/discs/movie.iso
//     X = ~/dvd/MOVIE            ; a folder holding VIDEO_TS
//     E = /dev/sr1               ; pins a real drive to a letter
//     [Fixed]
//     H = /srv/recordings
//
// Letters may be written "V" or "V:"; "~/" means the home folder, relative paths are taken
// from the file's folder. Lines that cannot be used are skipped with a warning.
//
// All functions are thread-safe; letters are accepted in either case.
#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace drives {

enum class TDriveKind { dkNone, dkFixed, dkOptical };
enum class TDriveSource { dsRoot, dsFolder, dsDevice, dsIsoImage, dsCueImage };

struct TDriveEntry {
    QChar Letter;        // upper case
    TDriveKind Kind = TDriveKind::dkNone;
    TDriveSource Source = TDriveSource::dsRoot;
    QString Path;        // host path of the folder, image or device node
    bool Virtual = false;
};

// Letters in use, in alphabetical order ("CD" on a machine with one optical drive).
QString LogicalDriveLetters();

// The drive behind a letter; nothing for a letter not in use or a character that is no letter.
std::optional<TDriveEntry> FindDrive(QChar letter);

// dkNone for letters not in use.
TDriveKind DriveKind(QChar letter);

// Registers a folder, image or device as a drive and returns its letter (the given one, or the
// first free letter from "D" when letter is null). Throws vcl::Exception when the letter is not
// a letter, is "C" or is in use, or when the path is no usable source for the kind.
QChar RegisterVirtualDrive(const QString &path, QChar letter = QChar(),
                           TDriveKind kind = TDriveKind::dkOptical);

// Removes a virtual drive registered at run time or from the settings file; false if the
// letter holds no virtual drive.
bool UnregisterVirtualDrive(QChar letter);

// The settings file listing the user's virtual drives.
QString VirtualDrivesFile();

// Forgets the drives of the previous settings file and device scan, then lists the devices
// and reads the settings file again. Drives registered through RegisterVirtualDrive stay.
void RefreshDrives();

// The letter of the drive holding a host path: a folder drive holding it, a mounted optical
// drive whose volume holds it, or "C" for any other absolute path. A path in letter form
// ("D:/VIDEO_TS") gives its letter. Null for an empty or relative path.
QChar DriveLetterOfPath(const QString &path);

} // namespace drives
