// The catalogue on a real SQLite file: schema, records, pictures, enumeration, transactions.
#include "CatalogueFixture.h"

#include "vcl/Streams.h"
#include "vcl/SysUtils.h"

#include <QProcess>

namespace {

QImage Picture(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 13 + seed) % 256, (x * y + seed) % 256));
    return img;
}

bool SamePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

TEST_F(CatalogueTest, CreatesTheTableOnceWithTheStatementTextSqliteKeeps)
{
    EXPECT_TRUE(FDb.CreateRecDBTables());
    // SQLite keeps the statement as written, up to its closing semicolon.
    const QByteArray stored = QByteArray(kTableStatement).chopped(1);
    TRawDb raw(DbFile());
    EXPECT_EQ(raw.Value("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'PlayerTable'"), stored);

    // The command-line shell reads the same text from the file.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {DbFile(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'PlayerTable';")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.readAllStandardOutput(), stored + "\n");

    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/media/a.mpg"), 5, false));
    EXPECT_FALSE(FDb.CreateRecDBTables());
    EXPECT_TRUE(FDb.FileExists(QStringLiteral("/media/a.mpg")));

    FDb.ClearRecDBTables();
    EXPECT_EQ(raw.Count("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'PlayerTable'"), 0);
    FDb.ClearRecDBTables(); // no table: nothing happens
    EXPECT_TRUE(FDb.CreateRecDBTables());
}

TEST_F(CatalogueTest, ACatalogueWithoutTheFileIndexWorksAndGetsIt)
{
    const char *indexCount = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PlayerTable'";
    {
        TRawDb raw(DbFile());
        raw.Exec(kTableStatement);
    }
    const QString file = QStringLiteral("/srv/tv/old.mpg");
    ASSERT_TRUE(FDb.InsertRecData(file, 42, true));
    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 42);
    EXPECT_EQ(TRawDb(DbFile()).Count(indexCount), 0);

    EXPECT_FALSE(FDb.CreateRecDBTables()); // the table was there: only the index is added
    EXPECT_EQ(TRawDb(DbFile()).Count(indexCount), 1);
    EXPECT_TRUE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 42);
}

TEST_F(CatalogueTest, OperationsOnAFileWithoutTheTableRaiseTheNoSuchTableMessage)
{
    const QString file = QStringLiteral("/media/a.mpg");
    const QString ensure = PrepareError(1, "SQL error or missing database", kSelectPair, "no such table: PlayerTable");
    qint64 position = 7;
    QString notes;
    int count = 0;
    vcl::TBitmap bitmap;
    EXPECT_EQ(MessageOf([&] { FDb.FileExists(file); }), ensure);
    EXPECT_EQ(MessageOf([&] { FDb.InsertRecData(file, 1, true); }), ensure);
    EXPECT_EQ(MessageOf([&] { FDb.InsertRecData(file, QStringLiteral("n")); }), ensure);
    EXPECT_EQ(MessageOf([&] { FDb.InsertRecData(file, &bitmap); }), ensure);
    EXPECT_EQ(MessageOf([&] { FDb.GetRecData(file, notes, &bitmap, count); }), ensure);
    EXPECT_EQ(MessageOf([&] { FDb.GetRecData(file, position); }),
              PrepareError(1, "SQL error or missing database", kSelectPosition, "no such table: PlayerTable"));
    EXPECT_EQ(position, 0);
    // Swallowed failures.
    EXPECT_EQ(FDb.InitEnumRecData(QString()), 0);
    EXPECT_FALSE(FDb.ClearRecord(file));
}

TEST(CatalogueNames, FolderAndNameSplitAtTheLastSlashOnly)
{
    const struct {
        const char *full, *folder, *name;
    } cases[] = {
        {"/srv/tv/News 18:30.mpg", "/srv/tv/", "News 18:30.mpg"},
        {"/srv/tv/a.b.mpg", "/srv/tv/", "a.b.mpg"},
        {"/a.mpg", "/", "a.mpg"},
        {"a.mpg", "/", "a.mpg"},
        {"C:a.mpg", "/", "C:a.mpg"},
        {"rel/dir/x.ts", "rel/dir/", "x.ts"},
        {"/srv/tv/", "/srv/tv/", ""},
        {"", "/", ""},
    };
    for (const auto &c : cases) {
        QString folder, name;
        TVxRecordDatabase::GetFileDir(QString::fromUtf8(c.full), folder, name);
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.full;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.full;
    }
}

TEST(CatalogueNames, DatabaseFolderGetsOneTrailingSlash)
{
    TVxRecordDatabase db(nullptr);
    EXPECT_EQ(db.RecDBPath(), QString());
    db.SetRecDBPath(QStringLiteral("/var/pvr"));
    EXPECT_EQ(db.RecDBPath(), QStringLiteral("/var/pvr/"));
    db.SetRecDBPath(QStringLiteral("/var/pvr/"));
    EXPECT_EQ(db.RecDBPath(), QStringLiteral("/var/pvr/"));
    db.SetRecDBPath(QString());
    EXPECT_EQ(db.RecDBPath(), QStringLiteral("/"));
}

TEST(CatalogueNames, WithoutAnyFileNameNothingIsOpened)
{
    // SQLite would open a temporary database for an empty name and lose every record.
    TVxRecordDatabase db(nullptr);
    EXPECT_FALSE(db.CreateRecDBTables());
    EXPECT_FALSE(db.InsertRecData(QStringLiteral("/srv/tv/a.mpg"), 1, true));
    EXPECT_EQ(db.InitEnumRecData(QString()), 0);
}

TEST_F(CatalogueTest, RecordsAreKeptByExactFolderAndNameInTheCodePage)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/srv/tv/News 18:30.mpg"), 1, false));
    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("bare.mpg"), 2, false));
    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/srv/tv/Caf\u00e9.mpg"), 3, false));
    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/srv/tv/NEWS 18:30.mpg"), 4, false));
    TRawDb raw(DbFile());
    EXPECT_EQ(raw.Value("SELECT FilePath FROM PlayerTable WHERE FileName = 'News 18:30.mpg'"), "/srv/tv/");
    EXPECT_EQ(raw.Value("SELECT FilePath FROM PlayerTable WHERE FileName = 'bare.mpg'"), "/");
    EXPECT_EQ(raw.Value("SELECT Position FROM PlayerTable WHERE FileName = ?", "Caf\xe9.mpg"), "3"); // one byte for é
    EXPECT_EQ(raw.Count("SELECT count(*) FROM PlayerTable"), 4); // letter case makes a second record

    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(QStringLiteral("/srv/tv/NEWS 18:30.mpg"), position));
    EXPECT_EQ(position, 4);
    EXPECT_TRUE(FDb.FileExists(QStringLiteral("/bare.mpg"))); // the same record as "bare.mpg"
    EXPECT_FALSE(FDb.FileExists(QStringLiteral("/srv/tv/news 18:30.mpg")));
    EXPECT_TRUE(FDb.ClearRecord(QStringLiteral("/srv/tv/News 18:30.mpg")));
    EXPECT_FALSE(FDb.FileExists(QStringLiteral("/srv/tv/News 18:30.mpg")));
    EXPECT_TRUE(FDb.ClearRecord(QStringLiteral("/srv/tv/never stored.mpg")));
    EXPECT_EQ(raw.Count("SELECT count(*) FROM PlayerTable"), 3);
}

TEST_F(CatalogueTest, PositionAndViewCount)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const QString file = QStringLiteral("/srv/tv/a.mpg");
    qint64 position = 99;
    EXPECT_FALSE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(FDb.FileExists(file)); // reading the position creates nothing

    EXPECT_TRUE(FDb.InsertRecData(file, 1000, true));
    QString notes;
    int views = -1;
    vcl::TBitmap bitmap;
    ASSERT_TRUE(FDb.GetRecData(file, notes, &bitmap, views));
    EXPECT_EQ(views, 1);
    EXPECT_TRUE(FDb.InsertRecData(file, 2000, true));
    EXPECT_TRUE(FDb.InsertRecData(file, 5000000000LL, false)); // 64 bits, view count kept
    ASSERT_TRUE(FDb.GetRecData(file, notes, &bitmap, views));
    EXPECT_EQ(views, 2);
    EXPECT_TRUE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 5000000000LL);
    EXPECT_FALSE(FDb.InsertRecData(QString(), 1, true));
}

TEST_F(CatalogueTest, NotesAndPicturesComeBackAsStored)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const QString file = QStringLiteral("/srv/tv/b.mpg");
    vcl::TBitmap bitmap;
    bitmap.SetImage(Picture(17, 9, 3));
    bitmap.SetPixelFormat(vcl::pf24bit);

    // Reading a file not yet catalogued creates its record and leaves the bitmap alone.
    QString notes = QStringLiteral("old");
    int views = 5;
    ASSERT_TRUE(FDb.GetRecData(file, notes, &bitmap, views));
    EXPECT_EQ(notes, QString());
    EXPECT_EQ(views, 0);
    EXPECT_TRUE(SamePixels(bitmap.Image(), Picture(17, 9, 3)));
    EXPECT_TRUE(FDb.FileExists(file));

    const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u65e5\u672c");
    ASSERT_TRUE(FDb.InsertRecData(file, text));
    ASSERT_TRUE(FDb.InsertRecData(file, &bitmap));
    TRawDb raw(DbFile());
    EXPECT_EQ(raw.Value("SELECT Notes FROM PlayerTable"), QByteArray("Caf\xe9 \x80" "5 ??"));
    vcl::TMemoryStream written;
    bitmap.SaveToStream(written);
    EXPECT_EQ(raw.Value("SELECT Image FROM PlayerTable"), written.Bytes());

    vcl::TBitmap back;
    ASSERT_TRUE(FDb.GetRecData(file, notes, &back, views));
    EXPECT_EQ(notes, QStringLiteral("Caf\u00e9 \u20ac5 ??"));
    EXPECT_EQ(back.PixelFormat(), vcl::pf24bit);
    EXPECT_TRUE(SamePixels(back.Image(), bitmap.Image()));

    vcl::TBitmap other;
    other.SetImage(Picture(4, 4, 50));
    ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/srv/tv/c.mpg"), QStringLiteral("both"), &other));
    ASSERT_TRUE(FDb.GetRecData(QStringLiteral("/srv/tv/c.mpg"), notes, &back, views));
    EXPECT_EQ(notes, QStringLiteral("both"));
    EXPECT_TRUE(SamePixels(back.Image(), other.Image()));

    EXPECT_FALSE(FDb.InsertRecData(file, static_cast<vcl::TBitmap *>(nullptr)));
    EXPECT_FALSE(FDb.InsertRecData(file, QStringLiteral("n"), nullptr));
    EXPECT_FALSE(FDb.GetRecData(file, notes, nullptr, views));
    EXPECT_FALSE(FDb.InsertRecData(QString(), QStringLiteral("n")));
}

TEST_F(CatalogueTest, EmptyNotesAndAnEmptyPictureClearWhatWasStored)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const QString file = QStringLiteral("/srv/tv/e.mpg");
    vcl::TBitmap bitmap;
    bitmap.SetImage(Picture(8, 8, 1));
    ASSERT_TRUE(FDb.InsertRecData(file, QStringLiteral("notes"), &bitmap));

    vcl::TBitmap empty;
    EXPECT_TRUE(FDb.InsertRecData(file, QString(), &empty));
    TRawDb raw(DbFile());
    EXPECT_EQ(raw.Value("SELECT length(Image) FROM PlayerTable"), "0");
    EXPECT_EQ(raw.Value("SELECT length(Notes) FROM PlayerTable"), "0");

    QString notes = QStringLiteral("x");
    int views = 0;
    vcl::TBitmap caller;
    caller.SetImage(Picture(3, 3, 9));
    ASSERT_TRUE(FDb.GetRecData(file, notes, &caller, views));
    EXPECT_EQ(notes, QString());
    EXPECT_TRUE(SamePixels(caller.Image(), Picture(3, 3, 9))); // no picture: the caller's stays
}

TEST_F(CatalogueTest, AFailingStatementRollsBackEverythingOfTheCall)
{
    ASSERT_TRUE(FDb.CreateRecDBTables());
    const QString file = QStringLiteral("/srv/tv/t.mpg");
    vcl::TBitmap bitmap;
    bitmap.SetImage(Picture(6, 5, 2));
    ASSERT_TRUE(FDb.InsertRecData(file, 100, true));
    TRawDb raw(DbFile());
    raw.Exec("CREATE TRIGGER refuse_views BEFORE UPDATE OF ViewCount ON PlayerTable "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    raw.Exec("CREATE TRIGGER refuse_notes BEFORE UPDATE OF Notes ON PlayerTable "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_FALSE(FDb.InsertRecData(file, 200, true)); // the position update is undone too
    EXPECT_TRUE(FDb.InsertRecData(file, 300, false));
    qint64 position = 0;
    EXPECT_TRUE(FDb.GetRecData(file, position));
    EXPECT_EQ(position, 300);

    EXPECT_FALSE(FDb.InsertRecData(file, QStringLiteral("n"), &bitmap)); // no picture without its notes
    EXPECT_EQ(raw.Value("SELECT Image FROM PlayerTable"), "<null>");
    EXPECT_FALSE(FDb.InsertRecData(file, QStringLiteral("n")));

    // A refused insert: the record is not created and nothing is stored.
    raw.Exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON PlayerTable BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QString fresh = QStringLiteral("/srv/tv/new.mpg");
    QString notes;
    int views = 0;
    EXPECT_FALSE(FDb.InsertRecData(fresh, 1, true));
    EXPECT_FALSE(FDb.InsertRecData(fresh, &bitmap));
    EXPECT_FALSE(FDb.GetRecData(fresh, notes, &bitmap, views));
    EXPECT_EQ(raw.Count("SELECT count(*) FROM PlayerTable"), 1);
}

class CatalogueEnumTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        ASSERT_TRUE(FDb.CreateRecDBTables());
        for (int i = 0; i < 5; ++i) {
            const QString file = QStringLiteral("/srv/tv/r%1.mpg").arg(i);
            ASSERT_TRUE(FDb.InsertRecData(file, 1000 + i, false));
            ASSERT_TRUE(FDb.InsertRecData(file, QStringLiteral("note %1").arg(i)));
            if (i != 2) { // r2 has no picture
                vcl::TBitmap b;
                b.SetImage(Picture(4, 3, i));
                ASSERT_TRUE(FDb.InsertRecData(file, &b));
            }
        }
        ASSERT_TRUE(FDb.InsertRecData(QStringLiteral("/srv/radio/x.mp3"), 7, true));
    }

    struct TRow {
        bool ok;
        QString name, notes;
        qint64 position;
        int index, viewed;
    };
    TRow Next()
    {
        TRow r{};
        r.ok = FDb.EnumRecData(r.name, r.notes, &FBitmap, r.position, r.index, r.viewed);
        return r;
    }
    TRow Page(int start, int count)
    {
        TRow r{};
        r.ok = FDb.EnumRecData(r.name, r.notes, &FBitmap, r.position, r.index, r.viewed, start, count);
        return r;
    }
    vcl::TBitmap FBitmap;
};

TEST_F(CatalogueEnumTest, ListsOneFolderRowByRowThenCloses)
{
    EXPECT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv")), 0); // no trailing slash: no match
    EXPECT_FALSE(FDb.EnumInitialised());
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 5);
    EXPECT_TRUE(FDb.EnumInitialised());

    // Rows read from here on are not seen; a second opening reports the rows still to come.
    FDb.InsertRecData(QStringLiteral("/srv/tv/late.mpg"), 1, false);
    TRow r = Next();
    EXPECT_EQ(FDb.InitEnumRecData(QString()), 4);
    QStringList names;
    for (int i = 0; r.ok; ++i, r = Next()) {
        EXPECT_EQ(r.index, i);
        names << r.name;
        EXPECT_EQ(r.notes, QStringLiteral("note %1").arg(r.name.mid(9, 1)));
        EXPECT_EQ(r.position, 1000 + r.name.mid(9, 1).toInt());
        EXPECT_EQ(FBitmap.Empty(), r.name.endsWith(QStringLiteral("r2.mpg")));
        if (!FBitmap.Empty()) {
            EXPECT_TRUE(SamePixels(FBitmap.Image(), Picture(4, 3, r.name.mid(9, 1).toInt())));
        }
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"/srv/tv/r0.mpg", "/srv/tv/r1.mpg", "/srv/tv/r2.mpg", "/srv/tv/r3.mpg",
                                  "/srv/tv/r4.mpg"}));
    EXPECT_EQ(r.index, -1);
    EXPECT_FALSE(FDb.EnumInitialised());
    EXPECT_FALSE(FDb.EndEnum());
    EXPECT_EQ(FDb.InitEnumRecData(QString()), 7); // every folder
    EXPECT_TRUE(FDb.EndEnum());
    EXPECT_FALSE(FDb.EnumInitialised());
}

TEST_F(CatalogueEnumTest, LooksAFileUpAmongTheOpenRows)
{
    QString notes;
    qint64 position = 0;
    int index = 0, viewed = 0;
    EXPECT_FALSE(FDb.GetRecData(QStringLiteral("/srv/tv/r3.mpg"), notes, &FBitmap, position, index, viewed));
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 5);
    ASSERT_TRUE(FDb.GetRecData(QStringLiteral("/srv/tv/r3.mpg"), notes, &FBitmap, position, index, viewed));
    EXPECT_EQ(notes, QStringLiteral("note 3"));
    EXPECT_EQ(position, 1003);
    EXPECT_TRUE(SamePixels(FBitmap.Image(), Picture(4, 3, 3)));
    // The enumeration continues from the row found.
    const TRow found = Next();
    EXPECT_EQ(found.index, index);
    EXPECT_EQ(found.name, QStringLiteral("/srv/tv/r3.mpg"));

    EXPECT_FALSE(FDb.GetRecData(QStringLiteral("/srv/tv/R3.mpg"), notes, &FBitmap, position, index, viewed));
    EXPECT_EQ(index, 3); // the last row compared: the counter now holds four rows
    EXPECT_TRUE(FDb.EnumInitialised());
    EXPECT_TRUE(FDb.GetRecData(QString(), notes, &FBitmap, position, index, viewed));
    EXPECT_FALSE(FDb.EnumInitialised());
}

TEST_F(CatalogueEnumTest, PagesOfRowsEndTheirLoopAndKeepTheCursor)
{
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 5);
    auto page = [&](int start, int count) {
        QList<int> rows;
        for (TRow r = Page(start, count); r.ok; r = Page(-1, count)) {
            EXPECT_FALSE(r.name.contains(QLatin1Char('/')));
            rows << r.index;
        }
        return rows;
    };
    EXPECT_EQ(page(1, 2), QList<int>({1, 2}));
    EXPECT_EQ(page(3, 10), QList<int>({3, 4}));
    EXPECT_EQ(page(0, 0), QList<int>());
    EXPECT_EQ(page(4, 1), QList<int>({4}));
    EXPECT_EQ(page(0, 5), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(FDb.EnumInitialised());
    // Without a start of its own the first page begins at the current row.
    ASSERT_TRUE(FDb.EndEnum());
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 5);
    ASSERT_TRUE(Next().ok);
    EXPECT_EQ(page(-1, 2), QList<int>({1, 2}));

    // Once the plain listing has used the counter up, a paged call reads nothing and
    // succeeds; a negative count closes the cursor.
    ASSERT_TRUE(FDb.EndEnum());
    ASSERT_EQ(FDb.InitEnumRecData(QStringLiteral("/srv/tv/")), 5);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Next().ok);
    TRow r = Page(0, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.index, -1);
    EXPECT_TRUE(FDb.EnumInitialised());
    EXPECT_TRUE(Page(0, -1).ok);
    EXPECT_FALSE(FDb.EnumInitialised());
    EXPECT_FALSE(Page(0, 5).ok);
}
