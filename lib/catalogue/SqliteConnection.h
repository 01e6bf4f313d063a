// One short-lived connection to the catalogue's database file. The catalogue opens one per
// operation and lets it go before returning; closing rolls back a transaction still open.
// Every value a caller supplies reaches SQLite as a bound parameter, never inside the text.
// Used on the GUI thread only; no busy time-out is set, so a locked file fails at once.
#pragma once

#include "SqliteResults.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace recdb {

// Parameter values: 8-bit text, 64-bit integers and byte blocks.
struct TText { QByteArray bytes; };
struct TBlob { QByteArray bytes; };
using TParam = std::variant<TText, qint64, TBlob>;
using TParams = std::initializer_list<TParam>;

class TConnection {
public:
    // Opens (and creates when missing) the database file named in UTF-8; nullptr when
    // SQLite cannot open it. A statement that meets another program's lock retries for up
    // to busyTimeoutMs before it fails as locked.
    static std::unique_ptr<TConnection> Open(const QString &fileName, int busyTimeoutMs);
    ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    // Runs a query and reads all its rows. Throws vcl::Exception: "Error executing SQL"
    // when it cannot be prepared, "Could not prepare SQL statement" when the text holds no
    // statement or the database is busy, "Could not retrieve data" when a step fails.
    TResultTable Query(const QByteArray &sql, TParams params = {});
    // Runs a statement that returns no rows. Throws as Query, with "Error executing SQL
    // statement" when it does not run to completion.
    void Exec(const QByteArray &sql, TParams params = {});
    // Exec that reports failure by its result instead of an exception.
    bool TryExec(const QByteArray &sql, TParams params = {});
    // Runs work between "BEGIN TRANSACTION" and "COMMIT"; when work or the commit fails the
    // transaction is rolled back and the result is false. Errors are not passed on.
    bool InTransaction(const std::function<bool()> &work);

    // True when the schema holds a table of that name, compared without regard to case.
    bool TableExists(const QString &name);

private:
    explicit TConnection(sqlite3 *db) : FDb(db) {}
    struct TStatementCloser { void operator()(sqlite3_stmt *s) const; };
    using TStatement = std::unique_ptr<sqlite3_stmt, TStatementCloser>;
    TStatement Prepare(const QByteArray &sql, TParams params);

    sqlite3 *FDb;
};

} // namespace recdb
