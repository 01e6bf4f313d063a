// The connection helper's error messages for the failures the catalogue's own statements
// rarely meet: empty statements, failing steps, a busy file after the schema was read.
#include "CatalogueFixture.h"

#include "catalogue/SqliteConnection.h"
#include "catalogue/SqliteErrors.h"

using recdb::TConnection;

TEST(CatalogueErrors, EveryCodeHasItsDescription)
{
    EXPECT_EQ(recdb::ResultCodeText(0), QStringLiteral("Successful result"));
    EXPECT_EQ(recdb::ResultCodeText(19), QStringLiteral("Abort due to contraint violation"));
    EXPECT_EQ(recdb::ResultCodeText(26), QStringLiteral("File opened that is not a database file"));
    EXPECT_EQ(recdb::ResultCodeText(101), QStringLiteral("sqlite3_step() has finished executing"));
    EXPECT_EQ(recdb::ResultCodeText(27), QStringLiteral("Unknown SQLite Error Code \"27\""));
}

TEST_F(CatalogueTest, StatementFailuresCarryTheirContextCodeStatementAndMessage)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const auto db = TConnection::Open(DbFile(), 0);
    ASSERT_TRUE(db);
    // No statement in the text: SQLite reports no error, so the context stands alone.
    EXPECT_EQ(MessageOf([&] { db->Query(" -- nothing here"); }), QStringLiteral("Could not prepare SQL statement"));
    EXPECT_EQ(MessageOf([&] { db->Query("SELECT abs(-9223372036854775807 - 1)"); }),
              QStringLiteral("Could not retrieve data.\rError [1]: SQL error or missing database.\r"
                             "\"SELECT abs(-9223372036854775807 - 1)\": integer overflow"));
    db->Exec("CREATE TABLE Pairs(a UNIQUE)");
    db->Exec("INSERT INTO Pairs VALUES (?)", {qint64(1)});
    EXPECT_EQ(MessageOf([&] { db->Exec("INSERT INTO Pairs VALUES (?)", {qint64(1)}); }),
              QStringLiteral("Error executing SQL statement.\rError [19]: Abort due to contraint violation.\r"
                             "\"INSERT INTO Pairs VALUES (?)\": UNIQUE constraint failed: Pairs.a"));
    EXPECT_FALSE(db->TryExec("INSERT INTO Pairs VALUES (?)", {qint64(1)}));
    EXPECT_TRUE(db->TableExists(QStringLiteral("pairs")));
}

TEST_F(CatalogueTest, AQueryThatFindsTheFileBusyReportsOnlyThatItCouldNotPrepare)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const auto db = TConnection::Open(DbFile(), 0);
    ASSERT_TRUE(db);
    db->Query("SELECT * FROM PlayerTable"); // the schema is read; later statements prepare without the file
    TLockHolder exclusive(DbFile(), "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(exclusive.Held());
    EXPECT_EQ(MessageOf([&] { db->Query("SELECT * FROM PlayerTable"); }),
              QStringLiteral("Could not prepare SQL statement"));
}

TEST_F(CatalogueTest, ClosingAConnectionRollsBackItsOpenTransaction)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    {
        const auto db = TConnection::Open(DbFile(), 0);
        db->Exec("BEGIN TRANSACTION");
        db->Exec("INSERT INTO PlayerTable (FileName) VALUES (?)", {recdb::TText{"lost.mpg"}});
    }
    EXPECT_EQ(TRawDb(DbFile()).Count("SELECT count(*) FROM PlayerTable"), 0);
}
