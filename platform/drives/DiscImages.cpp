#include "DiscImages.h"

#include "LinuxDrives.h"
#include "files/ReadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace drives::detail {

void TCdioCloser::operator()(CdIo_t *p) const { cdio_destroy(p); }
void TIsoCloser::operator()(iso9660_t *p) const { iso9660_close(p); }

namespace {

// A cue sheet is a few kilobytes of text; anything far larger is no cue sheet.
constexpr qint64 kMaxCueBytes = 1 << 20;

// The name of a FILE line ("FILE "a b.bin" BINARY", "FILE a.bin WAVE"), or nothing.
std::optional<QByteArray> FileLineName(QByteArray line)
{
    line = line.trimmed();
    if (line.size() < 5 || qstrnicmp(line.constData(), "FILE", 4) != 0 || (line[4] != ' ' && line[4] != '\t'))
        return std::nullopt;
    QByteArray rest = line.sliced(4).trimmed();
    if (rest.startsWith('"')) {
        const qsizetype close = rest.indexOf('"', 1);
        return close > 0 ? rest.sliced(1, close - 1) : QByteArray();
    }
    const qsizetype blank = rest.lastIndexOf(' ');
    return blank > 0 ? rest.first(blank).trimmed() : rest;
}

// True when the cue sheet is a regular file and every file it names is one too. The
// image driver would wait forever on a named pipe and take a missing or unreadable data
// file for an empty one, giving a table of contents of a disc that is not there.
bool CueFilesReadable(const QString &cuePath)
{
    const int fd = files::OpenInput(cuePath);
    if (fd < 0)
        return false;
    QFile cue;
    if (!cue.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (cue.size() > kMaxCueBytes)
        return false;
    const QDir folder = QFileInfo(cuePath).absoluteDir();
    for (const QByteArray &line : cue.readAll().split('\n')) {
        const std::optional<QByteArray> name = FileLineName(line);
        if (name && (name->isEmpty() || !files::IsOpenableInput(folder.filePath(QFile::decodeName(*name)))))
            return false;
    }
    return true;
}

} // namespace

TCdioPtr OpenCueImage(const QString &cuePath)
{
    QuietCdio();
    if (!CueFilesReadable(cuePath))
        return nullptr;
    return TCdioPtr(cdio_open(QFile::encodeName(cuePath).constData(), DRIVER_BINCUE));
}

TIsoPtr OpenIsoVolume(const QString &path)
{
    QuietCdio();
    // A named pipe would block the reader; a disc device is a block device.
    if (!files::IsOpenableInput(path, files::TInputKinds::RegularFilesAndBlockDevices))
        return nullptr;
    TIsoPtr iso(iso9660_open(QFile::encodeName(path).constData()));
    iso9660_pvd_t pvd;
    if (iso && !iso9660_ifs_read_pvd(iso.get(), &pvd))
        iso.reset();
    return iso;
}

namespace {
// "VIDEO_TS.IFO;1" -> "VIDEO_TS.IFO"; "README.;1" -> "README".
QString PlainName(const char *diskName)
{
    QString name = QString::fromLatin1(diskName);
    const qsizetype semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        name.truncate(semicolon);
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

struct TFound { bool Directory = false; int32_t Lsn = 0; qint64 Size = 0; QByteArray DiskName; };

// Looks a name up in one directory of the volume.
bool FindEntry(iso9660_t *iso, const QByteArray &dir, const QString &name, TFound &found)
{
    CdioList_t *list = iso9660_ifs_readdir(iso, dir.constData());
    if (!list)
        return false;
    bool hit = false;
    for (CdioListNode_t *node = _cdio_list_begin(list); node && !hit; node = _cdio_list_node_next(node)) {
        auto *stat = static_cast<iso9660_stat_t *>(_cdio_list_node_data(node));
        if (PlainName(stat->filename).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        found.Directory = stat->type == iso9660_stat_s::_STAT_DIR;
        found.Lsn = stat->lsn;
        found.Size = stat->size;
        found.DiskName = QByteArray(stat->filename);
        hit = true;
    }
    iso9660_filelist_free(list);
    return hit;
}
} // namespace

bool TIsoFile::Open(const QString &volumePath, const QString &path)
{
    FIso = OpenIsoVolume(volumePath);
    if (!FIso)
        return false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    QByteArray dir("/");
    TFound found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!FindEntry(FIso.get(), dir, parts[i], found))
            return false;
        const bool last = i + 1 == parts.size();
        if (found.Directory == last)
            return false; // a folder where a file is wanted, or the reverse
        dir += found.DiskName + '/';
    }
    FLsn = found.Lsn;
    FSize = found.Size;
    FPos = 0;
    return true;
}

qint64 TIsoFile::Read(char *buffer, qint64 max)
{
    if (!FIso)
        return -1;
    const qint64 wanted = std::min(max, FSize - FPos);
    if (wanted <= 0)
        return 0;
    const qint64 firstSector = FPos / ISO_BLOCKSIZE;
    const qint64 lastSector = (FPos + wanted - 1) / ISO_BLOCKSIZE;
    const long sectors = static_cast<long>(lastSector - firstSector + 1);
    std::vector<char> block(static_cast<size_t>(sectors) * ISO_BLOCKSIZE);
    const long got = iso9660_iso_seek_read(FIso.get(), block.data(), FLsn + static_cast<lsn_t>(firstSector), sectors);
    if (got != sectors * ISO_BLOCKSIZE)
        return -1;
    std::memcpy(buffer, block.data() + FPos % ISO_BLOCKSIZE, static_cast<size_t>(wanted));
    FPos += wanted;
    return wanted;
}

} // namespace drives::detail
