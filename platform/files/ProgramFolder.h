// Where a program keeps the files it writes beside itself (settings, bookmarks, crash
// reports, its catalogue): the executable's own folder when the program may write there,
// as in a build tree or a copy in the user's own folders; otherwise, as for a program
// installed under /usr, the per-user folder $XDG_CONFIG_HOME/<program> (~/.config/<program>),
// made on first use.
#pragma once

#include <QString>

namespace files {

// The folder, without a trailing "/". When the per-user folder cannot be made either, the
// executable's folder is given, so writes there fail with their own reason.
QString ProgramFolder();

} // namespace files
