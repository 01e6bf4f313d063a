// The one reading of the name a user gives a DVD volume, shared by the DVD navigator (what
// libdvdread opens) and disc identification (which drive's ID it has). A name is:
//  - a drive letter of the drive namespace ("E:"), or a path on it ("E:/VIDEO_TS/VIDEO_TS.IFO");
//  - a folder holding VIDEO_TS, a VIDEO_TS folder, or an IFO file inside one;
//  - an ISO image file or a device node;
//  - any of these paths as a file:// URI.
// Folder and file names compare without case, so a disc copied as "video_ts" is found too.
// Thread-safe; blocks only for the file-system look-ups.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace drives {

struct TDvdVolumeName {
    // What libdvdread opens: the folder holding VIDEO_TS, the image file or the device node.
    QString Path;
    // The optical drive of the namespace whose volume this is (named by its letter, or whose
    // folder, image, device or mounted volume is Path); null when it is on none.
    QChar Letter;
};

// Nothing when the name names no DVD volume (missing, a folder without VIDEO_TS/VIDEO_TS.IFO,
// a letter not in use or a cue sheet drive).
std::optional<TDvdVolumeName> ResolveDvdVolume(const QString &name);

// The volume of the first optical drive (in letter order) whose disc holds a DVD volume.
std::optional<TDvdVolumeName> FirstDvdVolume();

} // namespace drives
