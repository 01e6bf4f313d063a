#include "VolumeCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace dvd {

namespace {

std::uint32_t BigEndian32(const unsigned char *p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool IsRegularFile(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

TVolumeRefusal NotRegular(const QString &path) { return {E_INVALIDARG, QStringLiteral("%1 is not a regular file").arg(path)}; }
TVolumeRefusal Missing(const QString &path) { return {E_INVALIDARG, QStringLiteral("%1 does not exist").arg(path)}; }

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The VIDEO_TS folder of a folder volume: the folder itself when it is one, else its entry.
QString VideoTsOf(const QString &folder)
{
    if (QFileInfo(folder).fileName().compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return folder;
    return EntryNamed(QDir(folder), QStringLiteral("VIDEO_TS"));
}

// The number an information file or its backup stands for (0 for VIDEO_TS, n for
// VTS_nn_0), or -1 for any other name; `backup` tells which of the two it is.
int InfoFileNumber(const QString &name, bool *backup)
{
    static const QRegularExpression form(QStringLiteral("^(?:VIDEO_TS|VTS_(\\d\\d)_0)\\.(IFO|BUP)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return -1;
    *backup = m.captured(2).compare(QStringLiteral("BUP"), Qt::CaseInsensitive) == 0;
    return m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
}

} // namespace

TVolumeRefusal NoDvd(const QString &path)
{
    return {E_INVALIDARG, QStringLiteral("%1 holds no DVD (no VIDEO_TS.IFO)").arg(path)};
}

QString EntryNamed(const QDir &folder, const QString &name)
{
    // System lists FIFOs and broken links too, so the checks can name them.
    for (const QString &entry : folder.entryList(kEveryEntry))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

TVolumeRefusal RefuseVolumeName(const QString &given)
{
    const QByteArray local = QFile::encodeName(given);
    struct stat link {};
    if (given.isEmpty() || ::lstat(local.constData(), &link) != 0)
        return Missing(given);
    struct stat info {};
    if (::stat(local.constData(), &info) != 0) // a link to nothing, or a loop of links
        return errno == ENOENT ? Missing(given) : NotRegular(given);
    if (!S_ISDIR(info.st_mode))
        return S_ISREG(info.st_mode) ? NoDvd(given) : NotRegular(given);
    const QString videoTs = VideoTsOf(given);
    const QString ifo = videoTs.isEmpty() ? QString() : EntryNamed(QDir(videoTs), QStringLiteral("VIDEO_TS.IFO"));
    if (!ifo.isEmpty() && !IsRegularFile(ifo))
        return NotRegular(ifo);
    return NoDvd(given);
}

TVolumeRefusal CheckVolumeFiles(const QString &resolved)
{
    const QFileInfo info(resolved);
    if (!info.isDir()) {
        struct stat st {};
        const bool usable = ::stat(QFile::encodeName(resolved).constData(), &st) == 0 &&
                            (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode));
        return usable ? TVolumeRefusal{} : NotRegular(resolved);
    }
    // libdvdread opens every information and video file it meets by name: a FIFO among
    // them would block it.
    static const QRegularExpression discFile(QStringLiteral("\\.(IFO|BUP|VOB)$"), QRegularExpression::CaseInsensitiveOption);
    const QDir videoTs(VideoTsOf(resolved));
    for (const QString &entry : videoTs.entryList(kEveryEntry))
        if (discFile.match(entry).hasMatch() && !IsRegularFile(videoTs.filePath(entry)))
            return NotRegular(videoTs.filePath(entry));
    return {};
}

TVolumeRefusal CheckVolumeName(const QString &given, bool null, const QString &resolved)
{
    if (!resolved.isEmpty())
        return CheckVolumeFiles(resolved);
    return null ? TVolumeRefusal{E_INVALIDARG, QStringLiteral("no drive holds a DVD")} : RefuseVolumeName(given);
}

TVolumeRefusal TablesDamaged(const QString &table)
{
    return {VFW_E_DVD_INVALID_DISC, QStringLiteral("the disc's tables are damaged (%1)").arg(table)};
}

TVolumeRefusal UnreadableAt(const QString &sector)
{
    return {VFW_E_DVD_INVALID_DISC, QStringLiteral("the disc cannot be read at %1").arg(sector)};
}

QString InfoFileName(int number, bool backup)
{
    const QString extension = backup ? QStringLiteral("BUP") : QStringLiteral("IFO");
    if (number == 0)
        return QStringLiteral("VIDEO_TS.") + extension;
    return QStringLiteral("VTS_%1_0.%2").arg(number, 2, 10, QLatin1Char('0')).arg(extension);
}

QString SectorOf(const QString &volume, dvd_reader_t *reader, const QString &name, std::int64_t sector)
{
    if (!QFileInfo(volume).isDir()) {
        // An image or a device carries a file system: the file's place on the disc.
        std::uint32_t size = 0;
        const QByteArray path = QByteArrayLiteral("/VIDEO_TS/") + name.toLatin1();
        const std::uint32_t start = UDFFindFile(reader, path.constData(), &size);
        if (start != 0)
            return QStringLiteral("sector %1").arg(std::int64_t(start) + sector);
    }
    return QStringLiteral("sector %1 of %2").arg(sector).arg(name);
}

bool InfoTablesInside(dvd_reader_t *reader, int number, bool backup, int *titleSets, std::int64_t *unreadable)
{
    dvd_file_t *file = DVDOpenFile(reader, number, backup ? DVD_READ_INFO_BACKUP_FILE : DVD_READ_INFO_FILE);
    if (!file)
        return false;
    const ssize_t blocks = DVDFileSize(file);
    unsigned char header[0x100] = {};
    bool ok = blocks > 0;
    if (ok && DVDReadBytes(file, header, sizeof header) != sizeof header) {
        *unreadable = 0;
        ok = false;
    }
    const std::int64_t size = std::int64_t(blocks) * DVD_VIDEO_LB_LEN;
    // Sector addresses of the tables, from their fixed places in the header.
    const int first = number == 0 ? 0xC4 : 0xC8, last = number == 0 ? 0xDC : 0xE4;
    for (int at = first; ok && at <= last; at += 4) {
        const std::int64_t sector = BigEndian32(header + at);
        ok = sector == 0 || sector * DVD_VIDEO_LB_LEN + 8 <= size;
    }
    if (ok && number == 0) {
        // The title table's own length must fit too.
        const std::int64_t sector = BigEndian32(header + 0xC4);
        unsigned char table[8] = {};
        ok = sector > 0;
        if (ok && (DVDFileSeek(file, static_cast<int32_t>(sector * DVD_VIDEO_LB_LEN)) != sector * DVD_VIDEO_LB_LEN ||
                   DVDReadBytes(file, table, sizeof table) != sizeof table)) {
            *unreadable = sector;
            ok = false;
        }
        const std::int64_t lastByte = BigEndian32(table + 4);
        ok = ok && lastByte >= 7 && sector * DVD_VIDEO_LB_LEN + lastByte < size;
        *titleSets = (header[0x3E] << 8) | header[0x3F];
    }
    DVDCloseFile(file);
    return ok;
}

bool InfoSignatureOk(dvd_reader_t *reader, int number, bool backup)
{
    const char *signature = number == 0 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS";
    dvd_file_t *file = DVDOpenFile(reader, number, backup ? DVD_READ_INFO_BACKUP_FILE : DVD_READ_INFO_FILE);
    if (!file)
        return false;
    char head[12] = {};
    const bool ok = DVDReadBytes(file, head, sizeof head) == sizeof head && std::memcmp(head, signature, sizeof head) == 0;
    DVDCloseFile(file);
    return ok;
}

std::set<int> InfoFilesWithBackup(const QString &volume)
{
    std::set<int> numbers;
    if (!QFileInfo(volume).isDir())
        return numbers;
    bool backup = false;
    for (const QString &entry : QDir(VideoTsOf(volume)).entryList(QDir::Files))
        if (const int n = InfoFileNumber(entry, &backup); n >= 0 && backup)
            numbers.insert(n);
    return numbers;
}

namespace {
bool gViewsLeftToTheOwnerOfTmp = false;
} // namespace

void TBackupView::LeaveViewsToTheOwnerOfTmp()
{
    gViewsLeftToTheOwnerOfTmp = true;
}

std::unique_ptr<TBackupView> TBackupView::Make(const QString &volume, const std::set<int> &fromBackup)
{
    const QString source = QFileInfo(volume).isDir() ? VideoTsOf(volume) : QString();
    std::unique_ptr<TBackupView> view(new TBackupView);
    view->FDir.setAutoRemove(!gViewsLeftToTheOwnerOfTmp);
    if (source.isEmpty() || !view->FDir.isValid() || !QDir(view->FDir.path()).mkdir(QStringLiteral("VIDEO_TS")))
        return nullptr;
    const QDir from(QFileInfo(source).absoluteFilePath());
    const QDir to(view->FDir.filePath(QStringLiteral("VIDEO_TS")));
    bool backup = false;
    for (const QString &entry : from.entryList(QDir::Files)) {
        const int n = InfoFileNumber(entry, &backup);
        const bool replaced = n >= 0 && fromBackup.count(n) > 0;
        if (replaced && !backup)
            continue; // the backup's link takes its name
        if (!QFile::link(from.filePath(entry), to.filePath(entry.toUpper())))
            return nullptr;
        if (replaced && !QFile::link(from.filePath(entry), to.filePath(InfoFileName(n))))
            return nullptr;
    }
    return view;
}

} // namespace dvd
