#include "FolderDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace vcl {

namespace {
TSelectDirectoryHook &Hook()
{
    static TSelectDirectoryHook hook;
    return hook;
}
} // namespace

TSelectDirectoryHook SetSelectDirectoryHook(TSelectDirectoryHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory)
{
    if (Hook())
        return Hook()(Caption, Root, Directory);
    const QString start = Directory.isEmpty() ? Root : Directory;
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Caption, start);
    if (chosen.isEmpty())
        return false;
    Directory = chosen;
    return true;
}

} // namespace vcl
