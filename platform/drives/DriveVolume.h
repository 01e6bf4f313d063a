// The volume of a drive in the drive namespace: whether the drive is ready, where its files
// are on the host, and reading a file from it by its path on the drive.
//
// Folder drives and "C" are host folders. A physical optical drive's files are those of its
// mounted volume; when the disc is not mounted they are read straight from the device's ISO
// 9660 file system, as they are from an ISO image drive. Cue sheet images hold no file
// system this layer reads.
//
// Calls block for file-system and device reads only; thread-safe.
#pragma once

#include "drives/DiscImages.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <memory>

namespace drives {

// The drive holds a readable medium: a folder or image that exists, a drive with a disc.
bool DriveReady(QChar letter);

// Host folder holding the drive's root: the folder of a folder drive, "/" for "C", the
// mount point of a mounted optical drive; empty otherwise.
QString MountedVolume(QChar letter);

// A file on a drive, opened read-only.
class TDriveFile {
public:
    TDriveFile() = default;
    TDriveFile(const TDriveFile &) = delete;
    TDriveFile &operator=(const TDriveFile &) = delete;

    // path is relative to the drive's root, '/' or '\' separated, compared without case
    // (as lettered drives are); false when the drive or the file is missing, or the file
    // is no regular file (a named pipe would block the first read).
    bool Open(QChar letter, const QString &path);
    // The same for a volume outside the drive namespace: a host folder holding the
    // volume's root, or an ISO 9660 image or device.
    bool OpenOnVolume(const QString &volume, const QString &path);
    qint64 Size() const;
    // Up to max bytes from the current position: the count read, 0 at the end, -1 on error.
    qint64 Read(char *buffer, qint64 max);

private:
    std::unique_ptr<QFile> FHost;
    std::unique_ptr<detail::TIsoFile> FIso;
};

} // namespace drives
