// The drive namespace, virtual drives and the device layer, on fixtures made here: cue/bin
// images (sparse bin files), DVD folders and an ISO image made with genisoimage.
#include "drives/DriveDevice.h"
#include "drives/DriveNamespace.h"
#include "drives/DriveVolume.h"
#include "drives/DvdVolumeName.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "DiscFixtures.h"

using namespace drives;

namespace {

const auto *gIsolated = ::testing::AddGlobalTestEnvironment(new discfixtures::TIsolatedConfig);

using discfixtures::MakeCue;
using discfixtures::WriteFile;
using discfixtures::kCdSector;

// A virtual drive for the length of a test.
class ScopedDrive {
public:
    ScopedDrive(const QString &path, QChar letter = QChar(), TDriveKind kind = TDriveKind::dkOptical)
        : FLetter(RegisterVirtualDrive(path, letter, kind)) {}
    ~ScopedDrive() { UnregisterVirtualDrive(FLetter); }
    QChar Letter() const { return FLetter; }

private:
    QChar FLetter;
};

QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vcl::Exception &e) {
        return e.Message();
    }
    return {};
}

struct TDescriptor { int Control; int Track; int M, S, F; };

void ExpectDescriptor(const uint8_t *toc, int index, const TDescriptor &want)
{
    const uint8_t *d = toc + 4 + 8 * index;
    SCOPED_TRACE(index);
    EXPECT_EQ(d[1] >> 4, 1);
    EXPECT_EQ(d[1] & 0x0F, want.Control);
    EXPECT_EQ(d[2], want.Track);
    EXPECT_EQ(d[5], want.M);
    EXPECT_EQ(d[6], want.S);
    EXPECT_EQ(d[7], want.F);
}

} // namespace

TEST(DriveNamespace, RootIsFixedDriveC)
{
    EXPECT_TRUE(LogicalDriveLetters().startsWith(QLatin1Char('C')));
    EXPECT_EQ(DriveKind(QLatin1Char('c')), TDriveKind::dkFixed);
    EXPECT_EQ(MountedVolume(QLatin1Char('C')), QStringLiteral("/"));
    EXPECT_EQ(DriveKind(QLatin1Char('3')), TDriveKind::dkNone);
}

TEST(DriveNamespace, RegistrationGivesLettersAndRefusesBadOnes)
{
    QTemporaryDir dir;
    const QString cue = MakeCue(dir.path(), "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1000);
    const QString orphanCue = dir.path() + QStringLiteral("/orphan.cue");
    WriteFile(orphanCue, "FILE \"missing.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    {
        ScopedDrive first(dir.path(), QLatin1Char('v'));
        EXPECT_EQ(first.Letter(), QLatin1Char('V'));
        EXPECT_EQ(FindDrive(QLatin1Char('v'))->Source, TDriveSource::dsFolder);
        EXPECT_TRUE(LogicalDriveLetters().contains(QLatin1Char('V')));

        ScopedDrive automatic(cue);
        EXPECT_EQ(FindDrive(automatic.Letter())->Source, TDriveSource::dsCueImage);
        EXPECT_GE(automatic.Letter(), QLatin1Char('D'));

        const struct { QChar letter; QString path; TDriveKind kind; QString message; } refused[] = {
            {QLatin1Char('3'), dir.path(), TDriveKind::dkOptical, QStringLiteral("Invalid drive letter")},
            {QLatin1Char('C'), dir.path(), TDriveKind::dkOptical, QStringLiteral("Drive letter C: is in use")},
            {QLatin1Char('v'), dir.path(), TDriveKind::dkOptical, QStringLiteral("Drive letter V: is in use")},
            {QLatin1Char('W'), cue, TDriveKind::dkFixed, QStringLiteral("Not a folder: ") + cue},
            {QLatin1Char('W'), dir.path() + QStringLiteral("/cd.bin"), TDriveKind::dkOptical,
             QStringLiteral("Not an ISO 9660 image: ") + dir.path() + QStringLiteral("/cd.bin")},
            {QLatin1Char('W'), orphanCue, TDriveKind::dkOptical,
             QStringLiteral("Cannot read the cue sheet or its bin file: ") + orphanCue},
            {QLatin1Char('W'), dir.path() + QStringLiteral("/none"), TDriveKind::dkOptical,
             QStringLiteral("Not a folder, disc image or optical device: ") + dir.path() + QStringLiteral("/none")},
        };
        for (const auto &r : refused) {
            SCOPED_TRACE(r.message.toStdString());
            EXPECT_EQ(ErrorOf([&] { RegisterVirtualDrive(r.path, r.letter, r.kind); }), r.message);
        }
        EXPECT_EQ(DriveKind(QLatin1Char('W')), TDriveKind::dkNone);
    }
    EXPECT_EQ(DriveKind(QLatin1Char('V')), TDriveKind::dkNone);
    EXPECT_FALSE(UnregisterVirtualDrive(QLatin1Char('V')));
    EXPECT_FALSE(UnregisterVirtualDrive(QLatin1Char('C')));
}

TEST(DriveNamespace, SettingsFileRegistersDrives)
{
    QTemporaryDir dir;
    const QString cue = MakeCue(dir.path(), "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1000);
    QDir().mkpath(dir.path() + QStringLiteral("/dvd"));
    WriteFile(VirtualDrivesFile(),
              "; user's drives\n"
              "[Optical]\n"
              "R: = " + QFile::encodeName(cue) + "   ; an audio CD image\n"
              "S = " + QFile::encodeName(dir.path()) + "/dvd\n"
              "U = beside\n" // relative to the settings file's folder
              "T = /no/such/image.iso\n"
              "nonsense line\n"
              "[Fixed]\n"
              "H = " + QFile::encodeName(dir.path()) + "\n");
    const QString beside = QFileInfo(VirtualDrivesFile()).absolutePath() + QStringLiteral("/beside");
    QDir().mkpath(beside);
    RefreshDrives();
    EXPECT_EQ(FindDrive(QLatin1Char('U'))->Path, QFileInfo(beside).canonicalFilePath());
    EXPECT_EQ(FindDrive(QLatin1Char('R'))->Source, TDriveSource::dsCueImage);
    EXPECT_EQ(FindDrive(QLatin1Char('R'))->Path, QFileInfo(cue).canonicalFilePath());
    EXPECT_EQ(FindDrive(QLatin1Char('S'))->Source, TDriveSource::dsFolder);
    EXPECT_EQ(DriveKind(QLatin1Char('H')), TDriveKind::dkFixed);
    EXPECT_EQ(DriveKind(QLatin1Char('T')), TDriveKind::dkNone);

    QFile::remove(VirtualDrivesFile());
    RefreshDrives();
    EXPECT_EQ(DriveKind(QLatin1Char('R')), TDriveKind::dkNone);
    EXPECT_EQ(DriveKind(QLatin1Char('H')), TDriveKind::dkNone);
}

TEST(DriveDevice, CueImageTocComesFromTheDriverWithControlNibbles)
{
    QTemporaryDir dir;
    // Five minutes of disc: a data track, then audio with pre-emphasis, four channels, and
    // copying permitted with both.
    const QString cue = MakeCue(dir.path(),
                                "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                                "TRACK 02 AUDIO\nFLAGS PRE\nINDEX 01 01:00:00\n"
                                "TRACK 03 AUDIO\nFLAGS 4CH\nINDEX 01 02:00:00\n"
                                "TRACK 04 AUDIO\nFLAGS DCP 4CH PRE\nINDEX 01 03:00:00\n",
                                5 * 60 * 75);
    ScopedDrive drive(cue);
    TDriveDevice device;
    ASSERT_TRUE(device.Open(drive.Letter(), TDriveAccess::daReadWrite));

    const uint8_t readToc[10] = {0x43, 0x02, 0, 0, 0, 0, 0, 0x03, 0x24, 0};
    uint8_t toc[kRawTocSize] {};
    EXPECT_EQ(device.CommandIn(readToc, 10, toc, kRawTocSize, 5), TDriveError::deAccessDenied);
    ASSERT_EQ(device.ReadToc(toc, kRawTocSize), TDriveError::deNone);
    EXPECT_EQ((toc[0] << 8) | toc[1], 2 + 8 * 5);
    EXPECT_EQ(toc[2], 1);
    EXPECT_EQ(toc[3], 4);
    ExpectDescriptor(toc, 0, {0x4, 1, 0, 2, 0});
    ExpectDescriptor(toc, 1, {0x1, 2, 1, 2, 0});
    ExpectDescriptor(toc, 2, {0x8, 3, 2, 2, 0});
    ExpectDescriptor(toc, 3, {0xB, 4, 3, 2, 0});
    ExpectDescriptor(toc, 4, {0x0, 0xAA, 5, 2, 0});

    uint8_t tooSmall[4 + 8 * 4] {};
    EXPECT_EQ(device.ReadToc(tooSmall, sizeof tooSmall), TDriveError::deFailed);
    EXPECT_EQ(device.ScsiAddress(), std::nullopt);
}

TEST(DriveDevice, VirtualDrivesAnswerInquiry)
{
    QTemporaryDir dir;
    ScopedDrive drive(dir.path());
    TDriveDevice device;
    ASSERT_TRUE(device.Open(drive.Letter(), TDriveAccess::daRead));
    const uint8_t inquiry[6] = {0x12, 0, 0, 0, 100, 0};
    uint8_t data[100] {};
    ASSERT_EQ(device.CommandIn(inquiry, 6, data, 100, 2), TDriveError::deNone);
    EXPECT_EQ(data[0], 0x05);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(data + 8), 48),
              QByteArray("PVR     Virtual DVD-ROM 1.0 folder              "));
    EXPECT_EQ(data[56], 0);
    uint8_t toc[kRawTocSize] {};
    EXPECT_EQ(device.ReadToc(toc, kRawTocSize), TDriveError::deIoDevice);
}

TEST(DriveDevice, OpensOnlyOpticalDrives)
{
    QTemporaryDir dir;
    ScopedDrive fixed(dir.path(), QChar(), TDriveKind::dkFixed);
    TDriveDevice device;
    EXPECT_FALSE(device.Open(QLatin1Char('C'), TDriveAccess::daRead));
    EXPECT_FALSE(device.Open(fixed.Letter(), TDriveAccess::daRead));
    EXPECT_FALSE(device.Open(QLatin1Char('3'), TDriveAccess::daRead));
    const uint8_t inquiry[6] = {0x12, 0, 0, 0, 100, 0};
    uint8_t data[100] {};
    EXPECT_EQ(device.CommandIn(inquiry, 6, data, 100, 2), TDriveError::deFailed);
}

TEST(DriveVolume, FolderDriveFilesAreFoundWithoutCase)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/disc");
    WriteFile(root + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), "IFO bytes");
    WriteFile(dir.path() + QStringLiteral("/outside.txt"), "not on the drive");
    ScopedDrive drive(root);
    EXPECT_TRUE(DriveReady(drive.Letter()));
    EXPECT_EQ(MountedVolume(drive.Letter()), QFileInfo(root).canonicalFilePath());

    TDriveFile file;
    ASSERT_TRUE(file.Open(drive.Letter(), QStringLiteral("video_ts\\Video_Ts.ifo")));
    char buffer[64];
    EXPECT_EQ(file.Size(), 9);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 9);
    EXPECT_EQ(QByteArray(buffer, 9), QByteArray("IFO bytes"));
    EXPECT_FALSE(file.Open(drive.Letter(), QStringLiteral("../outside.txt")));
    EXPECT_FALSE(file.Open(drive.Letter(), QStringLiteral("VIDEO_TS")));
    EXPECT_FALSE(file.Open(drive.Letter(), QStringLiteral("VIDEO_TS/VTS_01_0.IFO")));

    QDir(root).removeRecursively();
    EXPECT_FALSE(DriveReady(drive.Letter()));
    EXPECT_FALSE(DriveReady(QLatin1Char('3')));
}

TEST(DriveVolume, IsoImageFilesAndToc)
{
    const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    ASSERT_FALSE(genisoimage.isEmpty()) << "genisoimage makes the ISO fixture";
    QTemporaryDir dir;
    QByteArray ifo(5000, '\0');
    for (int i = 0; i < ifo.size(); ++i)
        ifo[i] = static_cast<char>(i * 7 + i / 256);
    WriteFile(dir.path() + QStringLiteral("/dvd/VIDEO_TS/VIDEO_TS.IFO"), ifo);
    const QString iso = dir.path() + QStringLiteral("/dvd.iso");
    ASSERT_EQ(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"), iso, dir.path() + QStringLiteral("/dvd")}), 0);

    ScopedDrive drive(iso);
    EXPECT_EQ(FindDrive(drive.Letter())->Source, TDriveSource::dsIsoImage);
    EXPECT_TRUE(DriveReady(drive.Letter()));
    EXPECT_TRUE(MountedVolume(drive.Letter()).isEmpty());

    TDriveFile file;
    ASSERT_TRUE(file.Open(drive.Letter(), QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")));
    EXPECT_EQ(file.Size(), ifo.size());
    QByteArray read;
    char block[2048];
    for (qint64 got; (got = file.Read(block, 1500)) > 0;) // reads that straddle sectors
        read.append(block, got);
    EXPECT_EQ(read, ifo);

    TDriveDevice device;
    ASSERT_TRUE(device.Open(drive.Letter(), TDriveAccess::daRead));
    uint8_t toc[kRawTocSize] {};
    ASSERT_EQ(device.ReadToc(toc, kRawTocSize), TDriveError::deNone);
    const long leadOut = QFileInfo(iso).size() / 2048 + 150;
    ExpectDescriptor(toc, 0, {0x4, 1, 0, 2, 0});
    ExpectDescriptor(toc, 1, {0x4, 0xAA, int(leadOut / 4500), int(leadOut / 75 % 60), int(leadOut % 75)});
}

// Every name a user may give a DVD volume, read once for the navigator and the disc ID.
TEST(DvdVolumeName, NamesOfAVolumeResolveToWhatLibdvdreadOpens)
{
    QTemporaryDir dir;
    const QString upper = dir.path() + QStringLiteral("/upper"), lower = dir.path() + QStringLiteral("/lower");
    WriteFile(upper + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), "IFO");
    WriteFile(upper + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"), "IFO");
    WriteFile(lower + QStringLiteral("/video_ts/video_ts.ifo"), "IFO");
    WriteFile(dir.path() + QStringLiteral("/bare/VIDEO_TS/VTS_01_0.IFO"), "no manager");
    WriteFile(dir.path() + QStringLiteral("/loose/VIDEO_TS.IFO"), "not in VIDEO_TS");
    const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    ASSERT_FALSE(genisoimage.isEmpty()) << "genisoimage makes the ISO fixture";
    ASSERT_EQ(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"),
                                              dir.path() + QStringLiteral("/disc.iso"), upper}),
              0);
    const QString cue = MakeCue(dir.path() + QStringLiteral("/cd"), "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 100);
    ScopedDrive folderDrive(lower);
    ScopedDrive isoDrive(dir.path() + QStringLiteral("/disc.iso"));
    ScopedDrive cueDrive(cue);
    const QString f(folderDrive.Letter()), i(isoDrive.Letter());
    const QString iso = QFileInfo(dir.path() + QStringLiteral("/disc.iso")).absoluteFilePath();
    const struct {
        QString Name, Path;
        QChar Letter;
    } cases[] = {
        {upper, upper, {}},
        {upper + QStringLiteral("/VIDEO_TS"), upper, {}},
        {upper + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), upper, {}},
        {upper + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"), upper, {}},
        {lower, lower, folderDrive.Letter()}, // the folder of a drive is that drive's volume
        {lower + QStringLiteral("/video_ts"), lower, folderDrive.Letter()},
        {lower + QStringLiteral("/video_ts/video_ts.ifo"), lower, folderDrive.Letter()},
        {f + QLatin1Char(':'), lower, folderDrive.Letter()},
        {f.toLower() + QStringLiteral(":\\VIDEO_TS\\VIDEO_TS.IFO"), lower, folderDrive.Letter()},
        {iso, iso, isoDrive.Letter()},
        {QUrl::fromLocalFile(upper + QStringLiteral("/VIDEO_TS")).toString(), upper, {}}, // as a desktop hands it over
        {i + QStringLiteral(":/VIDEO_TS/VIDEO_TS.IFO"), iso, isoDrive.Letter()}, // a path inside a disc: the disc
        {QString(cueDrive.Letter()) + QLatin1Char(':'), {}, {}},
        {QStringLiteral("Q:"), {}, {}}, // a letter not in use
        {dir.path() + QStringLiteral("/bare"), {}, {}},
        {dir.path() + QStringLiteral("/bare/VIDEO_TS/VTS_01_0.IFO"), {}, {}},
        {dir.path() + QStringLiteral("/loose/VIDEO_TS.IFO"), {}, {}},
        {dir.path(), {}, {}},
        {dir.path() + QStringLiteral("/missing"), {}, {}},
        {QString(), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const std::optional<TDvdVolumeName> volume = ResolveDvdVolume(c.Name);
        ASSERT_EQ(volume.has_value(), !c.Path.isEmpty());
        if (volume) {
            EXPECT_EQ(volume->Path, c.Path);
            EXPECT_EQ(volume->Letter, c.Letter);
        }
    }
}

TEST(DriveNamespace, DriveLetterOfPath)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/disc/VIDEO_TS"));
    ScopedDrive drive(dir.path() + QStringLiteral("/disc"));
    const struct { QString path; QChar letter; } cases[] = {
        {QStringLiteral("e:\\VIDEO_TS"), QLatin1Char('E')},
        {QStringLiteral("D:"), QLatin1Char('D')},
        {dir.path() + QStringLiteral("/disc/VIDEO_TS"), drive.Letter()},
        {dir.path() + QStringLiteral("/disc"), drive.Letter()},
        {dir.path() + QStringLiteral("/disc2"), QLatin1Char('C')},
        {QStringLiteral("/"), QLatin1Char('C')},
        {QStringLiteral("relative/VIDEO_TS"), QChar()},
        {QString(), QChar()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DriveLetterOfPath(c.path), c.letter);
    }
}
