// The catalogue's SQLite error reporting: the description of each SQLite result code and
// the exception message built from a context text, the code, the statement and SQLite's
// own message.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace recdb {

// The description of an SQLite result code, e.g. 5 -> "The database file is locked".
QString ResultCodeText(int code);

// Throws vcl::Exception with
//   <context>.\rError [<code>]: <description>.\r"<statement>": <SQLite's message>
// or with the context text alone when the connection reports no error code.
[[noreturn]] void RaiseError(sqlite3 *db, const QString &context, const QByteArray &sql);

} // namespace recdb
