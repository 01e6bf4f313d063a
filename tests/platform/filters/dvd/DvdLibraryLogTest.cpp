// The DVD libraries' own messages reach the trace, as lines of the category dvd, and only
// when it is on: here those of opening a volume whose information files are damaged.
#include "DvdVolume.h"

#include "base/Trace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DvdLibraryLog, ADamagedVolumeIsExplainedInTheTrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("VIDEO_TS"));
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile ifo(dir.filePath(QStringLiteral("VIDEO_TS/") + name));
        ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
        ifo.write(QByteArray("DVDVIDEO-VMG") + QByteArray(3000, '\x7f')); // the tables point nowhere
    }
    std::unique_ptr<dvd::TDvdVolume> volume;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(SUCCEEDED(dvd::TDvdVolume::Open(dir.path(), false, &volume)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // off: the libraries stay quiet

    TraceConfigure("dvd");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SUCCEEDED(dvd::TDvdVolume::Open(dir.path(), false, &volume)));
    const std::string said = testing::internal::GetCapturedStderr();
    TraceConfigure("");
    EXPECT_NE(said.find("] dvd: libdvdread "), std::string::npos) << said;
}
