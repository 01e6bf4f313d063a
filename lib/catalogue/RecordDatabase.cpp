#include "RecordDatabase.h"
#include "SqliteConnection.h"

#include "vcl/Streams.h"
#include "vcl/SysUtils.h"

#include <algorithm>

using recdb::TBlob;
using recdb::TConnection;
using recdb::TResultTable;
using recdb::TText;

namespace {

const QString PlayerTable = QStringLiteral("PlayerTable");

// SQLite keeps this text in its schema, so it stays exactly as the catalogue always wrote it.
QByteArray CreateTableStatement()
{
    return ("CREATE TABLE " + PlayerTable + "([FilePath] VARCHAR (512), [FileName] VARCHAR (256), [ID] INTEGER PRIMARY KEY, "
            + "[Position] INTEGER, [ViewCount] INTEGER ," + "[Notes] BLOB, [Image] BLOB COLLATE NOCASE);")
        .toUtf8();
}

QByteArray Sql(const char *beforeTable, const char *afterTable = "")
{
    return QByteArray(beforeTable) + PlayerTable.toUtf8() + afterTable;
}

const char *const kMatchPair = " WHERE FileName = ? AND FilePath = ?";

// Every look-up names a folder and a file, and a listing a folder: without this index each
// one reads the whole table. The table statement itself stays as it always was, and a
// catalogue without the index (read-only, or locked while it would be made) still works.
void AddFileIndex(TConnection &db)
{
    db.TryExec(Sql("CREATE INDEX IF NOT EXISTS PlayerTableFileIndex ON ", " (FilePath, FileName)"));
}

} // namespace

TVxRecordDatabase::TVxRecordDatabase(vcl::TComponent *AOwner) : TComponent(AOwner) {}

TVxRecordDatabase::~TVxRecordDatabase() = default;

void TVxRecordDatabase::SetRecDBPath(const QString &value)
{
    const QString path = value.endsWith(QLatin1Char('/')) ? value : value + QLatin1Char('/');
    if (path != FRecDBPath)
        FRecDBPath = path;
}

void TVxRecordDatabase::SetRecDBFilename(const QString &value)
{
    if (value != FRecDBFilename)
        FRecDBFilename = value;
}

void TVxRecordDatabase::GetFileDir(const QString &FullPath, QString &FilePath, QString &FileName)
{
    const qsizetype slash = FullPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        FilePath = QStringLiteral("/");
        FileName = FullPath;
    } else {
        FilePath = FullPath.left(slash + 1);
        FileName = FullPath.mid(slash + 1);
    }
}

TVxRecordDatabase::TFileKey TVxRecordDatabase::SplitKey(const QString &FullPath)
{
    QString path, name;
    GetFileDir(FullPath, path, name);
    return {vcl::ToAnsi(path), vcl::ToAnsi(name)};
}

std::unique_ptr<TConnection> TVxRecordDatabase::CreateRecDB() const
{
    const QString fileName = FRecDBPath + FRecDBFilename;
    // SQLite reads an empty name as a throw-away temporary database; nothing would be kept.
    if (fileName.isEmpty())
        return nullptr;
    return TConnection::Open(fileName, FBusyTimeout);
}

bool TVxRecordDatabase::CheckRecord(TConnection &db, const QString &Filename)
{
    const TFileKey key = SplitKey(Filename);
    const TResultTable rows = db.Query(Sql("SELECT * FROM ", kMatchPair), {TText{key.name}, TText{key.path}});
    // The name is compared in its stored byte form: a name with characters outside the
    // code page reads back with "?" and would otherwise never be found again.
    for (int r = 0; r < rows.RowCount(); ++r)
        if (rows.Bytes(r, u"FileName") == key.name)
            return true;
    return db.InTransaction([&] {
        return db.TryExec(Sql("INSERT INTO ", " (FilePath, FileName, ViewCount) VALUES (?, ?, ?)"),
                          {TText{key.path}, TText{key.name}, qint64(0)});
    });
}

bool TVxRecordDatabase::CreateRecDBTables()
{
    const auto db = CreateRecDB();
    if (!db)
        return false;
    const bool created = !db->TableExists(PlayerTable);
    if (created)
        db->Exec(CreateTableStatement());
    AddFileIndex(*db);
    return created;
}

void TVxRecordDatabase::ClearRecDBTables()
{
    const auto db = CreateRecDB();
    if (db && db->TableExists(PlayerTable))
        db->Exec(Sql("DROP TABLE "));
}

bool TVxRecordDatabase::ClearRecord(const QString &Filename)
{
    const auto db = CreateRecDB();
    if (!db)
        return false;
    const TFileKey key = SplitKey(Filename);
    return db->TryExec(Sql("DELETE FROM ", kMatchPair), {TText{key.name}, TText{key.path}});
}

bool TVxRecordDatabase::FileExists(const QString &Filename)
{
    const auto db = CreateRecDB();
    if (!db)
        return false;
    const TFileKey key = SplitKey(Filename);
    return db->Query(Sql("SELECT * FROM ", kMatchPair), {TText{key.name}, TText{key.path}}).RowCount() > 0;
}

bool TVxRecordDatabase::InsertRecData(const QString &Filename, qint64 Position, bool IncViewCount)
{
    if (Filename.isEmpty())
        return false;
    const auto db = CreateRecDB();
    if (!db || !CheckRecord(*db, Filename))
        return false;
    const TFileKey key = SplitKey(Filename);
    qint64 viewCount = 0;
    if (IncViewCount) {
        const TResultTable rows = db->Query(Sql("SELECT ViewCount FROM ", kMatchPair), {TText{key.name}, TText{key.path}});
        if (rows.RowCount() == 1)
            viewCount = rows.Integer(0, u"ViewCount") + 1;
    }
    return db->InTransaction([&] {
        if (!db->TryExec(Sql("UPDATE ", " SET Position = ?").append(kMatchPair),
                         {Position, TText{key.name}, TText{key.path}}))
            return false;
        return !IncViewCount
            || db->TryExec(Sql("UPDATE ", " SET ViewCount = ?").append(kMatchPair),
                           {viewCount, TText{key.name}, TText{key.path}});
    });
}

bool TVxRecordDatabase::StorePicture(TConnection &db, const TFileKey &key, vcl::TBitmap *Bitmap)
{
    vcl::TMemoryStream stream;
    try {
        Bitmap->SaveToStream(stream);
    } catch (const std::exception &) {
        return false;
    }
    return db.TryExec(Sql("UPDATE ", " SET Image = ?").append(kMatchPair),
                      {TBlob{stream.Bytes()}, TText{key.name}, TText{key.path}});
}

bool TVxRecordDatabase::StoreNotes(TConnection &db, const TFileKey &key, const QString &Notes)
{
    return db.TryExec(Sql("UPDATE ", " SET Notes = ?").append(kMatchPair),
                      {TBlob{vcl::ToAnsi(Notes)}, TText{key.name}, TText{key.path}});
}

bool TVxRecordDatabase::InsertRecData(const QString &Filename, vcl::TBitmap *Bitmap)
{
    if (Filename.isEmpty() || !Bitmap)
        return false;
    const auto db = CreateRecDB();
    if (!db || !CheckRecord(*db, Filename))
        return false;
    return StorePicture(*db, SplitKey(Filename), Bitmap);
}

bool TVxRecordDatabase::InsertRecData(const QString &Filename, const QString &Notes)
{
    if (Filename.isEmpty())
        return false;
    const auto db = CreateRecDB();
    if (!db || !CheckRecord(*db, Filename))
        return false;
    return StoreNotes(*db, SplitKey(Filename), Notes);
}

bool TVxRecordDatabase::InsertRecData(const QString &Filename, const QString &Notes, vcl::TBitmap *Bitmap)
{
    if (Filename.isEmpty() || !Bitmap)
        return false;
    const auto db = CreateRecDB();
    if (!db || !CheckRecord(*db, Filename))
        return false;
    const TFileKey key = SplitKey(Filename);
    return db->InTransaction([&] { return StorePicture(*db, key, Bitmap) && StoreNotes(*db, key, Notes); });
}

bool TVxRecordDatabase::GetRecData(const QString &Filename, qint64 &Position)
{
    Position = 0;
    if (Filename.isEmpty())
        return false;
    const auto db = CreateRecDB();
    if (!db)
        return false;
    const TFileKey key = SplitKey(Filename);
    const TResultTable rows = db->Query(Sql("SELECT Position FROM ", kMatchPair), {TText{key.name}, TText{key.path}});
    if (rows.RowCount() != 1)
        return false;
    Position = rows.Integer(0, u"Position");
    return true;
}

void TVxRecordDatabase::EmptyBitmap(vcl::TBitmap *Bitmap)
{
    Bitmap->SetImage(QImage());
}

bool TVxRecordDatabase::LoadPicture(vcl::TBitmap *Bitmap, const QByteArray &image)
{
    EmptyBitmap(Bitmap);
    vcl::TMemoryStream stream;
    stream.SetBytes(image);
    try {
        Bitmap->LoadFromStream(stream);
        return true;
    } catch (const std::exception &) {
        return false; // the bitmap stays empty
    }
}

bool TVxRecordDatabase::GetRecData(const QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, int &ViewCount)
{
    Notes.clear();
    ViewCount = 0;
    if (Filename.isEmpty() || !Bitmap)
        return false;
    const auto db = CreateRecDB();
    if (!db || !CheckRecord(*db, Filename))
        return false;
    const TFileKey key = SplitKey(Filename);
    const TResultTable rows = db->Query(Sql("SELECT * FROM ", kMatchPair), {TText{key.name}, TText{key.path}});
    if (rows.RowCount() != 1)
        return false;
    if (rows.HasBlob(0, u"Image") && !LoadPicture(Bitmap, rows.Bytes(0, u"Image")))
        return false;
    Notes = vcl::FromAnsi(rows.Bytes(0, u"Notes"));
    ViewCount = static_cast<int>(rows.Integer(0, u"ViewCount"));
    return true;
}

int TVxRecordDatabase::InitEnumRecData(const QString &FilePath)
{
    if (FCursor)
        return FEnumIndex;
    const auto db = CreateRecDB();
    if (!db)
        return 0;
    TResultTable rows;
    try {
        rows = FilePath.isEmpty() ? db->Query(Sql("SELECT * FROM "))
                                  : db->Query(Sql("SELECT * FROM ", " WHERE FilePath = ?"), {TText{vcl::ToAnsi(FilePath)}});
    } catch (const std::exception &) {
        return 0;
    }
    if (rows.RowCount() == 0)
        return 0;
    FCursor = std::make_unique<TResultTable>(std::move(rows));
    FCurrentRow = 0;
    FEnumIndex = FCursor->RowCount();
    FPageEnd = -1;
    return FEnumIndex;
}

void TVxRecordDatabase::CloseCursor()
{
    FCursor.reset();
    FCurrentRow = 0;
    FEnumIndex = 0;
    FPageEnd = -1;
}

bool TVxRecordDatabase::EndEnum()
{
    if (!FCursor)
        return false;
    CloseCursor();
    return true;
}

bool TVxRecordDatabase::ReadCursorRow(bool fullName, QString &Filename, QString &Notes, vcl::TBitmap *Bitmap,
                                      qint64 &Position, int &Index, int &Viewed)
{
    const int row = FCurrentRow;
    if (row < 0 || row >= FCursor->RowCount())
        return false;
    if (FCursor->HasBlob(row, u"Image")) {
        if (!LoadPicture(Bitmap, FCursor->Bytes(row, u"Image")))
            return false;
    } else {
        EmptyBitmap(Bitmap);
    }
    const QByteArray name = FCursor->Bytes(row, u"FileName");
    Filename = vcl::FromAnsi(fullName ? FCursor->Bytes(row, u"FilePath") + name : name);
    Notes = vcl::FromAnsi(FCursor->Bytes(row, u"Notes"));
    Position = FCursor->Integer(row, u"Position");
    Viewed = static_cast<int>(FCursor->Integer(row, u"ViewCount"));
    Index = row;
    return true;
}

bool TVxRecordDatabase::EnumRecData(QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position,
                                    int &Index, int &Viewed)
{
    Index = -1;
    Viewed = 0;
    Position = 0;
    if (!FCursor || !Bitmap)
        return false;
    if (FEnumIndex <= 0 || !ReadCursorRow(true, Filename, Notes, Bitmap, Position, Index, Viewed)) {
        CloseCursor();
        return false;
    }
    ++FCurrentRow;
    --FEnumIndex;
    return true;
}

bool TVxRecordDatabase::EnumRecData(QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position,
                                    int &Index, int &Viewed, int StartIndex, int Count)
{
    Index = -1;
    Viewed = 0;
    Position = 0;
    if (!FCursor || !Bitmap)
        return false;
    if (FEnumIndex <= 0) {
        if (Count < 0)
            CloseCursor();
        return true;
    }
    if (StartIndex >= 0 && StartIndex < FEnumIndex) {
        FCurrentRow = StartIndex;
        FPageEnd = qint64(StartIndex) + std::max(Count, 0);
    } else if (FPageEnd < 0) {
        FPageEnd = qint64(FCurrentRow) + std::max(Count, 0);
    }
    if (FCurrentRow >= std::min<qint64>(FPageEnd, FEnumIndex))
        return false;
    if (!ReadCursorRow(false, Filename, Notes, Bitmap, Position, Index, Viewed)) {
        CloseCursor();
        return false;
    }
    ++FCurrentRow;
    return true;
}

bool TVxRecordDatabase::GetRecData(const QString &Filename, QString &Notes, vcl::TBitmap *Bitmap, qint64 &Position,
                                   int &Index, int &Viewed)
{
    Index = -1;
    Viewed = 0;
    Position = 0;
    if (!FCursor || !Bitmap || FEnumIndex <= 0)
        return false;
    if (Filename.isEmpty()) {
        CloseCursor();
        return true;
    }
    // Compared in the stored byte form, like the ensure-record step.
    const QByteArray wanted = vcl::ToAnsi(Filename);
    const int rows = std::min(FEnumIndex, FCursor->RowCount());
    for (int row = 0; row < rows; ++row) {
        FCurrentRow = row;
        Index = row;
        if (FCursor->Bytes(row, u"FilePath") + FCursor->Bytes(row, u"FileName") != wanted)
            continue;
        QString fullName;
        if (ReadCursorRow(true, fullName, Notes, Bitmap, Position, Index, Viewed))
            return true;
        Index = -1;
        CloseCursor();
        return false;
    }
    return false;
}
