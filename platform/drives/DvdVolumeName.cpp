#include "DvdVolumeName.h"

#include "DriveNamespace.h"
#include "DriveVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

namespace drives {

namespace {

// The path of the entry of `folder` called `name`, matched without regard to case, or empty.
QString EntryNamed(const QDir &folder, const QString &name)
{
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

bool IsVideoTsFolder(const QFileInfo &folder)
{
    return folder.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0 &&
           !EntryNamed(QDir(folder.absoluteFilePath()), QStringLiteral("VIDEO_TS.IFO")).isEmpty();
}

bool IsDeviceNode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode));
}

bool SamePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// A name in the drive namespace's letter form ("E:", "E:/VIDEO_TS") as a host path: the
// path inside a folder drive (".." is no name on it), or the image or device of a disc drive (a path inside a disc
// names the whole disc). Empty for a letter not in use or a cue sheet drive; the name itself
// when it has no letter form.
QString HostPathOf(const QString &name)
{
    static const QRegularExpression letterForm(QStringLiteral("^([A-Za-z]):(?:[/\\\\](.*))?$"));
    const QRegularExpressionMatch m = letterForm.match(name);
    if (!m.hasMatch())
        return name;
    const std::optional<TDriveEntry> drive = FindDrive(m.captured(1).at(0));
    if (!drive)
        return {};
    QString rest = m.captured(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    switch (drive->Source) {
    case TDriveSource::dsFolder:
    case TDriveSource::dsRoot: {
        // Names on a lettered drive compare without case.
        QString path = drive->Path;
        for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if ((path = EntryNamed(QDir(path), part)).isEmpty())
                return {};
        return path;
    }
    case TDriveSource::dsDevice:
    case TDriveSource::dsIsoImage:
        return drive->Path;
    case TDriveSource::dsCueImage:
        return {};
    }
    return {};
}

// The root of the volume a host path names, for libdvdread; empty when it names none.
QString VolumePathOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isFile()) {
        if (info.suffix().compare(QLatin1String("IFO"), Qt::CaseInsensitive) != 0)
            return info.absoluteFilePath(); // an image
        const QFileInfo folder(info.absolutePath());
        return IsVideoTsFolder(folder) ? folder.absolutePath() : QString();
    }
    if (IsDeviceNode(path))
        return info.absoluteFilePath();
    if (!info.isDir())
        return {};
    if (IsVideoTsFolder(info))
        return info.absolutePath();
    const QString videoTs = EntryNamed(QDir(info.absoluteFilePath()), QStringLiteral("VIDEO_TS"));
    return !videoTs.isEmpty() && IsVideoTsFolder(QFileInfo(videoTs)) ? info.absoluteFilePath() : QString();
}

// The optical drive whose folder, image, device or mounted volume is the volume's root.
QChar OpticalDriveOf(const QString &volume)
{
    for (const QChar letter : LogicalDriveLetters()) {
        const std::optional<TDriveEntry> drive = FindDrive(letter);
        if (drive && drive->Kind == TDriveKind::dkOptical &&
            (SamePath(drive->Path, volume) || SamePath(MountedVolume(letter), volume)))
            return letter;
    }
    return {};
}

} // namespace

std::optional<TDvdVolumeName> ResolveDvdVolume(const QString &name)
{
    // A desktop hands files over as file:// URIs.
    const QUrl url(name, QUrl::StrictMode);
    const QString host = HostPathOf(url.isLocalFile() ? url.toLocalFile() : name);
    const QString volume = host.isEmpty() ? QString() : VolumePathOf(host);
    if (volume.isEmpty())
        return std::nullopt;
    return TDvdVolumeName{volume, OpticalDriveOf(volume)};
}

std::optional<TDvdVolumeName> FirstDvdVolume()
{
    for (const QChar letter : LogicalDriveLetters()) {
        const std::optional<TDriveEntry> drive = FindDrive(letter);
        if (!drive || drive->Kind != TDriveKind::dkOptical || !DriveReady(letter))
            continue;
        const QString mounted = MountedVolume(letter);
        if (drive->Source == TDriveSource::dsFolder || !mounted.isEmpty()) {
            const QString root = mounted.isEmpty() ? drive->Path : mounted;
            const QString videoTs = EntryNamed(QDir(root), QStringLiteral("VIDEO_TS"));
            if (!videoTs.isEmpty() && IsVideoTsFolder(QFileInfo(videoTs)))
                return TDvdVolumeName{drive->Source == TDriveSource::dsFolder ? root : drive->Path, letter};
        } else if (drive->Source != TDriveSource::dsCueImage) {
            return TDvdVolumeName{drive->Path, letter}; // an unmounted disc or an image: libdvdread reads it
        }
    }
    return std::nullopt;
}

} // namespace drives
