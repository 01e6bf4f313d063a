#include "DriveVolume.h"

#include "DriveNamespace.h"
#include "LinuxDrives.h"
#include "files/ReadableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

namespace drives {

namespace {

// Follows path below root one name at a time, matching names without case; empty when a
// name is missing.
QString ResolveNoCase(const QString &root, const QStringList &parts)
{
    QString current = root;
    for (const QString &part : parts) {
        const QDir dir(current);
        QString match;
        if (QFileInfo::exists(dir.filePath(part))) {
            match = part;
        } else {
            for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
        }
        if (match.isEmpty())
            return {};
        current = dir.filePath(match);
    }
    return current;
}

QStringList SplitDrivePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return {}; // a drive path stays on its drive
    return parts;
}

} // namespace

bool DriveReady(QChar letter)
{
    const std::optional<TDriveEntry> drive = FindDrive(letter);
    if (!drive)
        return false;
    switch (drive->Source) {
    case TDriveSource::dsRoot:
    case TDriveSource::dsFolder:
        return QFileInfo(drive->Path).isDir();
    case TDriveSource::dsIsoImage:
        return QFileInfo(drive->Path).isReadable();
    case TDriveSource::dsCueImage:
        return detail::OpenCueImage(drive->Path) != nullptr;
    case TDriveSource::dsDevice:
        return detail::DiscPresent(drive->Path);
    }
    return false;
}

QString MountedVolume(QChar letter)
{
    const std::optional<TDriveEntry> drive = FindDrive(letter);
    if (!drive)
        return {};
    switch (drive->Source) {
    case TDriveSource::dsRoot:
    case TDriveSource::dsFolder:
        return drive->Path;
    case TDriveSource::dsDevice:
        return detail::MountPointOf(drive->Path);
    default:
        return {};
    }
}

bool TDriveFile::Open(QChar letter, const QString &path)
{
    FHost.reset();
    FIso.reset();
    const std::optional<TDriveEntry> drive = FindDrive(letter);
    if (!drive)
        return false;
    const QString volume = MountedVolume(letter);
    if (!volume.isEmpty())
        return OpenOnVolume(volume, path);
    if (drive->Source != TDriveSource::dsIsoImage && drive->Source != TDriveSource::dsDevice)
        return false;
    return OpenOnVolume(drive->Path, path);
}

bool TDriveFile::OpenOnVolume(const QString &volume, const QString &path)
{
    FHost.reset();
    FIso.reset();
    const QStringList parts = SplitDrivePath(path);
    if (parts.isEmpty())
        return false;
    if (QFileInfo(volume).isDir()) {
        const QString host = ResolveNoCase(volume, parts);
        // Only a regular file: a named pipe in its place would block the first read.
        const int fd = host.isEmpty() ? -1 : files::OpenInput(host);
        if (fd < 0)
            return false;
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        FHost = std::move(file);
        return true;
    }
    auto iso = std::make_unique<detail::TIsoFile>();
    if (!iso->Open(volume, parts.join(QLatin1Char('/'))))
        return false;
    FIso = std::move(iso);
    return true;
}

qint64 TDriveFile::Size() const
{
    if (FHost)
        return FHost->size();
    return FIso ? FIso->Size() : 0;
}

qint64 TDriveFile::Read(char *buffer, qint64 max)
{
    if (FHost)
        return FHost->read(buffer, max);
    return FIso ? FIso->Read(buffer, max) : -1;
}

} // namespace drives
