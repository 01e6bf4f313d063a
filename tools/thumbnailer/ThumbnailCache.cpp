#include "ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace thumbnailer {

namespace {

struct TCacheSize {
    int Box;
    const char *Folder;
};
constexpr TCacheSize kSizes[] = {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};

QString CacheRoot()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails");
}

} // namespace

TCacheEntry CacheEntryFor(const QString &input, int box)
{
    const TCacheSize *size = &kSizes[std::size(kSizes) - 1];
    for (const TCacheSize &s : kSizes)
        if (box <= s.Box) {
            size = &s;
            break;
        }
    const QFileInfo info(input);
    TCacheEntry entry;
    entry.Uri = QString::fromLatin1(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded());
    const QByteArray md5 = QCryptographicHash::hash(entry.Uri.toUtf8(), QCryptographicHash::Md5).toHex();
    entry.Path = QStringLiteral("%1/%2/%3.png").arg(CacheRoot(), QLatin1StringView(size->Folder), QLatin1StringView(md5));
    entry.MTime = info.lastModified().toSecsSinceEpoch();
    entry.Size = info.size();
    entry.Box = size->Box;
    return entry;
}

bool IsCurrent(const TCacheEntry &entry)
{
    // The picture is read whole: the reader's own text lookup splits keys at their colons,
    // and a cached picture is small.
    const QImage cached(entry.Path, "PNG");
    return !cached.isNull() && cached.text(QStringLiteral("Thumb::URI")) == entry.Uri &&
           cached.text(QStringLiteral("Thumb::MTime")) == QString::number(entry.MTime);
}

TPictureText CacheText(const TCacheEntry &entry)
{
    return {{QStringLiteral("Thumb::URI"), entry.Uri},
            {QStringLiteral("Thumb::MTime"), QString::number(entry.MTime)},
            {QStringLiteral("Thumb::Size"), QString::number(entry.Size)},
            {QStringLiteral("Software"), QStringLiteral("pvr-thumbnailer")}};
}

bool MakeCacheFolder(const TCacheEntry &entry, QString &error)
{
    const QString folder = QFileInfo(entry.Path).path();
    const QString root = QFileInfo(folder).path();
    QDir().mkpath(QFileInfo(root).path());
    // The cache shows what the user's files contain: its folders are the user's alone.
    for (const QString &dir : {root, folder}) {
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
            error = QStringLiteral("%1: cannot be made (%2)").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

} // namespace thumbnailer
