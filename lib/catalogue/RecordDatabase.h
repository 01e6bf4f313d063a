// TVxRecordDatabase: the catalogue of recordings. Per media file it keeps the last play
// position, a view count, notes and a picture in table "PlayerTable" of one SQLite file
// (RecDBPath followed by RecDBFilename). Every operation opens the file, does its work and
// closes it again; only the enumeration cursor, a query result held in memory, outlives a
// call. GUI thread only.
//
// A record is named by folder and file name, split from the full path at its last "/"
// (a name without "/" gets the folder "/"). Folder, name and notes are stored as
// Windows-1252 bytes; characters outside that code page become "?". Pictures are stored
// as the BMP file image the bitmap writes to a stream.
//
// Failures: a database file that cannot be opened, and failed writes, give false (0 from
// InitEnumRecData); a lock another program holds is first waited for up to BusyTimeout. The look-ups, the table statements and the query of the ensure-record
// step raise vcl::Exception with SQLite's code and message (see SqliteErrors.h), e.g. when
// the table was never created.
//
// Empty values: a picture that writes no bytes (an empty bitmap) and empty notes are
// stored as empty values, which read back as "no picture" and empty notes; the operation
// succeeds. So storing an empty value clears what was stored before.
//
// Paged enumeration: EnumRecData(..., StartIndex, Count) reads one row per call, giving
// the file name only. A call whose StartIndex lies in 0 .. counter - 1 starts a page of
// Count rows there; calls with any other StartIndex continue the page from the current
// row (a page starts at the current row when none was started). The call returns true
// with the row filled in and moves to the next row, or false with nothing read once the
// page or the cursor is used up; the cursor stays open, so another page can be asked for.
//     for (bool more = db.EnumRecData(..., first, count); more; more = db.EnumRecData(..., -1, count))
#pragma once

#include "vcl/Bitmap.h"
#include "vcl/Classes.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace recdb {
class TConnection;
class TResultTable;
} // namespace recdb

class TVxRecordDatabase : public vcl::TComponent {
public:
    explicit TVxRecordDatabase(vcl::TComponent *AOwner);
    ~TVxRecordDatabase() override;

    // The folder of the database file; the setter appends "/" when the value does not end
    // in one (an empty value becomes "/"). Empty until set: the file name is then relative
    // to the current folder.
    const QString &RecDBPath() const { return FRecDBPath; }
    void SetRecDBPath(const QString &value);
    const QString &RecDBFilename() const { return FRecDBFilename; }
    void SetRecDBFilename(const QString &value);
    // Milliseconds a call waits for a lock another program holds on the file before it
    // fails as locked (default 2000, so a lock held for a moment costs no write; 0 fails
    // at once).
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int value) { FBusyTimeout = value < 0 ? 0 : value; }

    // Creates the table when the database has none; true only when this call created it.
    bool CreateRecDBTables();
    // Drops the table when it exists; the enumeration cursor is left alone.
    void ClearRecDBTables();
    // Deletes the record of the file; true when the delete ran (also when there was none).
    bool ClearRecord(const QString &Filename);
    bool FileExists(const QString &Filename);

    // Store position (and add one view), picture, notes, or notes and picture; each
    // creates the record when missing. Notes and picture are stored together or not at all.
    bool InsertRecData(const QString &Filename, qint64 Position, bool IncViewCount);
    bool InsertRecData(const QString &Filename, vcl::TBitmap *Bitmap);
    bool InsertRecData(const QString &Filename, const QString &Notes);
    bool InsertRecData(const QString &Filename, const QString &Notes, vcl::TBitmap *Bitmap);

    // The stored position; false (Position 0) when the file has no record, which is not created.
    bool GetRecData(const QString &Filename, qint64 &Position);
    // Notes, picture and view count; creates the record when missing. A stored picture
    // replaces the bitmap's; without one the bitmap is left as it was. A stored picture
    // that is not a BMP image leaves the bitmap empty and gives false.
    bool GetRecData(const QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, int &ViewCount);
    // Looks the full path up among the rows of the open enumeration and reads the first
    // match. An empty Filename closes the enumeration and gives true.
    bool GetRecData(const QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position, int &Index,
                    int &Viewed);

    // Opens the enumeration over the records whose folder is exactly FilePath (with its
    // trailing "/"), or over all records when it is empty; returns their number. While an
    // enumeration is open, returns the records still to come and queries nothing.
    int InitEnumRecData(const QString &FilePath);
    // The next record, Filename being folder and name joined; false after the last one,
    // which also closes the enumeration.
    bool EnumRecData(QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position, int &Index,
                     int &Viewed);
    // The paged variant described above.
    bool EnumRecData(QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position, int &Index,
                     int &Viewed, int StartIndex, int Count);
    bool EnumInitialised() const { return FCursor != nullptr; }
    bool EndEnum();

    // The folder (with its trailing "/") and the file name of a full path.
    static void GetFileDir(const QString &FullPath, QString &FilePath, QString &FileName);

private:
    struct TFileKey {
        QByteArray path;
        QByteArray name;
    };
    static TFileKey SplitKey(const QString &FullPath);
    std::unique_ptr<recdb::TConnection> CreateRecDB() const;
    bool CheckRecord(recdb::TConnection &db, const QString &Filename);
    bool StorePicture(recdb::TConnection &db, const TFileKey &key, vcl::TBitmap *Bitmap);
    bool StoreNotes(recdb::TConnection &db, const TFileKey &key, const QString &Notes);
    static bool LoadPicture(vcl::TBitmap *Bitmap, const QByteArray &image);
    static void EmptyBitmap(vcl::TBitmap *Bitmap);

    // Fills the outputs from the cursor's current row; false when there is no such row or
    // its picture cannot be read.
    bool ReadCursorRow(bool fullName, QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position,
                       int &Index, int &Viewed);
    void CloseCursor();

    QString FRecDBPath;
    QString FRecDBFilename;
    int FBusyTimeout = 2000;
    std::unique_ptr<recdb::TResultTable> FCursor;
    int FCurrentRow = 0;
    int FEnumIndex = 0;
    qint64 FPageEnd = -1; // end of the page of the paged enumeration, -1 before the first
};
