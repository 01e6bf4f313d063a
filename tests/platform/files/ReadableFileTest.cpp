#include "files/ReadableFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ReadableFile, OnlyRegularFilesOpen) {
    QTemporaryDir dir;
    QFile file(dir.filePath("rec.mpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.mpg")).constData(), 0600), 0);

    struct Case {
        QString path;
        int error; // 0: opens
    };
    const Case cases[] = {
        {dir.filePath("rec.mpg"), 0},
        {dir.filePath("pipe.mpg"), EINVAL}, // would block the first read until killed
        {"/dev/zero", EINVAL},              // endless
        {dir.path(), EISDIR},
        {dir.filePath("none.mpg"), ENOENT},
    };
    for (const Case &c : cases) {
        errno = 0;
        const int fd = files::OpenInput(c.path);
        EXPECT_EQ(fd >= 0 ? 0 : errno, c.error) << qPrintable(c.path);
        EXPECT_EQ(files::IsOpenableInput(c.path), c.error == 0) << qPrintable(c.path);
        if (fd >= 0) {
            char bytes[8];
            EXPECT_EQ(::read(fd, bytes, sizeof bytes), 4); // reads block again: no EAGAIN
            ::close(fd);
        }
    }
}

TEST(ReadableFile, WholeFilesAreReadWithinTheLimit) {
    QTemporaryDir dir;
    auto put = [&](const char *name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'k'));
        return dir.filePath(name);
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.ini")).constData(), 0600), 0);
    constexpr qint64 kLimit = 1000;
    struct Case {
        QString path;
        qint64 size; // -1: refused
        int error;
        const char *reason;
    };
    const Case cases[] = {
        {put("empty.ini", 0), 0, 0, ""},
        {put("full.ini", kLimit), kLimit, 0, ""},
        {put("over.ini", kLimit + 1), -1, EFBIG, "Larger than 1000 bytes"},
        {dir.filePath("pipe.ini"), -1, EINVAL, "Not a regular file"}, // never waits for a writer
        {dir.filePath("none.ini"), -1, ENOENT, "No such file or directory"},
        {dir.path(), -1, EISDIR, "Is a directory"},
    };
    for (const Case &c : cases) {
        QByteArray bytes("old");
        QString error;
        errno = 0;
        const bool read = files::ReadWholeFile(c.path, kLimit, bytes, error);
        EXPECT_EQ(read, c.size >= 0) << qPrintable(c.path);
        EXPECT_EQ(read ? 0 : errno, c.error) << qPrintable(c.path);
        EXPECT_EQ(error, QString::fromLatin1(c.reason)) << qPrintable(c.path);
        EXPECT_EQ(bytes.size(), read ? c.size : 3) << qPrintable(c.path);
        EXPECT_EQ(files::CheckWholeFile(c.path, kLimit, error), read) << qPrintable(c.path);
    }
    QString error;
    QByteArray bytes;
    EXPECT_FALSE(files::ReadWholeFile(put("big.ini", 17 * 1024 * 1024), files::kKeptFileLimit, bytes, error));
    EXPECT_EQ(error, "Larger than 16 MiB");
}

} // namespace
