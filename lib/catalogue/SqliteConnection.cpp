#include "SqliteConnection.h"
#include "SqliteErrors.h"

#include "vcl/SysUtils.h"

#include <sqlite3.h>

namespace recdb {

std::unique_ptr<TConnection> TConnection::Open(const QString &fileName, int busyTimeoutMs)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db); // SQLite hands out a handle even when opening fails
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return std::unique_ptr<TConnection>(new TConnection(db));
}

TConnection::~TConnection()
{
    if (!sqlite3_get_autocommit(FDb))
        sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(FDb);
}

void TConnection::TStatementCloser::operator()(sqlite3_stmt *s) const
{
    sqlite3_finalize(s);
}

TConnection::TStatement TConnection::Prepare(const QByteArray &sql, TParams params)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        RaiseError(FDb, QStringLiteral("Error executing SQL"), sql);
    }
    TStatement stmt(raw);
    if (!stmt)
        RaiseError(FDb, QStringLiteral("Could not prepare SQL statement"), sql);
    int index = 1;
    for (const TParam &p : params) {
        int rc = SQLITE_OK;
        if (const auto *text = std::get_if<TText>(&p))
            rc = sqlite3_bind_text(raw, index, text->bytes.constData(), static_cast<int>(text->bytes.size()),
                                   SQLITE_STATIC);
        else if (const auto *blob = std::get_if<TBlob>(&p))
            rc = sqlite3_bind_blob(raw, index, blob->bytes.constData(), static_cast<int>(blob->bytes.size()),
                                   SQLITE_STATIC);
        else
            rc = sqlite3_bind_int64(raw, index, std::get<qint64>(p));
        if (rc != SQLITE_OK)
            RaiseError(FDb, QStringLiteral("Error executing SQL"), sql);
        ++index;
    }
    return stmt;
}

namespace {

TColumnKind KindOf(const char *declaredType)
{
    const QByteArray type = QByteArray(declaredType ? declaredType : "").trimmed().toUpper();
    if (type == "INTEGER")
        return TColumnKind::ckInteger;
    if (type == "BLOB")
        return TColumnKind::ckBlob;
    return TColumnKind::ckText;
}

TValue ReadValue(sqlite3_stmt *stmt, int column, TColumnKind kind)
{
    TValue v;
    v.null = sqlite3_column_type(stmt, column) == SQLITE_NULL;
    if (v.null)
        return v;
    if (kind == TColumnKind::ckInteger) {
        v.integer = sqlite3_column_int64(stmt, column);
    } else {
        const void *data = kind == TColumnKind::ckBlob ? sqlite3_column_blob(stmt, column)
                                                       : static_cast<const void *>(sqlite3_column_text(stmt, column));
        v.bytes = QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column));
    }
    return v;
}

} // namespace

TResultTable TConnection::Query(const QByteArray &sql, TParams params)
{
    TStatement stmt = Prepare(sql, params);
    TResultTable table;
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c)
        table.AddColumn(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)),
                        KindOf(sqlite3_column_decltype(stmt.get(), c)));
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY)
            throw vcl::Exception(QStringLiteral("Could not prepare SQL statement"));
        if (rc != SQLITE_ROW)
            RaiseError(FDb, QStringLiteral("Could not retrieve data"), sql);
        std::vector<TValue> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(ReadValue(stmt.get(), c, table.Kind(c)));
        table.AddRow(std::move(row));
    }
    return table;
}

void TConnection::Exec(const QByteArray &sql, TParams params)
{
    TStatement stmt = Prepare(sql, params);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        RaiseError(FDb, QStringLiteral("Error executing SQL statement"), sql);
}

bool TConnection::TryExec(const QByteArray &sql, TParams params)
{
    try {
        Exec(sql, params);
        return true;
    } catch (const vcl::Exception &) {
        return false;
    }
}

bool TConnection::InTransaction(const std::function<bool()> &work)
{
    if (!TryExec("BEGIN TRANSACTION"))
        return false;
    if (work() && TryExec("COMMIT"))
        return true;
    TryExec("ROLLBACK");
    return false;
}

bool TConnection::TableExists(const QString &name)
{
    const TResultTable t = Query("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = ?",
                                 {TText{name.toLower().toUtf8()}});
    return t.RowCount() > 0;
}

} // namespace recdb
