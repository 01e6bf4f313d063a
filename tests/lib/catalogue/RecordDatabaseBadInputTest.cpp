// The catalogue on database files it cannot use as it wants: not SQLite, locked by another
// process, read-only, in a missing folder, or holding a picture that is not a BMP image.
#include "CatalogueFixture.h"

#include "vcl/SysUtils.h"

#include <QFile>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What each operation gives, one line each, so a whole run can be compared at once.
std::string Probe(TVxRecordDatabase &db, const QString &known, const QString &unknown)
{
    std::ostringstream out;
    auto line = [&](const char *what, auto &&op) {
        try {
            const auto result = op();
            out << what << "=" << result << "\n";
        } catch (const vcl::Exception &e) {
            out << what << "!" << e.Message().toStdString() << "\n";
        }
    };
    vcl::TBitmap bitmap;
    QString notes;
    int views = 0;
    qint64 position = 0;
    line("CreateRecDBTables", [&] { return db.CreateRecDBTables(); });
    line("FileExists", [&] { return db.FileExists(known); });
    line("GetPosition", [&] { return db.GetRecData(known, position) ? position : -1; });
    line("SetPosition", [&] { return db.InsertRecData(known, 9, true); });
    line("SetNotes", [&] { return db.InsertRecData(known, QStringLiteral("n")); });
    line("SetPicture", [&] { return db.InsertRecData(known, &bitmap); });
    line("GetNotesOfNew", [&] { return db.GetRecData(unknown, notes, &bitmap, views); });
    line("ClearRecord", [&] { return db.ClearRecord(known); });
    line("InitEnum", [&] { return db.InitEnumRecData(QString()); });
    db.EndEnum();
    return out.str();
}

std::string Lines(std::initializer_list<const char *> lines)
{
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\n";
    return s;
}

std::string Locked(const char *what, const char *sql)
{
    return std::string(what) + "!Error executing SQL.\rError [5]: The database file is locked.\r\"" + sql
        + "\": database is locked";
}

const QString kKnown = QStringLiteral("/srv/tv/known.mpg");
const QString kUnknown = QStringLiteral("/srv/tv/unknown.mpg");

} // namespace

TEST_F(CatalogueTest, AFolderThatDoesNotExistGivesFalseResultsOnly)
{
    FDb.SetRecDBPath(Folder() + QStringLiteral("/missing/folder"));
    EXPECT_EQ(Probe(FDb, kKnown, kUnknown),
              Lines({"CreateRecDBTables=0", "FileExists=0", "GetPosition=-1", "SetPosition=0", "SetNotes=0",
                     "SetPicture=0", "GetNotesOfNew=0", "ClearRecord=0", "InitEnum=0"}));
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("/missing")));
}

TEST_F(CatalogueTest, AFileThatIsNotADatabaseRaisesOrFailsAsEachOperationSays)
{
    QFile junk(DbFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray("These are the notes of a user, not an SQLite database file at all.\n").repeated(20));
    junk.close();
    const std::string notADb = "Error [26]: File opened that is not a database file.\r\"";
    auto raised = [&](const char *what, const char *sql) {
        return std::string(what) + "!Error executing SQL." + "\r" + notADb + sql + "\": file is not a database\n";
    };
    const std::string expected = raised("CreateRecDBTables", kTableTest) + raised("FileExists", kSelectPair)
        + raised("GetPosition", kSelectPosition) + raised("SetPosition", kSelectPair) + raised("SetNotes", kSelectPair)
        + raised("SetPicture", kSelectPair) + raised("GetNotesOfNew", kSelectPair)
        + Lines({"ClearRecord=0", "InitEnum=0"});
    EXPECT_EQ(Probe(FDb, kKnown, kUnknown), expected);
    EXPECT_EQ(MessageOf([&] { FDb.ClearRecDBTables(); }).toStdString(),
              raised("", kTableTest).substr(1, raised("", kTableTest).size() - 2));
}

TEST_F(CatalogueTest, ALockHeldForAMomentIsWaitedFor)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    ASSERT_TRUE(FDb.InsertRecData(kKnown, 5, false));
    // The other program gives its write lock up by itself, 0.3 s after taking it.
    TLockHolder brief(DbFile(), "BEGIN IMMEDIATE;\n.print locked\n.shell sleep 0.3\nCOMMIT;");
    ASSERT_TRUE(brief.Held());
    EXPECT_TRUE(FDb.InsertRecData(kKnown, 7, false));
    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(kKnown, position));
    EXPECT_EQ(position, 7);
}

TEST_F(CatalogueTest, AFileLockedByAnotherProcessFailsOnceTheWaitIsOver)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    ASSERT_TRUE(FDb.InsertRecData(kKnown, 5, false));
    FDb.SetBusyTimeout(50);
    {
        // A writer: reading goes on, every write fails and is reported by the result.
        TLockHolder writer(DbFile(), "BEGIN IMMEDIATE;");
        ASSERT_TRUE(writer.Held());
        EXPECT_EQ(Probe(FDb, kKnown, kUnknown),
                  Lines({"CreateRecDBTables=0", "FileExists=1", "GetPosition=5", "SetPosition=0", "SetNotes=0",
                         "SetPicture=0", "GetNotesOfNew=0", "ClearRecord=0", "InitEnum=1"}));
    }
    {
        // An exclusive lock: not even the schema can be read.
        TLockHolder exclusive(DbFile(), "BEGIN EXCLUSIVE;");
        ASSERT_TRUE(exclusive.Held());
        EXPECT_EQ(Probe(FDb, kKnown, kUnknown),
                  Locked("CreateRecDBTables", kTableTest) + "\n" + Locked("FileExists", kSelectPair) + "\n"
                      + Locked("GetPosition", kSelectPosition) + "\n" + Locked("SetPosition", kSelectPair) + "\n"
                      + Locked("SetNotes", kSelectPair) + "\n" + Locked("SetPicture", kSelectPair) + "\n"
                      + Locked("GetNotesOfNew", kSelectPair) + "\n" + Lines({"ClearRecord=0", "InitEnum=0"}));
    }
    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(kKnown, position));
    EXPECT_EQ(position, 5); // nothing of the failed calls was stored
    EXPECT_FALSE(FDb.FileExists(kUnknown));
}

TEST_F(CatalogueTest, AReadOnlyFileCanBeReadButNotWritten)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    ASSERT_TRUE(FDb.InsertRecData(kKnown, 5, false));
    TVxRecordDatabase noTable(nullptr);
    noTable.SetRecDBPath(Folder());
    noTable.SetRecDBFilename(QStringLiteral("other.db"));
    TRawDb(Folder() + QStringLiteral("/other.db")).Exec("CREATE TABLE Unrelated(x)");
    ASSERT_TRUE(QFile::setPermissions(DbFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(Folder() + QStringLiteral("/other.db"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));

    auto run = [&] {
        return Probe(FDb, kKnown, kUnknown) + "---\n"
            + MessageOf([&] { noTable.CreateRecDBTables(); }).toStdString();
    };
    std::string result;
    if (geteuid() != 0) {
        result = run();
    } else {
        // Permissions do not stop root: run the probe as an unprivileged user in a child.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            int rc = 1;
            if (setgid(65534) == 0 && setuid(65534) == 0) {
                const std::string s = run();
                rc = write(pipeFds[1], s.data(), s.size()) == ssize_t(s.size()) ? 0 : 1;
            }
            _exit(rc);
        }
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(result, Lines({"CreateRecDBTables=0", "FileExists=1", "GetPosition=5", "SetPosition=0", "SetNotes=0",
                             "SetPicture=0", "GetNotesOfNew=0", "ClearRecord=0", "InitEnum=1", "---"})
                  + "Error executing SQL statement.\rError [8]: Attempt to write a readonly database.\r\""
                  + kTableStatement + "\": attempt to write a readonly database");
}

TEST_F(CatalogueTest, APictureThatIsNotABmpLeavesTheBitmapEmpty)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    ASSERT_TRUE(FDb.InsertRecData(kKnown, QStringLiteral("notes")));
    ASSERT_TRUE(FDb.InsertRecData(kUnknown, QStringLiteral("fine")));
    TRawDb(DbFile()).Exec("UPDATE PlayerTable SET Image = X'424D00FFFF0000000000' WHERE FileName = 'known.mpg'");

    vcl::TBitmap bitmap;
    bitmap.SetImage(QImage(5, 5, QImage::Format_RGB32));
    QString notes;
    int views = 3;
    EXPECT_FALSE(FDb.GetRecData(kKnown, notes, &bitmap, views));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(notes, QString());
    EXPECT_EQ(views, 0);

    // During an enumeration the damaged row ends the listing.
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 2);
    QString name;
    qint64 position = 0;
    int index = 0, viewed = 0;
    int rows = 0;
    while (FDb.EnumRecData(name, notes, &bitmap, position, index, viewed))
        ++rows;
    EXPECT_EQ(rows, 0); // the damaged record is the first one
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_FALSE(FDb.EnumInitialised());
    EXPECT_EQ(index, -1);
}

TEST_F(CatalogueTest, NamesOutsideTheCodePageFindTheirRecordAgain)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const QString file = QStringLiteral("/srv/tv/\u65e5\u672c.mpg");
    ASSERT_TRUE(FDb.InsertRecData(file, 10, true));
    ASSERT_TRUE(FDb.InsertRecData(file, 20, true));
    TRawDb raw(DbFile());
    EXPECT_EQ(raw.Count("SELECT count(*) FROM PlayerTable"), 1);
    EXPECT_EQ(raw.Value("SELECT ViewCount FROM PlayerTable WHERE FileName = '??.mpg'"), "2");
    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 20);
}
