// Damaged and hostile copies of a DVD volume folder, one per kind of damage a scratched,
// badly burnt or doctored disc shows: bit flips, a zeroed or random range, cut files, table
// fields that name what is not there, a FIFO and a sparse file among the volume's files.
// Files a copy leaves as they are are hard links to the original's.
#pragma once

#include <QString>
#include <QStringList>

namespace damaged {

// Makes the copies of `volume` (a folder holding VIDEO_TS) under `folder`; their folders.
QStringList MakeCorpus(const QString &volume, const QString &folder);

} // namespace damaged
