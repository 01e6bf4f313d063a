#include "FileLimit.h"
#include "files/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Put(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Nothing but the named files: no temporary file left beside a target.
QStringList Entries(const QTemporaryDir &dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

const QByteArray kOld(100, 'o');
const QByteArray kNew(5000, 'n');

TEST(SafeWrite, FailedWritesKeepTheOldFile) {
    struct Case {
        const char *name;
        QString (*target)(const QTemporaryDir &);
        bool limitSize;
        const char *error;
    };
    const Case cases[] = {
        {"full disk", [](const QTemporaryDir &d) { return d.filePath("index"); }, true, "File too large"},
        {"missing folder", [](const QTemporaryDir &d) { return d.filePath("none/index"); }, false,
         "No such file or directory"},
        {"folder", [](const QTemporaryDir &d) { return d.path(); }, false, "Is a directory"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        Put(dir.filePath("index"), kOld);
        const QString target = c.target(dir);
        QString error;
        bool written = true;
        {
            const TFileSizeLimit limit(c.limitSize ? 1024 : RLIM_INFINITY);
            written = files::ReplaceFile(target, kNew, error);
        }
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(Contents(dir.filePath("index")), kOld) << c.name;
        EXPECT_EQ(Entries(dir), QStringList{"index"}) << c.name;
    }
}

TEST(SafeWrite, DevicesAreWrittenInPlaceAndStayDevices) {
    QString error;
    EXPECT_FALSE(files::ReplaceFile("/dev/full", kNew, error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(files::ReplaceFile("/dev/null", kNew, error)) << qPrintable(error);
    for (const char *device : {"/dev/full", "/dev/null"}) {
        struct stat info {};
        ASSERT_EQ(::stat(device, &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
    }

    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(files::ReplaceFile(dir.filePath("pipe"), kNew, error)); // no reader: no wait
    EXPECT_EQ(error, "No such device or address");
}

TEST(SafeWrite, ReplacementKeepsPermissionsAndReplacesLinks) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real");
    Put(real, kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(files::ReplaceFile(real, kNew, error)) << qPrintable(error);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A link where the file goes, to a file or to nowhere, becomes the file; its target
    // keeps what it held, or stays missing.
    ASSERT_TRUE(QFile::link(real, dir.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
    for (const char *name : {"link", "dangling"}) {
        ASSERT_TRUE(files::ReplaceFile(dir.filePath(name), kOld, error)) << name << qPrintable(error);
        EXPECT_FALSE(QFileInfo(dir.filePath(name)).isSymLink()) << name;
        EXPECT_EQ(Contents(dir.filePath(name)), kOld) << name;
    }
    EXPECT_EQ(Contents(real), kNew);
    EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));
    for (const char *name : {"link", "dangling"})
        QFile::remove(dir.filePath(name));

    ASSERT_TRUE(files::ReplaceFile(dir.filePath("new"), "x", error)) << qPrintable(error);
    EXPECT_EQ(Contents(dir.filePath("new")), "x");
    EXPECT_EQ(Entries(dir), (QStringList{"new", "real"}));
}

} // namespace
