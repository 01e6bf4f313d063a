#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

namespace files {

namespace {

QString ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// access() alone says yes to root on a read-only mount, so the mount is asked too.
bool MayWriteIn(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs fs {};
    return ::access(path.constData(), W_OK) == 0 && ::statvfs(path.constData(), &fs) == 0 && !(fs.f_flag & ST_RDONLY);
}

QString UserConfigFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(config))
        return config;
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? home + QStringLiteral("/.config") : QString();
}

} // namespace

QString ProgramFolder()
{
    const QFileInfo executable(ExecutablePath());
    const QString beside = executable.absolutePath();
    if (MayWriteIn(beside))
        return beside;
    const QString config = UserConfigFolder();
    if (config.isEmpty())
        return beside;
    const QString own = config + u'/' + executable.fileName();
    return QDir().mkpath(own) ? own : beside;
}

} // namespace files
