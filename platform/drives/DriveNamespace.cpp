#include "DriveNamespace.h"

#include "DiscImages.h"
#include "LinuxDrives.h"

#include "base/Mutex.h"
#include "base/Trace.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>

namespace drives {

namespace {

constexpr char16_t kRootLetter = u'C';
constexpr char16_t kFirstFreeLetter = u'D';

struct TTable {
    TMutex Lock;
    bool Built GUARDED_BY(Lock) = false;
    std::vector<TDriveEntry> Registered GUARDED_BY(Lock); // through RegisterVirtualDrive
    std::vector<TDriveEntry> FromFile GUARDED_BY(Lock);   // from the settings file
    std::vector<TDriveEntry> Physical GUARDED_BY(Lock);   // devices given letters by the scan
};

TTable &Table()
{
    static TTable table;
    return table;
}

QChar Upper(QChar letter)
{
    const char16_t c = letter.unicode();
    if (c >= u'a' && c <= u'z')
        return QChar(c - 32);
    return letter;
}

bool IsLetter(QChar upper) { return upper.unicode() >= u'A' && upper.unicode() <= u'Z'; }

TDriveEntry RootEntry() { return {QChar(kRootLetter), TDriveKind::dkFixed, TDriveSource::dsRoot, QStringLiteral("/"), false}; }

const TDriveEntry *Find(const TTable &t, QChar upper) REQUIRES(t.Lock)
{
    static const TDriveEntry root = RootEntry();
    if (upper == root.Letter)
        return &root;
    for (const auto *list : {&t.Registered, &t.FromFile, &t.Physical})
        for (const TDriveEntry &e : *list)
            if (e.Letter == upper)
                return &e;
    return nullptr;
}

QChar FreeLetter(const TTable &t) REQUIRES(t.Lock)
{
    for (char16_t c = kFirstFreeLetter; c <= u'Z'; ++c)
        if (!Find(t, QChar(c)))
            return QChar(c);
    return QChar();
}

// What kind of source a path is; throws with the reason when it cannot serve as one.
TDriveSource Classify(const QString &path, TDriveKind kind)
{
    const QFileInfo info(path);
    if (kind == TDriveKind::dkFixed) {
        if (!info.isDir())
            throw vcl::Exception(QStringLiteral("Not a folder: %1").arg(path));
        return TDriveSource::dsFolder;
    }
    if (kind != TDriveKind::dkOptical)
        throw vcl::Exception(QStringLiteral("A drive must be optical or fixed"));
    if (info.isDir())
        return TDriveSource::dsFolder;
    if (detail::IsDeviceNode(path))
        return TDriveSource::dsDevice;
    if (!info.isFile())
        throw vcl::Exception(QStringLiteral("Not a folder, disc image or optical device: %1").arg(path));
    if (info.suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0) {
        if (!detail::OpenCueImage(path))
            throw vcl::Exception(QStringLiteral("Cannot read the cue sheet or its bin file: %1").arg(path));
        return TDriveSource::dsCueImage;
    }
    if (!detail::OpenIsoVolume(path))
        throw vcl::Exception(QStringLiteral("Not an ISO 9660 image: %1").arg(path));
    return TDriveSource::dsIsoImage;
}

TDriveEntry MakeVirtual(const TTable &t, const QString &rawPath, QChar letter, TDriveKind kind) REQUIRES(t.Lock)
{
    const QChar upper = Upper(letter);
    if (!letter.isNull() && !IsLetter(upper))
        throw vcl::Exception(QStringLiteral("Invalid drive letter"));
    const QChar chosen = letter.isNull() ? FreeLetter(t) : upper;
    if (chosen.isNull())
        throw vcl::Exception(QStringLiteral("No free drive letter"));
    if (Find(t, chosen))
        throw vcl::Exception(QStringLiteral("Drive letter %1: is in use").arg(chosen));
    const QFileInfo info(rawPath);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return {chosen, kind, Classify(path, kind), path, true};
}

// Strips a trailing " ; comment" or " # comment".
QString WithoutComment(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    for (qsizetype i = 1; i < t.size(); ++i)
        if ((t[i] == QLatin1Char(';') || t[i] == QLatin1Char('#')) && t[i - 1].isSpace())
            return t.left(i).trimmed();
    return t;
}

QString ExpandPath(const QString &value, const QString &fileFolder)
{
    if (value == QLatin1String("~") || value.startsWith(QLatin1String("~/")))
        return QDir::homePath() + value.mid(1);
    return QDir(fileFolder).absoluteFilePath(value);
}

void ReadSettingsFile(TTable &t) REQUIRES(t.Lock)
{
    t.FromFile.clear();
    const QString fileName = VirtualDrivesFile();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString folder = QFileInfo(fileName).absolutePath();
    TDriveKind section = TDriveKind::dkNone;
    int lineNo = 0;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = WithoutComment(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.compare(QLatin1String("Optical"), Qt::CaseInsensitive) == 0)
                section = TDriveKind::dkOptical;
            else if (name.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0)
                section = TDriveKind::dkFixed;
            else {
                section = TDriveKind::dkNone;
                qWarning("%s:%d: unknown section [%s]", qPrintable(fileName), lineNo, qPrintable(name));
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.endsWith(QLatin1Char(':')))
            key.chop(1);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        try {
            if (section == TDriveKind::dkNone)
                throw vcl::Exception(QStringLiteral("entry outside [Optical] or [Fixed]"));
            if (key.size() != 1 || value.isEmpty())
                throw vcl::Exception(QStringLiteral("expected LETTER = PATH"));
            t.FromFile.push_back(MakeVirtual(t, ExpandPath(value, folder), key[0], section));
        } catch (const vcl::Exception &e) {
            qWarning("%s:%d: %s", qPrintable(fileName), lineNo, qPrintable(e.Message()));
        }
    }
}

void ScanDevices(TTable &t) REQUIRES(t.Lock)
{
    t.Physical.clear();
    for (const QString &device : detail::OpticalDevices()) {
        const bool pinned = std::any_of(t.FromFile.begin(), t.FromFile.end(), [&](const TDriveEntry &e) { return e.Path == device; })
            || std::any_of(t.Registered.begin(), t.Registered.end(), [&](const TDriveEntry &e) { return e.Path == device; });
        const QChar letter = FreeLetter(t);
        if (pinned || letter.isNull())
            continue;
        t.Physical.push_back({letter, TDriveKind::dkOptical, TDriveSource::dsDevice, device, false});
    }
}

void Rebuild(TTable &t) REQUIRES(t.Lock)
{
    ReadSettingsFile(t);
    ScanDevices(t);
    t.Built = true;
    for (const auto *list : {&t.FromFile, &t.Physical})
        for (const TDriveEntry &e : *list)
            PVR_TRACE(Drives, "%c: is %s (%s)", static_cast<char>(e.Letter.unicode()), qUtf8Printable(e.Path),
                      list == &t.Physical ? "an optical drive found" : "from the drives file");
}

// The table, read from the settings file and the devices on first use.
void BuildOnce(TTable &t) REQUIRES(t.Lock)
{
    if (!t.Built)
        Rebuild(t);
}

bool Holds(const QString &folder, const QString &path)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString LogicalDriveLetters()
{
    TTable &t = Table();
    TLockGuard guard(t.Lock);
    BuildOnce(t);
    QString letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        if (Find(t, QChar(c)))
            letters.append(QChar(c));
    return letters;
}

std::optional<TDriveEntry> FindDrive(QChar letter)
{
    TTable &t = Table();
    TLockGuard guard(t.Lock);
    BuildOnce(t);
    const TDriveEntry *e = Find(t, Upper(letter));
    if (!e)
        return std::nullopt;
    return *e;
}

TDriveKind DriveKind(QChar letter)
{
    const std::optional<TDriveEntry> e = FindDrive(letter);
    return e ? e->Kind : TDriveKind::dkNone;
}

QChar RegisterVirtualDrive(const QString &path, QChar letter, TDriveKind kind)
{
    TTable &t = Table();
    TLockGuard guard(t.Lock);
    BuildOnce(t);
    t.Registered.push_back(MakeVirtual(t, path, letter, kind));
    const TDriveEntry &added = t.Registered.back();
    PVR_TRACE(Drives, "%c: registered for %s", static_cast<char>(added.Letter.unicode()), qUtf8Printable(added.Path));
    return added.Letter;
}

bool UnregisterVirtualDrive(QChar letter)
{
    TTable &t = Table();
    TLockGuard guard(t.Lock);
    BuildOnce(t);
    const QChar upper = Upper(letter);
    for (auto *list : {&t.Registered, &t.FromFile}) {
        const auto it = std::find_if(list->begin(), list->end(), [&](const TDriveEntry &e) { return e.Letter == upper; });
        if (it != list->end()) {
            list->erase(it);
            return true;
        }
    }
    return false;
}

QString VirtualDrivesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/pvrcomponents/drives.ini");
}

void RefreshDrives()
{
    TTable &t = Table();
    TLockGuard guard(t.Lock);
    Rebuild(t);
}

QChar DriveLetterOfPath(const QString &path)
{
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && IsLetter(Upper(path[0]))
        && (path.size() == 2 || path[2] == QLatin1Char('/') || path[2] == QLatin1Char('\\')))
        return Upper(path[0]);
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QChar();
    const QFileInfo info(path);
    const QString host = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);

    TTable &t = Table();
    TLockGuard guard(t.Lock);
    BuildOnce(t);
    QChar best(kRootLetter);
    qsizetype bestLength = 1;
    auto consider = [&](QChar letter, const QString &folder) {
        if (!folder.isEmpty() && folder.size() > bestLength && Holds(folder, host)) {
            best = letter;
            bestLength = folder.size();
        }
    };
    const std::vector<detail::TMount> mounts = detail::Mounts();
    for (const auto *list : {&t.Registered, &t.FromFile, &t.Physical})
        for (const TDriveEntry &e : *list) {
            if (e.Source == TDriveSource::dsFolder)
                consider(e.Letter, e.Path);
            else if (e.Source == TDriveSource::dsDevice)
                for (const detail::TMount &m : mounts)
                    if (m.Device == e.Path)
                        consider(e.Letter, m.MountPoint);
        }
    return best;
}

} // namespace drives
