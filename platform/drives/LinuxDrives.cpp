#include "LinuxDrives.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drives::detail {

namespace {
void DropMessage(cdio_log_level_t, const char[]) {}

// /proc/self/mountinfo writes blanks, tabs, newlines and backslashes as octal escapes.
QString Unescape(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QString Canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}
} // namespace

void QuietCdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(DropMessage); });
}

QStringList OpticalDevices()
{
    QuietCdio();
    QStringList devices;
    char **list = cdio_get_devices(DRIVER_LINUX);
    if (list) {
        for (char **p = list; *p; ++p) {
            const QString c = Canonical(QString::fromLocal8Bit(*p));
            if (IsDeviceNode(c) && !devices.contains(c))
                devices.append(c);
        }
        cdio_free_device_list(list);
    }
    QCollator natural;
    natural.setNumericMode(true);
    std::sort(devices.begin(), devices.end(),
              [&](const QString &a, const QString &b) { return natural.compare(a, b) < 0; });
    return devices;
}

bool IsDeviceNode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode);
}

std::vector<TMount> Mounts()
{
    std::vector<TMount> mounts;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    // Line: id parent major:minor root mountpoint options [optional...] - fstype source options
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QString source = Unescape(fields[dash + 2]);
        if (source.startsWith(QLatin1Char('/')))
            mounts.push_back({Canonical(source), Unescape(fields[4])});
    }
    return mounts;
}

QString MountPointOf(const QString &devicePath)
{
    const QString device = Canonical(devicePath);
    for (const TMount &m : Mounts())
        if (m.Device == device)
            return m.MountPoint;
    return {};
}

std::optional<TLinuxScsiAddress> ScsiAddressOf(const QString &devicePath)
{
    // /sys/class/block/sr0/device links to .../host:channel:target:lun
    const QString name = QFileInfo(Canonical(devicePath)).fileName();
    const QString link = QFileInfo(QStringLiteral("/sys/class/block/%1/device").arg(name)).canonicalFilePath();
    const QStringList parts = QFileInfo(link).fileName().split(QLatin1Char(':'));
    if (link.isEmpty() || parts.size() != 4)
        return std::nullopt;
    TLinuxScsiAddress a;
    bool ok[4];
    a.Host = parts[0].toInt(&ok[0]);
    a.Channel = parts[1].toInt(&ok[1]);
    a.Target = parts[2].toInt(&ok[2]);
    a.Lun = parts[3].toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return a;
}

bool DiscPresent(const QString &devicePath)
{
    // O_NONBLOCK: opening a drive without a disc must not wait for one.
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return status == CDS_DISC_OK;
}

} // namespace drives::detail
