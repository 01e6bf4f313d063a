// A catalogue on a real SQLite file in a fresh temporary folder, and direct access to that
// file for checking what was stored and for arranging damaged or locked databases.
#pragma once

#include "catalogue/RecordDatabase.h"
#include "vcl/SysUtils.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The table statement as the catalogue's files have always held it.
inline const char *const kTableStatement =
    "CREATE TABLE PlayerTable([FilePath] VARCHAR (512), [FileName] VARCHAR (256), [ID] INTEGER PRIMARY KEY, "
    "[Position] INTEGER, [ViewCount] INTEGER ,[Notes] BLOB, [Image] BLOB COLLATE NOCASE);";

// A second, independent connection to a database file.
class TRawDb {
public:
    explicit TRawDb(const QString &file) { sqlite3_open(file.toUtf8().constData(), &FDb); }
    ~TRawDb() { sqlite3_close(FDb); }
    TRawDb(const TRawDb &) = delete;
    TRawDb &operator=(const TRawDb &) = delete;

    void Exec(const char *sql)
    {
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(FDb, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    }
    // The first column of the first row, as bytes; "<none>" when there is no row, "<null>" for NULL.
    QByteArray Value(const char *sql, const QByteArray &param = QByteArray())
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(FDb, sql, -1, &s, nullptr) != SQLITE_OK)
            return "<error " + QByteArray(sqlite3_errmsg(FDb)) + ">";
        if (!param.isNull())
            sqlite3_bind_text(s, 1, param.constData(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
        QByteArray out = "<none>";
        if (sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_type(s, 0) == SQLITE_NULL
                ? QByteArray("<null>")
                : QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    int Count(const char *sql) { return Value(sql).toInt(); }

private:
    sqlite3 *FDb = nullptr;
};

// A sqlite3 shell in another process holding a lock on the file until it is destroyed.
class TLockHolder {
public:
    TLockHolder(const QString &file, const char *begin)
    {
        FShell.start(QStringLiteral("sqlite3"), {file});
        if (!FShell.waitForStarted(5000))
            return;
        FShell.write(QByteArray(begin) + "\n.print locked\n");
        QByteArray seen;
        while (!(seen += FShell.readAllStandardOutput()).contains("locked") && FShell.waitForReadyRead(5000)) {
        }
        FHeld = FShell.state() == QProcess::Running;
    }
    ~TLockHolder()
    {
        FShell.write(".quit\n");
        FShell.closeWriteChannel();
        if (!FShell.waitForFinished(5000))
            FShell.kill();
    }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;
    bool Held() const { return FHeld; }

private:
    QProcess FShell;
    bool FHeld = false;
};

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDb.SetRecDBPath(FDir.path());
        FDb.SetRecDBFilename(QStringLiteral("DB.db"));
    }
    QString DbFile() const { return FDir.filePath(QStringLiteral("DB.db")); }
    QString Folder() const { return FDir.path(); }

    QTemporaryDir FDir;
    TVxRecordDatabase FDb{nullptr};
};

// The message the catalogue raises when a statement cannot be prepared.
inline QString PrepareError(int code, const char *description, const char *sql, const char *sqliteMessage)
{
    return QStringLiteral("Error executing SQL.\rError [%1]: %2.\r\"%3\": %4")
        .arg(code)
        .arg(QString::fromLatin1(description), QString::fromLatin1(sql), QString::fromLatin1(sqliteMessage));
}

inline const char *const kSelectPair = "SELECT * FROM PlayerTable WHERE FileName = ? AND FilePath = ?";
inline const char *const kSelectPosition = "SELECT Position FROM PlayerTable WHERE FileName = ? AND FilePath = ?";
inline const char *const kTableTest = "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = ?";

// Runs code and returns the message of the vcl::Exception it raised, or "<no exception>".
template <typename F> QString MessageOf(F &&code)
{
    try {
        code();
    } catch (const vcl::Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
