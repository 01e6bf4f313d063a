// What a DVD volume must be before libdvdread and libdvdnav open it, and the words that
// tell the user why one was refused: the name must lead to regular files or a device
// (libdvdread would wait for ever on a FIFO), the information files' tables must hold
// together, and their sectors must read. Where an information file (.IFO) fails and its
// backup (.BUP) passes, a folder volume is opened through a view of itself in which the
// backup stands in for the damaged file.
// Plain functions over paths and libdvdread handles, so they run in whichever process
// reads the volume.
#pragma once

#include "com/HResult.h"

#include "LibDvdnav.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <set>

namespace dvd {

struct TVolumeRefusal {
    HRESULT Result = S_OK;
    QString Text; // for the user; empty when the volume passed
    bool Refused() const { return FAILED(Result); }
};

// E_INVALIDARG with "FILE does not exist", "FOLDER holds no DVD (no VIDEO_TS.IFO)" or
// "FILE is not a regular file", for a name that resolved to no volume.
TVolumeRefusal RefuseVolumeName(const QString &given);
// What a volume's name comes to before anything reads it: with `resolved` empty (the
// name leads to no volume) as RefuseVolumeName says, or "no drive holds a DVD" when no
// name was given (`null`); else as CheckVolumeFiles says of the resolved volume.
TVolumeRefusal CheckVolumeName(const QString &given, bool null, const QString &resolved);
// E_INVALIDARG with "FOLDER holds no DVD (no VIDEO_TS.IFO)".
TVolumeRefusal NoDvd(const QString &path);
// For a resolved volume (a folder above VIDEO_TS, an image or a device): its
// VIDEO_TS.IFO respectively the image must be a regular file.
TVolumeRefusal CheckVolumeFiles(const QString &resolved);
// VFW_E_DVD_INVALID_DISC with "the disc's tables are damaged (TABLE)".
TVolumeRefusal TablesDamaged(const QString &table);
// VFW_E_DVD_INVALID_DISC with "the disc cannot be read at SECTOR".
TVolumeRefusal UnreadableAt(const QString &sector);

// "VIDEO_TS.IFO" for 0, "VTS_nn_0.IFO" for title set n; ".BUP" for the backup.
QString InfoFileName(int number, bool backup = false);
// Where `sector` of the volume's file `name` lies: the sector of the disc for an image or
// a device ("sector 1234"), else the sector within the file ("sector 3 of VTS_01_0.IFO").
QString SectorOf(const QString &volume, dvd_reader_t *reader, const QString &name, std::int64_t sector);

// Whether the header's tables of information file `number` (its backup with `backup`)
// lie inside the file, the title table's own length too; `titleSets` receives the
// number of title sets the video manager names. A read that fails gives `unreadable`
// the sector of the file it failed at (else it is left alone).
bool InfoTablesInside(dvd_reader_t *reader, int number, bool backup, int *titleSets, std::int64_t *unreadable);
// Whether information file `number` (its backup with `backup`) opens and starts with its
// signature.
bool InfoSignatureOk(dvd_reader_t *reader, int number, bool backup);
// The entry of `folder` named `name` without regard to case (FIFOs and broken links
// included), or empty.
QString EntryNamed(const QDir &folder, const QString &name);

// A view of a folder volume: a temporary folder whose VIDEO_TS links to each file of the
// volume's, except that the information files numbered in `fromBackup` link to their
// backups. Null when the volume is not a folder or the view cannot be made.
class TBackupView {
public:
    static std::unique_ptr<TBackupView> Make(const QString &volume, const std::set<int> &fromBackup);
    // For a process that may not remove files: its views stay, for whoever made its
    // temporary folder to remove.
    static void LeaveViewsToTheOwnerOfTmp();
    QString Path() const { return FDir.path(); }

private:
    TBackupView() = default;
    QTemporaryDir FDir;
};

// The numbers of the information files of a folder volume that have a backup beside
// them (0 for VIDEO_TS, n for VTS_nn_0); empty for an image or a device.
std::set<int> InfoFilesWithBackup(const QString &volume);

} // namespace dvd
