#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vcl {

namespace {

TFileDialogHook &Hook()
{
    static TFileDialogHook hook;
    return hook;
}

QStringList QtNameFilters(const std::vector<TFileFilter> &filters)
{
    QStringList out;
    for (const TFileFilter &f : filters) {
        // A name that already shows its patterns, as "Pictures (*.bmp)" does, keeps them
        // once; Qt takes the patterns from the last parentheses.
        const QString patterns = f.Patterns.join(QLatin1Char(' '));
        if (f.Name.endsWith(QStringLiteral("(%1)").arg(patterns)))
            out << f.Name;
        else
            out << QStringLiteral("%1 (%2)").arg(f.Name, patterns);
    }
    return out;
}

QString WithDefaultExt(const QString &file, QString ext)
{
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (file.isEmpty() || ext.isEmpty() || !QFileInfo(file).suffix().isEmpty() || file.endsWith(QLatin1Char('/')))
        return file;
    return file + QLatin1Char('.') + ext;
}

} // namespace

std::vector<TFileFilter> ParseFileFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    std::vector<TFileFilter> out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter f{parts.at(i).trimmed(), {}};
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';')))
            if (!p.trimmed().isEmpty())
                f.Patterns << p.trimmed();
        if (f.Name.isEmpty() && f.Patterns.isEmpty())
            continue;
        if (f.Name.isEmpty())
            f.Name = f.Patterns.join(QLatin1Char(';'));
        if (f.Patterns.isEmpty())
            f.Patterns << QStringLiteral("*");
        out.push_back(std::move(f));
    }
    return out;
}

TFileDialogHook SetFileDialogHook(TFileDialogHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

TOpenDialog::TOpenDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute()
{
    const bool ok = Hook() ? Hook()(*this) : ExecuteQt();
    if (!ok)
        return false;
    // A name typed without its extension: an open dialog takes the file as named when it
    // exists.
    if (IsSaveDialog() || !QFileInfo::exists(FFileName))
        FFileName = WithDefaultExt(FFileName, FDefaultExt);
    if (!FOptions.Contains(ofAllowMultiSelect) || FFiles.isEmpty())
        FFiles = QStringList{FFileName};
    return !FFileName.isEmpty();
}

bool TOpenDialog::ExecuteQt()
{
    QFileDialog dialog(QApplication::activeWindow(), FTitle);
    // The same dialog on every desktop, so what the options promise holds everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (IsSaveDialog())
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (FOptions.Contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    dialog.setOption(QFileDialog::ReadOnly, FOptions.Contains(ofReadOnly) && !IsSaveDialog());
    QString ext = FDefaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);

    const std::vector<TFileFilter> filters = ParseFileFilter(FFilter);
    const QStringList names = QtNameFilters(filters);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        const int index = FFilterIndex >= 1 && FFilterIndex <= names.size() ? FFilterIndex - 1 : 0;
        dialog.selectNameFilter(names.at(index));
    }
    const QFileInfo current(FFileName);
    if (!FInitialDir.isEmpty() && QDir(FInitialDir).exists())
        dialog.setDirectory(FInitialDir);
    else if (current.isAbsolute())
        dialog.setDirectory(current.absolutePath());
    if (!FFileName.isEmpty())
        dialog.selectFile(current.isAbsolute() ? FFileName : current.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FFiles = dialog.selectedFiles();
    FFileName = FFiles.first();
    FFilterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (FFilterIndex < 1)
        FFilterIndex = 1;
    return true;
}

} // namespace vcl
