// Where the settings component finds the executable and the special folders, on Linux.
//
//   per-user documents        $XDG_DOCUMENTS_DIR, else the XDG user-dirs entry, else ~/Documents
//   per-user application data $XDG_CONFIG_HOME, else ~/.config
//   all-users documents       first entry of $XDG_DATA_DIRS, else /usr/local/share
//   all-users application data first entry of $XDG_CONFIG_DIRS, else /etc/xdg
//
// Only absolute paths count; a folder that cannot be named gives an empty text. The
// folders are named, not created.
#pragma once

#include <QString>

enum class TShellFolder { sfPersonal, sfAppData, sfCommonDocuments, sfCommonAppData };

QString ShellFolderPath(TShellFolder Folder);

// The running program's own file name.
QString ExecutableName();
