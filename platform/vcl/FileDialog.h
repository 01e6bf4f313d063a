// Open and save dialogs. Execute goes through a replaceable hook so tests (and programs run
// without a display) can answer it; by default a modal QFileDialog. The filter is written
// "Name|pattern|Name|pattern", several patterns of one name separated by ";". The dialog
// matches patterns regardless of letter case, as on the system the filters were written for.
#pragma once

#include "Classes.h"
#include "Types.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace vcl {

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofAllowMultiSelect,
    ofPathMustExist,
    ofFileMustExist,
    ofEnableSizing
};
using TOpenOptions = TSet<TOpenOption>;

struct TFileFilter {
    QString Name;
    QStringList Patterns;
    friend bool operator==(const TFileFilter &, const TFileFilter &) = default;
};
// The pairs of a filter text; a name left without a pattern at the end is dropped, and
// empty parts are skipped.
std::vector<TFileFilter> ParseFileFilter(const QString &Filter);

class TOpenDialog;
// Stands for the user: sets the dialog's FileName (and FilterIndex) and returns true for
// a confirmed choice, false for a cancel.
using TFileDialogHook = std::function<bool(TOpenDialog &Dialog)>;
// Replaces how file dialogs appear and returns the previous hook; an empty hook brings
// back the QFileDialog.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent *AOwner);

    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &value) { FFilter = value; }
    // 1-based index of the filter shown first and, after Execute, of the one chosen.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    // Added to a chosen name without an extension; a leading "." is ignored.
    const QString &DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &value) { FDefaultExt = value; }
    const QString &InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &value) { FInitialDir = value; }
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    // The chosen files when ofAllowMultiSelect is set (else FileName alone).
    const QStringList &Files() const { return FFiles; }
    void SetFiles(const QStringList &value) { FFiles = value; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    virtual bool IsSaveDialog() const { return false; }

    // Shows the dialog; true with FileName set when the user confirmed a file.
    bool Execute();

private:
    bool ExecuteQt();
    QString FFilter, FDefaultExt, FInitialDir, FFileName, FTitle;
    QStringList FFiles;
    int FFilterIndex = 1;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool IsSaveDialog() const override { return true; }
};

} // namespace vcl
