// Asks the user for a folder. Goes through a replaceable hook so tests (and programs run
// without a display) can answer it; by default a QFileDialog for folders.
#pragma once

#include <QString>
#include <functional>

namespace vcl {

// Returns true with Directory set to the chosen folder; false when the user cancelled.
using TSelectDirectoryHook = std::function<bool(const QString &Caption, const QString &Root, QString &Directory)>;
TSelectDirectoryHook SetSelectDirectoryHook(TSelectDirectoryHook hook);

// Directory is the folder the dialog starts in and, on true, the one chosen.
bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory);

} // namespace vcl
