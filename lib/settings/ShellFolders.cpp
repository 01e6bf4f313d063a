#include "settings/ShellFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString AbsoluteEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

// The first absolute entry of a colon-separated search list, or the fallback when the
// variable is unset or empty.
QString FirstOfList(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return fallback;
    for (const QString &entry : value.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(entry))
            return entry;
    return QString();
}

QString ExecutableFile()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

QString ShellFolderPath(TShellFolder Folder)
{
    const QString home = AbsoluteEnv("HOME");
    switch (Folder) {
    case TShellFolder::sfPersonal:
        if (const QString docs = AbsoluteEnv("XDG_DOCUMENTS_DIR"); !docs.isEmpty())
            return docs;
        return home.isEmpty() ? QString() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TShellFolder::sfAppData:
        if (const QString config = AbsoluteEnv("XDG_CONFIG_HOME"); !config.isEmpty())
            return config;
        return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
    case TShellFolder::sfCommonDocuments:
        return FirstOfList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share"));
    case TShellFolder::sfCommonAppData:
        return FirstOfList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    }
    return QString();
}

QString ExecutableName()
{
    return QFileInfo(ExecutableFile()).fileName();
}
