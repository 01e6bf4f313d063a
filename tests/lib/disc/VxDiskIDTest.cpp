// TVxDiskID on virtual drives: cue/bin images for CD tables of contents, DVD folders and an
// ISO image for DVD IDs; all fixtures are made here.
#include "disc/VxDiskID.h"

#include "drives/DriveNamespace.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "DiscFixtures.h"

namespace {

const auto *gIsolated = ::testing::AddGlobalTestEnvironment(new discfixtures::TIsolatedConfig);

using discfixtures::MakeCue;
using discfixtures::WriteFile;

// The disc with tracks at 0:02:00, 4:45:27 and 9:48:23 and its lead-out at 15:03:00: the
// cue's times are two seconds (150 frames) earlier, the bin ends 150 frames before 15:03:00.
QString MakeThreeTrackCd(const QString &folder)
{
    return MakeCue(folder,
                   "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                   "TRACK 02 AUDIO\nINDEX 01 04:43:27\n"
                   "TRACK 03 AUDIO\nINDEX 01 09:46:23\n",
                   (15 * 60 + 3) * 75 - 150);
}

class ScopedDrive {
public:
    explicit ScopedDrive(const QString &path, drives::TDriveKind kind = drives::TDriveKind::dkOptical)
        : FLetter(drives::RegisterVirtualDrive(path, QChar(), kind)) {}
    ~ScopedDrive() { drives::UnregisterVirtualDrive(FLetter); }
    QChar Letter() const { return FLetter; }
    QChar Lower() const { return FLetter.toLower(); }

private:
    QChar FLetter;
};

// A form holding one disc-ID component, loaded as a form read from its resource would be.
struct TForm {
    vcl::TComponent Root {nullptr};
    TVxDiskID *DiskID = nullptr;
    explicit TForm(TDiskType type = dtAudioCD, TDvdIDLen length = dl32)
    {
        vcl::TLoadingScope scope(&Root);
        DiskID = new TVxDiskID(&Root);
        DiskID->SetDiskType(type);
        DiskID->SetDvdIDLength(length);
    }
};

QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vcl::Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

// Bit-at-a-time form of the disc CRC (start 0, no final inversion), to check the table.
uint32_t ReferenceCrc(const QByteArray &bytes, qsizetype length)
{
    uint32_t crc = 0;
    for (qsizetype i = 0; i < length; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

QString Hex(uint32_t v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

QByteArray IfoBytes(int length)
{
    QByteArray bytes(length, '\0');
    uint32_t x = 12345;
    for (char &b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A DVD folder holding VIDEO_TS/VIDEO_TS.IFO with the given bytes.
QString MakeDvdFolder(const QString &parent, const QByteArray &ifo)
{
    const QString root = parent + QStringLiteral("/DVD");
    WriteFile(root + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), ifo);
    return root;
}

} // namespace

TEST(DiscCrc, StartsAtZeroWithoutFinalInversion)
{
    const TDiscCrc crc;
    EXPECT_EQ(crc.Of(reinterpret_cast<const uint8_t *>("abc"), 3), 0xCA6598D0u);
    EXPECT_EQ(crc.Of(nullptr, 0), 0u);
}

TEST(VxDiskID, Defaults)
{
    TVxDiskID id(nullptr);
    EXPECT_EQ(id.DiskType(), dtAudioCD);
    EXPECT_EQ(id.DvdIDLength(), dl32);
}

TEST(VxDiskID, WorkedExampleCddbIdAndQueryText)
{
    QTemporaryDir dir;
    ScopedDrive cd(MakeThreeTrackCd(dir.path()));
    TForm form;
    for (const QChar letter : {cd.Letter(), cd.Lower()}) {
        SCOPED_TRACE(QString(letter).toStdString());
        EXPECT_EQ(form.DiskID->CalcDiscID(letter), 0x26038503u);
        EXPECT_EQ(form.DiskID->GetCDID(letter), QStringLiteral("26038503"));
        EXPECT_EQ(form.DiskID->GetCDDBID(letter), QStringLiteral("26038503 3 150 21402 44123 903"));
    }
    TCdToc toc;
    ASSERT_TRUE(form.DiskID->ReadCdTOC(cd.Lower(), toc));
    EXPECT_EQ(toc.TracksOnCD, 3);
    EXPECT_EQ(toc.Tracks[2].M, 9);
    EXPECT_EQ(toc.Tracks[2].S, 48);
    EXPECT_EQ(toc.Tracks[2].F, 23);
    EXPECT_EQ(toc.LeadOut.M, 15);
    EXPECT_EQ(toc.LeadOut.S, 3);
    EXPECT_EQ(toc.LeadOut.AudioTrack, 0);
}

TEST(VxDiskID, DataAndAudioTracksFromTheImage)
{
    QTemporaryDir dir;
    ScopedDrive cd(MakeCue(dir.path(),
                           "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                           "TRACK 02 AUDIO\nINDEX 01 00:30:00\n"
                           "TRACK 03 AUDIO\nFLAGS PRE\nINDEX 01 01:00:00\n"
                           "TRACK 04 AUDIO\nFLAGS 4CH\nINDEX 01 01:30:00\n"
                           "TRACK 05 AUDIO\nFLAGS 4CH PRE\nINDEX 01 02:00:00\n",
                           3 * 60 * 75));
    TForm form;
    TCdToc toc;
    ASSERT_TRUE(form.DiskID->ReadCdTOC(cd.Letter(), toc));
    ASSERT_EQ(toc.TracksOnCD, 5);
    const int32_t audio[] = {0, -1, -1, -1, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toc.Tracks[i].AudioTrack, audio[i]);
        EXPECT_EQ(toc.Tracks[i].M * 60 + toc.Tracks[i].S, 2 + 30 * i);
    }
    // Digit sums 2, 5, 8, 11 and 5 of the starts at 2, 32, 62, 92 and 122 seconds; 182 - 2
    // seconds long.
    EXPECT_EQ(form.DiskID->GetCDDBID(cd.Letter()),
              Hex((31u << 24) | (180u << 8) | 5u) + QStringLiteral(" 5 150 2400 4650 6900 9150 182"));
}

TEST(VxDiskID, InvalidDriveLetter)
{
    TForm form;
    TCdToc toc;
    const QChar three(u'3');
    EXPECT_EQ(ErrorOf([&] { form.DiskID->ReadCdTOC(three, toc); }), QStringLiteral("Invalid drive letter"));
    EXPECT_EQ(ErrorOf([&] { form.DiskID->CalcDiscID(three); }), QStringLiteral("Invalid drive letter"));
    EXPECT_EQ(ErrorOf([&] { form.DiskID->GetCDID(three); }), QStringLiteral("Invalid drive letter"));
    EXPECT_EQ(ErrorOf([&] { form.DiskID->GetCDDBID(QChar(u'[')); }), QStringLiteral("Invalid drive letter"));
    EXPECT_EQ(ErrorOf([&] { form.DiskID->ReadCdTOC(QChar(u'{'), toc); }), QStringLiteral("Invalid drive letter"));

    TForm dvd(dtDVD);
    EXPECT_EQ(dvd.DiskID->GetDvdID(three), QString()); // quietly
}

TEST(VxDiskID, DrivesThatAreNoCdDrivesGiveFalse)
{
    QTemporaryDir dir;
    ScopedDrive folder(dir.path(), drives::TDriveKind::dkFixed);
    TForm form;
    TCdToc toc;
    EXPECT_FALSE(form.DiskID->ReadCdTOC(QChar(u'C'), toc));
    EXPECT_FALSE(form.DiskID->ReadCdTOC(folder.Letter(), toc));
    EXPECT_FALSE(form.DiskID->ReadCdTOC(QChar(u'Z'), toc)); // no drive at all
    EXPECT_EQ(form.DiskID->GetCDID(QChar(u'z')), QString());
}

TEST(VxDiskID, ModeAndLoadingChecks)
{
    QTemporaryDir dir;
    ScopedDrive cd(MakeThreeTrackCd(dir.path()));
    QTemporaryDir dvdDir;
    ScopedDrive dvd(MakeDvdFolder(dvdDir.path(), IfoBytes(1000)));
    TCdToc toc;

    TForm dvdMode(dtDVD);
    EXPECT_FALSE(dvdMode.DiskID->ReadCdTOC(cd.Letter(), toc));
    EXPECT_EQ(dvdMode.DiskID->CalcDiscID(cd.Letter()), 0u);
    EXPECT_EQ(dvdMode.DiskID->GetCDID(cd.Letter()), QString());
    EXPECT_EQ(dvdMode.DiskID->GetCDDBID(cd.Letter()), QString());
    EXPECT_EQ(dvdMode.DiskID->GetDvdID(dvd.Letter()).size(), 32);

    TForm cdMode(dtAudioCD);
    EXPECT_EQ(cdMode.DiskID->GetDvdID(dvd.Letter()), QString());
    EXPECT_EQ(cdMode.DiskID->GetCDID(cd.Letter()), QStringLiteral("26038503"));

    // Created in code, never loaded: no drive list, every result empty.
    TVxDiskID unloaded(nullptr);
    EXPECT_FALSE(unloaded.ReadCdTOC(cd.Letter(), toc));
    EXPECT_EQ(unloaded.CalcDiscID(cd.Letter()), 0u);
    EXPECT_EQ(unloaded.GetCDDBID(cd.Letter()), QString());
    unloaded.SetDiskType(dtDVD);
    EXPECT_EQ(unloaded.GetDvdID(dvd.Letter()), QString());
}

TEST(VxDiskID, DriveListIsBuiltOnceAtLoad)
{
    QTemporaryDir dir;
    ScopedDrive cd(MakeThreeTrackCd(dir.path()));
    QTemporaryDir fixedDir;
    ScopedDrive fixed(fixedDir.path(), drives::TDriveKind::dkFixed);
    TForm form;

    TCdRoms list;
    list.CdRomCount = 9;
    ASSERT_TRUE(form.DiskID->GetCdRomDrives(list));
    int index = -1;
    for (int i = 0; i < list.CdRomCount; ++i) {
        EXPECT_NE(list.CdRom[i].DriveLetter, fixed.Letter());
        if (i > 0) {
            EXPECT_LT(list.CdRom[i - 1].DriveLetter, list.CdRom[i].DriveLetter);
        }
        if (list.CdRom[i].DriveLetter == cd.Letter())
            index = i;
    }
    ASSERT_GE(index, 0);
    const TCdRom &entry = list.CdRom[index];
    EXPECT_EQ(entry.Vendor, QStringLiteral("PVR     "));
    EXPECT_EQ(entry.ProductId, QStringLiteral("Virtual CD-ROM  "));
    EXPECT_EQ(entry.Revision, QStringLiteral("1.0 "));
    EXPECT_EQ(entry.VendorSpec, QStringLiteral("cue sheet image     "));
    EXPECT_EQ(entry.Description, QStringLiteral("PVR     Virtual CD-ROM  1.0 "));
    EXPECT_EQ(list.ActiveCdRom, 0);

    // A drive that appears after loading is not in the component's list.
    QTemporaryDir laterDir;
    ScopedDrive later(MakeThreeTrackCd(laterDir.path()));
    TCdToc toc;
    EXPECT_FALSE(form.DiskID->ReadCdTOC(later.Letter(), toc));
    EXPECT_TRUE(form.DiskID->ReadCdTOC(cd.Letter(), toc));
}

TEST(VxDiskID, DvdIdCutsTheFileThreeTimes)
{
    const struct { int length; TDvdIDLen idLength; std::vector<int> cuts; } cases[] = {
        {1000, dl8, {1000}},
        {1000, dl16, {1000, 750}},
        {1000, dl24, {1000, 750, 375}},
        {1000, dl32, {1000, 750, 375, 93}},
        {4096, dl32, {4096, 3072, 1536, 384}}, // whole 2048-byte blocks, then an empty one
        {5001, dl32, {5001, 3750, 1875, 468}},
        {0, dl8, {0}},
        {0, dl32, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.cuts.size() * 8 << " digits");
        QTemporaryDir dir;
        const QByteArray ifo = IfoBytes(c.length);
        ScopedDrive dvd(MakeDvdFolder(dir.path(), ifo));
        TForm form(dtDVD, c.idLength);
        QString expected;
        for (const int cut : c.cuts)
            expected += Hex(ReferenceCrc(ifo, cut));
        EXPECT_EQ(form.DiskID->GetDvdID(dvd.Letter()), expected);
        EXPECT_EQ(form.DiskID->GetDvdID(dvd.Lower()), expected);
    }
    QTemporaryDir dir;
    ScopedDrive empty(MakeDvdFolder(dir.path(), QByteArray()));
    TForm form(dtDVD, dl32);
    EXPECT_EQ(form.DiskID->GetDvdID(empty.Letter()), QString(32, QLatin1Char('0')));
}

TEST(VxDiskID, DvdIdFromAnIsoImageMatchesItsFolder)
{
    const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    ASSERT_FALSE(genisoimage.isEmpty()) << "genisoimage makes the ISO fixture";
    QTemporaryDir dir;
    const QString folder = MakeDvdFolder(dir.path(), IfoBytes(6000));
    const QString iso = dir.path() + QStringLiteral("/dvd.iso");
    ASSERT_EQ(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"), iso, folder}), 0);
    ScopedDrive fromFolder(folder);
    ScopedDrive fromImage(iso);
    TForm form(dtDVD, dl24);
    const QString id = form.DiskID->GetDvdID(fromFolder.Letter());
    EXPECT_EQ(id.size(), 24);
    EXPECT_EQ(form.DiskID->GetDvdID(fromImage.Letter()), id);
}

TEST(VxDiskID, DvdOnAHardDiskFolderGetsNoId)
{
    QTemporaryDir dir;
    const QString folder = MakeDvdFolder(dir.path(), IfoBytes(1000));
    TForm form(dtDVD);
    // A folder on no drive of its own lies on "C".
    const QChar letter = drives::DriveLetterOfPath(folder);
    EXPECT_EQ(letter, QChar(u'C'));
    EXPECT_EQ(form.DiskID->GetDvdID(letter), QString());
    // Seen as a hard-disk drive of its own, it is ready and holds the file, but is no DVD drive.
    ScopedDrive asFixedDrive(folder, drives::TDriveKind::dkFixed);
    EXPECT_EQ(form.DiskID->GetDvdID(asFixedDrive.Letter()), QString());
    ScopedDrive asDvdDrive(folder);
    TForm later(dtDVD);
    EXPECT_EQ(later.DiskID->GetDvdID(asDvdDrive.Letter()).size(), 32);
}

TEST(VxDiskID, DvdIdNeedsTheIfoFile)
{
    QTemporaryDir dir;
    WriteFile(dir.path() + QStringLiteral("/DVD/VIDEO_TS/VTS_01_0.IFO"), "title set");
    ScopedDrive dvd(dir.path() + QStringLiteral("/DVD"));
    TForm form(dtDVD);
    EXPECT_EQ(form.DiskID->GetDvdID(dvd.Letter()), QString());
}

TEST(VxDiskID, ImpossibleOrUnreadableTablesOfContentsGetNoId)
{
    // Each cue sheet (after its FILE line) over a bin of the given sectors; a bin of -1
    // sectors is a named pipe, which the image driver would wait on forever. Sheets whose
    // files cannot be read are refused already as a drive.
    const struct { const char *name; QByteArray tracks; qint64 sectors; } cases[] = {
        {"empty bin", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 0},
        {"track after the end of the bin", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n", 100},
        {"index at 999 minutes", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 999:00:00\n", 1000},
        {"starts that decrease",
         "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\nTRACK 03 AUDIO\nINDEX 01 00:30:00\n", 10000},
        {"second FILE missing", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"gone.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         1000},
        {"300 minutes, past what an address holds", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 300 * 60 * 75},
        {"bin is a named pipe", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString cue = MakeCue(dir.path(), c.tracks, std::max<qint64>(c.sectors, 0));
        if (c.sectors < 0) {
            const QString bin = dir.filePath(QStringLiteral("cd.bin"));
            ASSERT_TRUE(QFile::remove(bin));
            ASSERT_EQ(::mkfifo(QFile::encodeName(bin).constData(), 0600), 0);
        }
        const bool readable = c.sectors >= 0 && !c.tracks.contains("gone.bin");
        if (!readable) {
            EXPECT_EQ(ErrorOf([&] { drives::RegisterVirtualDrive(cue); }),
                      QStringLiteral("Cannot read the cue sheet or its bin file: ") + cue);
            continue;
        }
        ScopedDrive cd(cue);
        TForm form;
        TCdToc toc;
        EXPECT_FALSE(form.DiskID->ReadCdTOC(cd.Letter(), toc));
        EXPECT_EQ(form.DiskID->GetCDDBID(cd.Letter()), QString());
    }
}

TEST(VxDiskID, DvdIdRefusesHugeOrBlockingIfoFiles)
{
    const struct { const char *name; qint64 bytes; bool id; } cases[] = {
        {"at the limit", kMaxIfoBytes, true},
        {"a byte over", kMaxIfoBytes + 1, false},
        {"3 GB", qint64(3) << 30, false}, // sparse: costs no disk
        {"named pipe", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = MakeDvdFolder(dir.path(), QByteArray());
        const QString ifo = root + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
        if (c.bytes < 0) {
            ASSERT_TRUE(QFile::remove(ifo));
            ASSERT_EQ(::mkfifo(QFile::encodeName(ifo).constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::resize(ifo, c.bytes));
        }
        ScopedDrive dvd(root);
        TForm form(dtDVD, dl8);
        EXPECT_EQ(form.DiskID->GetDvdID(dvd.Letter()).size(), c.id ? 8 : 0);
    }
}

TEST(VxDiskID, VolumeIdIsTheDriveIdOrTheDigestOfItsOwnIfo)
{
    const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    ASSERT_FALSE(genisoimage.isEmpty()) << "genisoimage makes the ISO fixture";
    QTemporaryDir dir;
    const QString folder = MakeDvdFolder(dir.path(), IfoBytes(6000));
    const QString iso = dir.path() + QStringLiteral("/dvd.iso");
    ASSERT_EQ(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"), iso, folder}), 0);
    const QString ifo = folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");

    QString driveId;
    {
        ScopedDrive drive(folder);
        TForm form(dtDVD, dl24);
        driveId = form.DiskID->GetDvdID(drive.Letter());
        ASSERT_EQ(driveId.size(), 24);
        EXPECT_EQ(form.DiskID->GetVolumeDvdID(ifo), driveId);
        // The drive named as a player is given it: "E:", as the DVD navigator opens it.
        EXPECT_EQ(form.DiskID->GetVolumeDvdID(QString(drive.Letter()) + QLatin1Char(':')), driveId);
        EXPECT_EQ(form.DiskID->GetVolumeDvdID(QString(drive.Letter().toLower()) + QStringLiteral(":/VIDEO_TS")), driveId);
    }
    // Outside the drive namespace the same digest comes from the volume's own file.
    TForm form(dtDVD, dl24);
    EXPECT_EQ(form.DiskID->GetVolumeDvdID(ifo), driveId);
    EXPECT_EQ(form.DiskID->GetVolumeDvdID(folder), driveId);
    EXPECT_EQ(form.DiskID->GetVolumeDvdID(iso), driveId);
    EXPECT_EQ(form.DiskID->GetVolumeDvdID(dir.path() + QStringLiteral("/nothing")), QString());
    WriteFile(dir.path() + QStringLiteral("/bare/VIDEO_TS/VTS_01_0.IFO"), "title set");
    EXPECT_EQ(form.DiskID->GetVolumeDvdID(dir.path() + QStringLiteral("/bare/VIDEO_TS/VTS_01_0.IFO")), QString());
    TForm cdMode(dtAudioCD);
    EXPECT_EQ(cdMode.DiskID->GetVolumeDvdID(ifo), QString());
}
