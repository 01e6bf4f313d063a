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

} // namespace
