#include "DiscImages.h"

#include "LinuxDrives.h"

#include <QFile>
#include <QStringList>
#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace drives::detail {

void TCdioCloser::operator()(CdIo_t *p) const { cdio_destroy(p); }
void TIsoCloser::operator()(iso9660_t *p) const { iso9660_close(p); }

TCdioPtr OpenCueImage(const QString &cuePath)
{
    QuietCdio();
    return TCdioPtr(cdio_open(QFile::encodeName(cuePath).constData(), DRIVER_BINCUE));
}

TIsoPtr OpenIsoVolume(const QString &path)
{
    QuietCdio();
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
