// Times the recording catalogue on catalogues of growing size: storing a position, reading
// notes, picture and view count, reading a position, and a whole enumeration pass, each
// with and without the index on folder and name.
//
//   catalogue_bench [--sizes 1000,10000,100000] [--dir FOLDER] [--calls N] [--full-pass-limit N]
//
// Each catalogue is made by the component (CreateRecDBTables) and filled with one bulk
// transaction on a plain connection, folders of 1,000 recordings each, every record with
// notes and a 160 x 90 24-bit picture as the component stores it. The index is dropped
// before the first round of timings and made again by CreateRecDBTables for the second.
// The position look-up is also timed on a connection kept open and through the sqlite3
// shell, for comparison.
#include "catalogue/RecordDatabase.h"
#include "vcl/Bitmap.h"
#include "vcl/Streams.h"
#include "vcl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolderSize = 1000;

QString FolderOf(int i) { return QStringLiteral("/srv/recordings/folder%1/").arg(i / kFolderSize, 3, 10, QLatin1Char('0')); }
QString FileOf(int i) { return FolderOf(i) + QStringLiteral("recording %1 18:30.mpg").arg(i, 6, 10, QLatin1Char('0')); }

QByteArray ThumbnailBytes()
{
    vcl::TBitmap bitmap;
    QImage img(160, 90, QImage::Format_RGB888);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            img.setPixel(x, y, qRgb(x, y * 2, (x + y) % 256));
    bitmap.SetImage(img);
    vcl::TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

bool Exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

bool Fill(const QString &file, int count, const QByteArray &picture)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = Exec(db, "BEGIN TRANSACTION");
    sqlite3_stmt *insert = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db,
                              "INSERT INTO PlayerTable (FilePath, FileName, Position, ViewCount, Notes, Image) "
                              "VALUES (?, ?, ?, ?, ?, ?)",
                              -1, &insert, nullptr)
            == SQLITE_OK;
    for (int i = 0; ok && i < count; ++i) {
        QString folder, name;
        TVxRecordDatabase::GetFileDir(FileOf(i), folder, name);
        const QByteArray f = vcl::ToAnsi(folder), n = vcl::ToAnsi(name);
        const QByteArray notes = QByteArray("Notes of recording ") + QByteArray::number(i);
        sqlite3_bind_text(insert, 1, f.constData(), static_cast<int>(f.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, qint64(i) * 40000);
        sqlite3_bind_int64(insert, 4, i % 7);
        sqlite3_bind_blob(insert, 5, notes.constData(), static_cast<int>(notes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 6, picture.constData(), static_cast<int>(picture.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

bool DropIndexes(const QString &file)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
    std::vector<QByteArray> names;
    sqlite3_stmt *s = nullptr;
    if (ok && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &s,
                                 nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    for (const QByteArray &n : names)
        ok = ok && Exec(db, ("DROP INDEX \"" + n + "\"").constData());
    sqlite3_close(db);
    return ok;
}

// The same position look-up without the component: on one connection kept open (the
// floor under the open-work-close cycle), and through the sqlite3 shell a user would run.
bool RawLookup(sqlite3 *db, const QString &file)
{
    QString folder, name;
    TVxRecordDatabase::GetFileDir(file, folder, name);
    const QByteArray f = vcl::ToAnsi(folder), n = vcl::ToAnsi(name);
    sqlite3_stmt *s = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT Position FROM PlayerTable WHERE FileName = ? AND FilePath = ?", -1, &s,
                                    nullptr) == SQLITE_OK;
    sqlite3_bind_text(s, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, f.constData(), static_cast<int>(f.size()), SQLITE_TRANSIENT);
    found = found && sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

bool ShellLookup(const QString &dbFile, const QString &file)
{
    QString folder, name;
    TVxRecordDatabase::GetFileDir(file, folder, name);
    // The names are the benchmark's own and hold no quotes.
    const QString sql = QStringLiteral("SELECT Position FROM PlayerTable WHERE FileName = '%1' AND FilePath = '%2';")
                            .arg(name, folder);
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {dbFile, sql});
    return shell.waitForFinished(30000) && shell.exitCode() == 0 && !shell.readAllStandardOutput().trimmed().isEmpty();
}

// Milliseconds per call: the median of the calls, and the mean.
struct TTiming {
    double median = 0, mean = 0;
};

TTiming Time(int calls, const std::function<bool(int)> &call, bool &allOk)
{
    std::vector<double> ms;
    for (int c = 0; c < calls; ++c) {
        const auto t0 = Clock::now();
        allOk = call(c) && allOk;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    TTiming t;
    t.median = ms[ms.size() / 2];
    for (double v : ms)
        t.mean += v;
    t.mean /= static_cast<double>(ms.size());
    return t;
}

struct TPass {
    double ms = 0;
    int rows = 0;
};

TPass EnumPass(TVxRecordDatabase &db, const QString &folder)
{
    vcl::TBitmap bitmap;
    QString name, notes;
    qint64 position = 0;
    int index = 0, viewed = 0;
    const auto t0 = Clock::now();
    const int count = db.InitEnumRecData(folder);
    int rows = 0;
    while (db.EnumRecData(name, notes, &bitmap, position, index, viewed))
        ++rows;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (rows != count)
        std::fprintf(stderr, "enumeration gave %d of %d rows\n", rows, count);
    return {ms, rows};
}

void Report(int size, const char *index, const char *what, const TTiming &t)
{
    std::printf("%8d  %-5s  %-36s  median %9.3f ms  mean %9.3f ms\n", size, index, what, t.median, t.mean);
}

void ReportPass(int size, const char *index, const char *what, const TPass &p)
{
    std::printf("%8d  %-5s  %-36s  %9.1f ms for %d rows, %.4f ms a row\n", size, index, what, p.ms, p.rows,
                p.rows ? p.ms / p.rows : 0.0);
}

bool RunSize(const QString &folder, int size, int calls, const QByteArray &picture, bool fullPass)
{
    const QString file = QDir(folder).filePath(QStringLiteral("bench-%1.db").arg(size));
    QFile::remove(file);
    TVxRecordDatabase db(nullptr);
    db.SetRecDBPath(folder);
    db.SetRecDBFilename(QFileInfo(file).fileName());
    if (!db.CreateRecDBTables() || !DropIndexes(file))
        return false;
    const auto t0 = Clock::now();
    if (!Fill(file, size, picture))
        return false;
    std::printf("%8d  filled in %.1f s, file %.1f MB\n", size,
                std::chrono::duration<double>(Clock::now() - t0).count(), QFileInfo(file).size() / 1e6);
    std::fflush(stdout);

    std::mt19937 random(size);
    std::vector<int> picks(static_cast<size_t>(calls));
    for (int &p : picks)
        p = static_cast<int>(random() % static_cast<unsigned>(size));

    for (const char *index : {"none", "index"}) {
        if (QByteArray(index) == "index")
            db.CreateRecDBTables(); // the table exists: this adds the index only
        bool ok = true;
        vcl::TBitmap bitmap;
        QString notes;
        int views = 0;
        qint64 position = 0;
        Report(size, index, "InsertRecData(position, +1 view)",
               Time(calls, [&](int c) { return db.InsertRecData(FileOf(picks[c]), 1234 + c, true); }, ok));
        Report(size, index, "InsertRecData(position) new record",
               Time(calls, [&](int c) {
                   return db.InsertRecData(QStringLiteral("/srv/new/%1-%2.mpg").arg(index).arg(c), 99, false);
               }, ok));
        Report(size, index, "GetRecData(notes, picture, count)",
               Time(calls, [&](int c) { return db.GetRecData(FileOf(picks[c]), notes, &bitmap, views); }, ok));
        Report(size, index, "GetRecData(position)",
               Time(calls, [&](int c) { return db.GetRecData(FileOf(picks[c]), position); }, ok));
        sqlite3 *open = nullptr;
        if (sqlite3_open(file.toUtf8().constData(), &open) == SQLITE_OK)
            Report(size, index, "  same look-up, connection kept open",
                   Time(calls, [&](int c) { return RawLookup(open, FileOf(picks[c])); }, ok));
        sqlite3_close(open);
        Report(size, index, "  same look-up, sqlite3 shell",
               Time(std::min(calls, 20), [&](int c) { return ShellLookup(file, FileOf(picks[c])); }, ok));
        ReportPass(size, index, "enumeration of one folder", EnumPass(db, FolderOf(picks[0])));
        if (fullPass)
            ReportPass(size, index, "enumeration of the whole table", EnumPass(db, QString()));
        if (!ok)
            std::fprintf(stderr, "some calls failed\n");
        std::fflush(stdout);
    }
    QFile::remove(file);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {1000, 10000, 100000};
    QString folder;
    int calls = 0;
    int fullPassLimit = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &s : args[i + 1].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--dir")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--calls")) {
            calls = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--full-pass-limit")) {
            fullPassLimit = args[i + 1].toInt();
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    QTemporaryDir scratch;
    if (folder.isEmpty())
        folder = scratch.path();
    const QByteArray picture = ThumbnailBytes();
    std::printf("picture: %lld bytes a record; folders of %d records\n", static_cast<long long>(picture.size()),
                kFolderSize);
    std::printf("    size  index  operation                             time per call\n");
    for (int size : sizes) {
        const int n = calls > 0 ? calls : std::clamp(200000 / size, 20, 200);
        if (!RunSize(folder, size, n, picture, size <= fullPassLimit)) {
            std::fprintf(stderr, "catalogue of %d records could not be made in %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
