#include "DiscFixtures.h"

#include "drives/DriveNamespace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace discfixtures {

void TIsolatedConfig::SetUp()
{
    ASSERT_TRUE(FConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfig.path()));
    drives::RefreshDrives();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString MakeCue(const QString &folder, const QByteArray &tracks, qint64 sectors)
{
    const QString cue = folder + QStringLiteral("/cd.cue");
    WriteFile(cue, "FILE \"cd.bin\" BINARY\n" + tracks);
    QFile bin(folder + QStringLiteral("/cd.bin"));
    EXPECT_TRUE(bin.open(QIODevice::WriteOnly));
    EXPECT_TRUE(bin.resize(sectors * kCdSector));
    return cue;
}

} // namespace discfixtures
