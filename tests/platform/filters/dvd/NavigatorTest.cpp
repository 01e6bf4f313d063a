// The DVD Navigator on the generated volumes, with Null Renderers behind its pins:
// opening, the domains and their events, menu buttons, chapters, fast play, saved states
// and the refusals the disc or the domain demand.
#include "DvdFixtures.h"


#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/Stream.h"
#include "drives/DriveNamespace.h"
#include "filters/dvd/DvdState.h"
#include "com/Persist.h"
#include "dshow/Events.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>
#include <functional>
#include <gtest/gtest.h>

#include <cstring>

using namespace dvdfixtures;

namespace {

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Folder().isEmpty()); }
    // Opens the menu volume and waits for the title menu with its two buttons.
    void OpenAtTitleMenu(TDvdGraph &g, const char *volume = "DVD", const QString &folder = {})
    {
        ASSERT_EQ(g.Open(volume ? Path(volume) : folder), S_OK);
        ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_VideoManagerMenu; }));
        ULONG buttons = 0, current = 0;
        ASSERT_TRUE(g.WaitUntil([&] { return g.Info->GetCurrentButton(&buttons, &current) == S_OK && buttons == 2; }));
    }
    void PlayTitle(TDvdGraph &g, ULONG title)
    {
        ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayTitle(title, DVD_CMD_FLAG_Flush, c); }), S_OK);
        ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Location().TitleNum == title; }));
    }
    com::TComInitializer FCom;
};

QString MakeFolder(const QString &name)
{
    const QString path = QDir::temp().filePath(QStringLiteral("dvdnav_test_%1_%2").arg(getpid()).arg(name));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString CopyOfDvd(const QString &name)
{
    const QString copy = MakeFolder(name);
    QDir().mkpath(copy + "/VIDEO_TS");
    for (const QString &file : QDir(Path("DVD/VIDEO_TS")).entryList(QDir::Files))
        QFile::copy(Path("DVD/VIDEO_TS/") + file, copy + "/VIDEO_TS/" + file);
    return copy;
}

// A new graph's navigator asked to open `path`: its result.
HRESULT OpenVolume(TDvdGraph &g, const QString &path)
{
    if (!g.Create())
        return E_FAIL;
    const std::u16string text = path.toStdU16String();
    return g.Control->SetDVDDirectory(text.c_str());
}

TEST_F(NavigatorTest, OpensAVolumeByEachOfItsNames)
{
    struct TCase {
        QString Path;
        HRESULT Result;
    };
    const QString empty = MakeFolder("empty");
    const QString random = MakeFolder("random");
    WriteFile(random + "/random.iso", QByteArray(1 << 20, '\x5A'));
    const QString truncated = MakeFolder("truncated");
    QDir().mkpath(truncated + "/VIDEO_TS");
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        QFile source(Path("DVD/VIDEO_TS/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        WriteFile(truncated + "/VIDEO_TS/" + name, source.read(100));
    }
    // The title table's header cut off by the end of the file, in the IFO and its backup.
    const QString cut = MakeFolder("cut");
    QDir().mkpath(cut + "/VIDEO_TS");
    for (const QString &file : QDir(Path("DVD/VIDEO_TS")).entryList(QDir::Files))
        QFile::copy(Path("DVD/VIDEO_TS/") + file, cut + "/VIDEO_TS/" + file);
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile ifo(cut + "/VIDEO_TS/" + name);
        ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
        const QByteArray header = ifo.read(0x100);
        const int sector = (uchar(header[0xC4]) << 24) | (uchar(header[0xC5]) << 16) | (uchar(header[0xC6]) << 8) | uchar(header[0xC7]);
        ifo.resize(qint64(sector) * 2048 + 4);
    }
    // Title 2 placed in a title set the disc does not have.
    const QString lost = CopyOfDvd("lost");
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile ifo(lost + "/VIDEO_TS/" + name);
        ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
        const QByteArray header = ifo.read(0x100);
        const int sector = (uchar(header[0xC4]) << 24) | (uchar(header[0xC5]) << 16) | (uchar(header[0xC6]) << 8) | uchar(header[0xC7]);
        ifo.seek(qint64(sector) * 2048 + 8 + 12 + 6);
        ifo.write("\x09", 1);
    }
    // The first-play program chain counting more cell commands than the file holds, on
    // which libdvdread frees the command table twice.
    const QString commands = CopyOfDvd("commands");
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile ifo(commands + "/VIDEO_TS/" + name);
        ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
        const QByteArray data = ifo.readAll();
        const auto word = [&](int at) { return (uchar(data[at]) << 8) | uchar(data[at + 1]); };
        const int pgc = (word(0x84) << 16) | word(0x86);
        ASSERT_GT(pgc, 0);
        ifo.seek(pgc + word(pgc + 0xE4) + 4);
        ifo.write("\x0F\xFF", 2);
    }
    const TCase cases[] = {
        {Path("DVD"), S_OK},
        {cut, VFW_E_DVD_INVALID_DISC},
        {commands, VFW_E_DVD_INVALID_DISC},
        {lost, VFW_E_DVD_INVALID_DISC},
        {Path("DVD/VIDEO_TS"), S_OK},
        {Path("DVD/VIDEO_TS/VIDEO_TS.IFO"), S_OK},
        {Path("dvd.iso"), S_OK},
        {empty, E_INVALIDARG},
        {empty + "/missing", E_INVALIDARG},
        {random + "/random.iso", E_INVALIDARG}, // no DVD in the image
        {truncated, VFW_E_DVD_INVALID_DISC},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TDvdGraph g;
        EXPECT_EQ(OpenVolume(g, c.Path), c.Result);
        if (c.Result == S_OK) {
            WCHAR folder[1024];
            ULONG size = 0;
            ASSERT_EQ(g.Info->GetDVDDirectory(folder, 1024, &size), S_OK);
            ULONG titles = 0;
            ASSERT_EQ(g.Info->GetDVDVolumeInfo(nullptr, nullptr, nullptr, &titles), S_OK);
            EXPECT_EQ(titles, 2u);
        }
    }
    for (const QString &folder : {empty, random, truncated, cut, lost, commands})
        QDir(folder).removeRecursively();
}

TEST_F(NavigatorTest, OpensADriveOfTheDriveNamespaceByLetterOrAsTheFirstDvdDrive)
{
    const QChar folder = drives::RegisterVirtualDrive(Path("DVD"));
    const QChar image = drives::RegisterVirtualDrive(Path("dvd.iso"));
    const QString f = QString(folder), i = QString(image);
    for (const QString &path : {f + ":", f + ":/VIDEO_TS/VIDEO_TS.IFO", f + ":\\VIDEO_TS", i + ":", i + ":/VIDEO_TS/VIDEO_TS.IFO"}) {
        SCOPED_TRACE(path.toStdString());
        TDvdGraph g;
        ASSERT_TRUE(g.Create());
        const std::u16string text = path.toStdU16String();
        EXPECT_EQ(g.Control->SetDVDDirectory(text.c_str()), S_OK);
    }
    // No path: the first optical drive holding a DVD, here the first virtual one unless the
    // machine has a real drive with a DVD in it.
    TDvdGraph g;
    ASSERT_TRUE(g.Create());
    EXPECT_EQ(g.Control->SetDVDDirectory(nullptr), S_OK);
    EXPECT_EQ(g.Control->SetDVDDirectory(u"Q:"), E_INVALIDARG); // a letter not in use
    drives::UnregisterVirtualDrive(folder);
    drives::UnregisterVirtualDrive(image);
}

TEST_F(NavigatorTest, AScrambledDiscIsRefusedWithACopyProtectionError)
{
    const QString folder = CopyOfDvd("scrambled");
    QFile vob(folder + "/VIDEO_TS/VTS_01_1.VOB");
    ASSERT_TRUE(vob.open(QIODevice::ReadWrite));
    QByteArray sectors = vob.read(16 * 2048);
    // Marks the first video packet's payload as scrambled, as on a disc read without its keys.
    const int pes = sectors.indexOf(QByteArray("\x00\x00\x01\xE0", 4));
    ASSERT_GT(pes, 0);
    sectors[pes + 6] = char(sectors[pes + 6] | 0x10);
    vob.seek(0);
    vob.write(sectors);
    vob.close();
    TDvdGraph g;
    ASSERT_TRUE(g.Create());
    const std::u16string path = folder.toStdU16String();
    EXPECT_EQ(g.Control->SetDVDDirectory(path.c_str()), VFW_E_COPYPROT_FAILED);
    EXPECT_TRUE(g.WaitFor(EC_DVD_ERROR, [](const TEvent &e) { return e.Param1 == DVD_ERROR_CopyProtectFail; }));
    QDir(folder).removeRecursively();
}

QString RefusalOf(TDvdGraph &g)
{
    ComPtr<IDvdVolumeRefusal> refusal;
    ULONG size = 0;
    if (FAILED(g.Navigator.As(&refusal)) || refusal->GetRefusalText(nullptr, 0, &size) != S_OK)
        return QStringLiteral("(no refusal interface)");
    std::u16string text(size, u'\0');
    refusal->GetRefusalText(text.data(), size, &size);
    text.resize(size - 1);
    return QString::fromStdU16String(text);
}

// The sector address of a table in an IFO file's header (big-endian at `at`).
qint64 HeaderSector(const QByteArray &header, int at)
{
    return (qint64(uchar(header[at])) << 24) | (uchar(header[at + 1]) << 16) | (uchar(header[at + 2]) << 8) | uchar(header[at + 3]);
}

// Cuts an information file off inside its title table's header (VIDEO_TS.IFO) or its first
// table (a title set's), so the checks refuse it.
void CutInfoFile(const QString &path)
{
    QFile ifo(path);
    ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
    const QByteArray header = ifo.read(0x100);
    const bool manager = header.startsWith("DVDVIDEO-VMG");
    ifo.resize(HeaderSector(header, manager ? 0xC4 : 0xC8) * 2048 + 4);
}

TEST_F(NavigatorTest, ARefusedVolumeIsToldByItsCause)
{
    const QString base = MakeFolder("causes");
    const QString emptyVideoTs = base + "/emptyvts";
    QDir().mkpath(emptyVideoTs + "/VIDEO_TS");
    const QString fifoIfo = base + "/fifo";
    QDir().mkpath(fifoIfo + "/VIDEO_TS");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoIfo + "/VIDEO_TS/VIDEO_TS.IFO").constData(), 0600), 0);
    const QString fifoIso = base + "/fifo.iso";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoIso).constData(), 0600), 0);
    const QString loopIso = base + "/loop.iso";
    ASSERT_TRUE(QFile::link(loopIso, loopIso));
    const QString loopIfo = base + "/loop";
    QDir().mkpath(loopIfo + "/VIDEO_TS");
    ASSERT_TRUE(QFile::link(loopIfo + "/VIDEO_TS/VIDEO_TS.IFO", loopIfo + "/VIDEO_TS/VIDEO_TS.IFO"));
    // Damaged in the IFO and its backup alike, so no backup helps.
    const QString cut = CopyOfDvd("causes_cut");
    CutInfoFile(cut + "/VIDEO_TS/VIDEO_TS.IFO");
    CutInfoFile(cut + "/VIDEO_TS/VIDEO_TS.BUP");
    const QString cutVts = CopyOfDvd("causes_cutvts");
    CutInfoFile(cutVts + "/VIDEO_TS/VTS_02_0.IFO");
    CutInfoFile(cutVts + "/VIDEO_TS/VTS_02_0.BUP");
    // An image that ends inside its VIDEO_TS.IFO, as a disc that cannot be read there.
    QFile image(Path("dvd.iso"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    qint64 ifoSector = -1;
    for (qint64 at = 0; at + 12 <= bytes.size() && ifoSector < 0; at += 2048)
        if (bytes.mid(at, 12) == "DVDVIDEO-VMG")
            ifoSector = at / 2048;
    ASSERT_GT(ifoSector, 0);
    const QString cutIso = base + "/cut.iso";
    WriteFile(cutIso, bytes.left(ifoSector * 2048 + 100));

    struct TCase {
        QString Path;
        HRESULT Result;
        QString Text;
    };
    const TCase cases[] = {
        {base + "/missing", E_INVALIDARG, base + "/missing does not exist"},
        {base + "/missing/VIDEO_TS.IFO", E_INVALIDARG, base + "/missing/VIDEO_TS.IFO does not exist"},
        {base, E_INVALIDARG, base + " holds no DVD (no VIDEO_TS.IFO)"},
        {emptyVideoTs, E_INVALIDARG, emptyVideoTs + " holds no DVD (no VIDEO_TS.IFO)"},
        {emptyVideoTs + "/VIDEO_TS", E_INVALIDARG, emptyVideoTs + "/VIDEO_TS holds no DVD (no VIDEO_TS.IFO)"},
        {fifoIfo, E_INVALIDARG, fifoIfo + "/VIDEO_TS/VIDEO_TS.IFO is not a regular file"},
        {fifoIfo + "/VIDEO_TS/VIDEO_TS.IFO", E_INVALIDARG, fifoIfo + "/VIDEO_TS/VIDEO_TS.IFO is not a regular file"},
        {loopIfo, E_INVALIDARG, loopIfo + "/VIDEO_TS/VIDEO_TS.IFO is not a regular file"},
        {fifoIso, E_INVALIDARG, fifoIso + " is not a regular file"},
        {loopIso, E_INVALIDARG, loopIso + " is not a regular file"},
        {cut, VFW_E_DVD_INVALID_DISC, "the disc's tables are damaged (VIDEO_TS.IFO)"},
        {cutVts, VFW_E_DVD_INVALID_DISC, "the disc's tables are damaged (VTS_02_0.IFO)"},
        {cutIso, VFW_E_DVD_INVALID_DISC, QStringLiteral("the disc cannot be read at sector %1").arg(ifoSector)},
        {Path("DVD"), S_OK, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TDvdGraph g;
        EXPECT_EQ(OpenVolume(g, c.Path), c.Result);
        EXPECT_EQ(RefusalOf(g), c.Text);
    }
    for (const QString &folder : {base, cut, cutVts})
        QDir(folder).removeRecursively();
}

// An information file that fails the checks while its backup passes: the volume opens
// from the backup, says so in the trace, and plays; the folder the player reports stays
// the volume's own.
TEST_F(NavigatorTest, ADamagedInformationFileIsReadFromItsBackup)
{
    // The navigation process makes its view of the volume in its temporary folder; nothing
    // of it may stay once the volume is closed.
    const QTemporaryDir temp;
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    for (const char *name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        SCOPED_TRACE(name);
        const QString folder = CopyOfDvd(QStringLiteral("backup_%1").arg(name).replace('.', '_'));
        CutInfoFile(folder + "/VIDEO_TS/" + name);
        TDvdGraph g;
        // The volume opens in the navigation process, which takes its trace categories
        // from the environment and writes to the same stderr.
        qputenv("PVR_TRACE", "dvd");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        testing::internal::CaptureStderr();
        OpenAtTitleMenu(g, nullptr, folder);
        qunsetenv("PVR_TRACE");
        tmpBefore.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpBefore);
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_NE(trace.find(QStringLiteral("the disc's tables are damaged (%1); opened from the backup %2")
                                 .arg(name, QString(name).replace("IFO", "BUP"))
                                 .toStdString()),
                  std::string::npos)
            << trace;
        EXPECT_EQ(RefusalOf(g), QString());
        WCHAR opened[1024];
        ULONG size = 0;
        ASSERT_EQ(g.Info->GetDVDDirectory(opened, 1024, &size), S_OK);
        EXPECT_EQ(QString::fromUtf16(opened), folder);
        PlayTitle(g, 1);
        EXPECT_TRUE(g.WaitUntil([&] { return g.Seconds() >= 1; }));
        EXPECT_EQ(g.Control->Stop(), S_OK);
        QDir(folder).removeRecursively();
    }
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "the view of the volume was left behind";
}

TEST_F(NavigatorTest, GoesThroughFirstPlayAndTheTitleMenuIntoATitle)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    EXPECT_TRUE(g.WaitFor(EC_DVD_DOMAIN_CHANGE, [](const TEvent &e) { return e.Param1 == DVD_DOMAIN_VideoManagerMenu; }));
    EXPECT_TRUE(g.WaitFor(EC_DVD_STILL_ON));
    ULONG buttons = 0, current = 0;
    ASSERT_EQ(g.Info->GetCurrentButton(&buttons, &current), S_OK);
    EXPECT_EQ(current, 1u);
    // The buttons sit side by side.
    ASSERT_EQ(g.Control->SelectRelativeButton(DVD_Relative_Right), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Info->GetCurrentButton(&buttons, &current) == S_OK && current == 2; }));
    ASSERT_EQ(g.Control->SelectRelativeButton(DVD_Relative_Left), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Info->GetCurrentButton(&buttons, &current) == S_OK && current == 1; }));
    ASSERT_EQ(g.Control->ActivateButton(), S_OK);
    ASSERT_TRUE(g.WaitFor(EC_DVD_DOMAIN_CHANGE, [](const TEvent &e) { return e.Param1 == DVD_DOMAIN_Title; }));
    ASSERT_TRUE(g.WaitFor(EC_DVD_TITLE_CHANGE, [](const TEvent &e) { return e.Param1 == 1; }));
    ASSERT_TRUE(g.WaitFor(EC_DVD_CHAPTER_START, [](const TEvent &e) { return e.Param1 == 1; }));
    EXPECT_TRUE(g.WaitFor(EC_DVD_ANGLE_CHANGE, [](const TEvent &e) { return e.Param1 == 1 && e.Param2 == 1; }));
    // Time events while the title plays, in hours, minutes, seconds and frames.
    ASSERT_TRUE(g.WaitFor(EC_DVD_CURRENT_HMSF_TIME, [](const TEvent &e) {
        DVD_HMSF_TIMECODE t;
        std::memcpy(&t, &e.Param1, sizeof t);
        return t.bSeconds >= 1 && e.Param2 == DVD_TC_FLAG_25fps;
    }));
    DVD_HMSF_TIMECODE total{};
    ULONG flags = 0;
    ASSERT_EQ(g.Info->GetTotalTitleTime(&total, &flags), S_OK);
    EXPECT_EQ(total.bSeconds, 12);
    EXPECT_EQ(flags, ULONG(DVD_TC_FLAG_25fps));
}

TEST_F(NavigatorTest, APointOverAButtonActivatesIt)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    // The second button's outline spans x 400..600, y 100..200: title 2.
    EXPECT_EQ(g.Control->ActivateAtPosition(POINT{10, 10}), VFW_E_DVD_NO_BUTTON);
    ASSERT_EQ(g.Control->ActivateAtPosition(POINT{500, 150}), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Location().TitleNum == 2; }));
}

TEST_F(NavigatorTest, ChaptersStepForwardAndBack)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    PlayTitle(g, 1);
    EXPECT_EQ(g.Location().ChapterNum, 1u);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayNextChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 2 && g.Seconds() >= 3.5; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayNextChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 3; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayPrevChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 2; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayChapterInTitle(1, 3, DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 3; }));
    EXPECT_EQ(g.Control->PlayChapterInTitle(1, 9, 0, nullptr), E_INVALIDARG);
    // Late in chapter 2 the reading is already in chapter 3: the step goes from what is shown.
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayChapterInTitle(1, 2, DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 2 && g.Seconds() >= 6.5; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayNextChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 3 && g.Seconds() >= 8; }));
}

TEST_F(NavigatorTest, RefusesWhatTheDomainOrTheDiscForbids)
{
    TDvdGraph g;
    OpenAtTitleMenu(g, "UOP");
    // Menus only: chapters and times need a title.
    EXPECT_EQ(g.Control->PlayNextChapter(0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    DVD_HMSF_TIMECODE at{0, 0, 5, 0};
    EXPECT_EQ(g.Control->PlayAtTime(&at, 0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    PlayTitle(g, 1);
    // Titles only: the way back from menus needs a menu.
    EXPECT_EQ(g.Control->ReturnFromSubmenu(0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    EXPECT_EQ(g.Control->Resume(0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    EXPECT_EQ(g.Control->PlayNextChapter(0, nullptr), VFW_E_DVD_OPERATION_INHIBITED);
    ULONG uops = 0;
    ASSERT_EQ(g.Info->GetCurrentUOPS(&uops), S_OK);
    EXPECT_TRUE(uops & UOP_FLAG_PlayNext_Chapter);
    EXPECT_EQ(g.Control->SelectRelativeButton(DVD_Relative_Left), VFW_E_DVD_NO_BUTTON);
    // The titleset of title 2 has no menus of its own.
    PlayTitle(g, 2);
    EXPECT_EQ(g.Control->ShowMenu(DVD_MENU_Root, 0, nullptr), VFW_E_DVD_MENU_DOES_NOT_EXIST);
    EXPECT_EQ(g.Control->ShowMenu(DVD_MENU_Chapter, 0, nullptr), VFW_E_DVD_MENU_DOES_NOT_EXIST);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->ShowMenu(DVD_MENU_Title, DVD_CMD_FLAG_Flush, c); }), S_OK);
    EXPECT_EQ(g.Domain(), DVD_DOMAIN_VideoManagerMenu);
}

TEST_F(NavigatorTest, MenusOfATitleSetAndTheWayBack)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    PlayTitle(g, 1);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->ShowMenu(DVD_MENU_Chapter, DVD_CMD_FLAG_Flush, c); }), S_OK);
    EXPECT_EQ(g.Domain(), DVD_DOMAIN_VideoTitleSetMenu);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->Resume(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Location().TitleNum == 1; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->ShowMenu(DVD_MENU_Root, DVD_CMD_FLAG_Flush, c); }), S_OK);
    EXPECT_EQ(g.Domain(), DVD_DOMAIN_VideoTitleSetMenu);
    // The root menu's first button plays chapter 2 of title 1.
    ULONG buttons = 0, current = 0;
    ASSERT_TRUE(g.WaitUntil([&] { return g.Info->GetCurrentButton(&buttons, &current) == S_OK && buttons == 2; }));
    ASSERT_EQ(g.Control->SelectAndActivateButton(1), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Location().ChapterNum == 2; }));
}

TEST_F(NavigatorTest, StoppingTheGraphStartsOverOnlyWithResetOnStop)
{
    for (const BOOL reset : {TRUE, FALSE}) {
        SCOPED_TRACE(reset);
        TDvdGraph g;
        OpenAtTitleMenu(g);
        ASSERT_EQ(g.Control->SetOption(DVD_ResetOnStop, reset), S_OK);
        PlayTitle(g, 2);
        ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() >= 1; }));
        ASSERT_EQ(g.Media->Stop(), S_OK);
        ASSERT_EQ(g.Media->Run(), S_OK);
        if (reset)
            EXPECT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_VideoManagerMenu; }));
        else
            EXPECT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Seconds() >= 2; }));
    }
}

TEST_F(NavigatorTest, StopEndsInTheStopDomain)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    ASSERT_EQ(g.Control->Stop(), S_OK);
    EXPECT_EQ(g.Domain(), DVD_DOMAIN_Stop);
    EXPECT_TRUE(g.WaitFor(EC_DVD_PLAYBACK_STOPPED));
    EXPECT_EQ(g.Control->ShowMenu(DVD_MENU_Title, 0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    PlayTitle(g, 2);
}

TEST_F(NavigatorTest, FastPlayMovesThePositionAtAboutTheRate)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    PlayTitle(g, 2);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() >= 1; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayForwards(6.0, DVD_CMD_FLAG_Flush, c); }), S_OK);
    EXPECT_TRUE(g.WaitFor(EC_DVD_PLAYBACK_RATE_CHANGE, [](const TEvent &e) { return e.Param1 == 60000; }));
    const double from = g.Seconds();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() >= from + 9; }));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(elapsed, 0.8); // about 1.5 s at six times the normal speed
    EXPECT_LT(elapsed, 4.0);
    // Backward from there: the position falls.
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayBackwards(12.0, DVD_CMD_FLAG_Flush, c); }), S_OK);
    const double high = g.Seconds();
    ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() <= high - 6; })) << high << " " << g.Seconds();
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayForwards(1.0, DVD_CMD_FLAG_Flush, c); }), S_OK);
    const double normal = g.Seconds();
    ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() >= normal + 1; }));
    // Fast play has no meaning in a menu.
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->ShowMenu(DVD_MENU_Title, DVD_CMD_FLAG_Flush, c); }), S_OK);
    EXPECT_EQ(g.Control->PlayForwards(6.0, 0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    EXPECT_EQ(g.Control->PlayForwards(1.0, 0, nullptr), S_OK);
}

TEST_F(NavigatorTest, ASavedStateRestoresTitleChapterAndTime)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayChapterInTitle(1, 2, DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Seconds() >= 5; }));
    ComPtr<IDvdState> state;
    ASSERT_EQ(g.Info->GetState(&state), S_OK);
    const double saved = g.Seconds();
    // Through a stream, as bookmarks keep it.
    ComPtr<IStream> stream = com::CreateMemoryStream();
    ASSERT_EQ(OleSaveToStream(state.As<IPersistStream>().Get(), stream.Get()), S_OK);
    ComPtr<IDvdState> loaded;
    ASSERT_EQ(OleLoadFromStream(com::CreateMemoryStream(com::MemoryStreamData(stream.Get())).Get(), IID_IDvdState,
                                reinterpret_cast<void **>(&loaded)),
              S_OK);
    ULONGLONG id = 0, original = 0;
    ASSERT_EQ(loaded->GetDiscID(&id), S_OK);
    state->GetDiscID(&original);
    EXPECT_EQ(id, original);

    PlayTitle(g, 2);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->SetState(loaded.Get(), DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().TitleNum == 1 && g.Seconds() > 0; }));
    EXPECT_EQ(g.Location().ChapterNum, 2u);
    EXPECT_NEAR(g.Seconds(), saved, 1.0);

    // A state of another disc is refused; the position stays.
    TDvdGraph other;
    ASSERT_EQ(other.Open(Path("NOMENU")), S_OK);
    ASSERT_TRUE(other.WaitUntil([&] { return other.Domain() == DVD_DOMAIN_Title; }));
    EXPECT_EQ(other.Control->SetState(loaded.Get(), 0, nullptr), VFW_E_DVD_STATE_WRONG_DISC);
}

TEST_F(NavigatorTest, DamagedStateStreamsAreRefused)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    PlayTitle(g, 1);
    ComPtr<IDvdState> state;
    ASSERT_EQ(g.Info->GetState(&state), S_OK);
    ComPtr<IStream> stream = com::CreateMemoryStream();
    ASSERT_EQ(state.As<IPersistStream>()->Save(stream.Get(), TRUE), S_OK);
    const QByteArray bytes = com::MemoryStreamData(stream.Get());
    QByteArray foreign = bytes, version = bytes;
    foreign[0] = 'X';
    version[8] = 9;
    struct TCase {
        const char *Name;
        QByteArray Bytes;
        HRESULT Result;
    };
    const TCase cases[] = {{"truncated", bytes.left(20), VFW_E_DVD_STATE_CORRUPT},
                           {"foreign", foreign, VFW_E_DVD_STATE_CORRUPT},
                           {"version", version, VFW_E_DVD_STATE_WRONG_VERSION},
                           {"whole", bytes, S_OK}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ComPtr<IPersistStream> fresh;
        ASSERT_EQ(CoCreateInstance(CLSID_DvdState, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&fresh)), S_OK);
        EXPECT_EQ(fresh->Load(com::CreateMemoryStream(c.Bytes).Get()), c.Result);
    }
}

TEST_F(NavigatorTest, TheImageAndTheFolderPlayTheSame)
{
    std::vector<std::pair<ULONG, ULONG>> layout[2];
    int index = 0;
    for (const char *volume : {"DVD", "dvd.iso"}) {
        SCOPED_TRACE(volume);
        TDvdGraph g;
        OpenAtTitleMenu(g, volume);
        ComPtr<IDvdTitleInfo> titles;
        ASSERT_EQ(g.Info->QueryInterface(IID_PPV_ARGS(&titles)), S_OK);
        DVD_HMSF_TIMECODE none{};
        EXPECT_EQ(titles->GetTitleDuration(3, &none, nullptr), E_INVALIDARG);
        for (ULONG title : {1u, 2u}) {
            ULONG chapters = 0;
            ASSERT_EQ(g.Info->GetNumberOfChapters(title, &chapters), S_OK);
            // Listed from the menu, before the title plays, as long as it then plays.
            DVD_HMSF_TIMECODE listed{};
            ULONG flags = 0;
            ASSERT_EQ(titles->GetTitleDuration(title, &listed, &flags), S_OK);
            EXPECT_EQ(flags, ULONG(DVD_TC_FLAG_25fps));
            PlayTitle(g, title);
            DVD_HMSF_TIMECODE total{};
            ASSERT_EQ(g.Info->GetTotalTitleTime(&total, nullptr), S_OK);
            EXPECT_EQ(std::memcmp(&listed, &total, sizeof total), 0);
            layout[index].push_back({chapters, total.bSeconds});
        }
        ++index;
    }
    EXPECT_EQ(layout[0], layout[1]);
    EXPECT_EQ(layout[0], (std::vector<std::pair<ULONG, ULONG>>{{3, 12}, {3, 30}}));
}

TEST_F(NavigatorTest, AnNtscDiscWithoutMenusPlaysItsTitleAtThirtyFrames)
{
    TDvdGraph g;
    ASSERT_EQ(g.Open(Path("NTSC")), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Seconds() > 0; }));
    DVD_HMSF_TIMECODE total{};
    ULONG flags = 0;
    ASSERT_EQ(g.Info->GetTotalTitleTime(&total, &flags), S_OK);
    EXPECT_EQ(flags, ULONG(DVD_TC_FLAG_30fps));
    EXPECT_EQ(total.bSeconds, 6);
    EXPECT_EQ(g.Location().TimeCodeFlags, ULONG(DVD_TC_FLAG_30fps));
    EXPECT_EQ(g.Control->ShowMenu(DVD_MENU_Title, 0, nullptr), VFW_E_DVD_MENU_DOES_NOT_EXIST);
    EXPECT_EQ(g.Control->ShowMenu(DVD_MENU_Root, 0, nullptr), VFW_E_DVD_MENU_DOES_NOT_EXIST);
}

// A PAL title's time codes count 25 frames a second: in the location, in the title's length
// and in the time events the player shows.
TEST_F(NavigatorTest, APalDiscWithoutMenusPlaysItsTitleAtTwentyFiveFrames)
{
    TDvdGraph g;
    ASSERT_EQ(g.Open(Path("NOMENU")), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Seconds() > 0; }));
    DVD_HMSF_TIMECODE total{};
    ULONG flags = 0;
    ASSERT_EQ(g.Info->GetTotalTitleTime(&total, &flags), S_OK);
    EXPECT_EQ(flags, ULONG(DVD_TC_FLAG_25fps));
    EXPECT_EQ(total.bSeconds, 8);
    EXPECT_LT(total.bFrames, 25);
    EXPECT_EQ(g.Location().TimeCodeFlags, ULONG(DVD_TC_FLAG_25fps));
    ASSERT_TRUE(g.WaitFor(EC_DVD_CURRENT_HMSF_TIME));
    EXPECT_EQ(g.Seen.back().Param2, LONG_PTR(DVD_TC_FLAG_25fps));
    // Frames seen while it plays stay below 25, and the time code gives the seconds played.
    int highest = 0;
    ASSERT_TRUE(g.WaitUntil([&] {
        const DVD_HMSF_TIMECODE at = g.Location().TimeCode;
        highest = std::max<int>(highest, at.bFrames);
        return at.bSeconds >= 2;
    }));
    EXPECT_LT(highest, 25);
    EXPECT_GT(highest, 12);
    const DVD_HMSF_TIMECODE at = g.Location().TimeCode;
    EXPECT_NEAR(at.bSeconds + at.bFrames / 25.0, g.Seconds(), 0.5);
}

// A disc mastered with lower-case names ("video_ts/video_ts.ifo", as copied onto
// case-sensitive file systems) plays as a folder, by each of its names, and as an image.
TEST_F(NavigatorTest, ALowerCaseVolumePlaysAsAFolderAndAsAnImage)
{
    const QString folder = MakeFolder("lower");
    QDir().mkpath(folder + "/video_ts");
    for (const QString &file : QDir(Path("DVD/VIDEO_TS")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(Path("DVD/VIDEO_TS/") + file, folder + "/video_ts/" + file.toLower()));
    const QString image = MakeFolder("lower_image") + "/lower.iso";
    const QString genisoimage = QStandardPaths::findExecutable("genisoimage");
    ASSERT_FALSE(genisoimage.isEmpty()) << "genisoimage makes the image";
    // UDF keeps the names' case, and libdvdread reads an image's UDF file system.
    ASSERT_EQ(QProcess::execute(genisoimage, {"-quiet", "-udf", "-o", image, folder}), 0);
    for (const QString &volume : {folder, folder + "/video_ts", folder + "/video_ts/video_ts.ifo", image}) {
        SCOPED_TRACE(volume.toStdString());
        TDvdGraph g;
        ASSERT_EQ(g.Open(volume), S_OK);
        ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_VideoManagerMenu; }));
        PlayTitle(g, 2);
        EXPECT_TRUE(g.WaitUntil([&] { return g.Seconds() > 0.5; }));
    }
    QDir(folder).removeRecursively();
    QDir(QFileInfo(image).path()).removeRecursively();
}

TEST_F(NavigatorTest, CommandFlagsBlockAndReport)
{
    TDvdGraph g;
    OpenAtTitleMenu(g);
    ComPtr<IDvdCmd> cmd;
    ASSERT_EQ(g.Control->PlayTitle(1, DVD_CMD_FLAG_Block | DVD_CMD_FLAG_SendEvents | DVD_CMD_FLAG_Flush, &cmd), S_OK);
    ASSERT_NE(cmd, nullptr);
    // Blocking: it has ended by the time the call returns.
    EXPECT_EQ(cmd->WaitForStart(), S_OK);
    EXPECT_EQ(cmd->WaitForEnd(), S_OK);
    EXPECT_EQ(g.Domain(), DVD_DOMAIN_Title);
    EXPECT_TRUE(g.WaitFor(EC_DVD_CMD_START));
    EXPECT_TRUE(g.WaitFor(EC_DVD_CMD_END));
    // A failed command hands out no command object.
    ComPtr<IDvdCmd> refused;
    EXPECT_EQ(g.Control->PlayTitle(7, 0, &refused), E_INVALIDARG);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(NavigatorTest, DamagedOrVanishingVideoNeitherCrashesNorHangs)
{
    struct TCase {
        const char *Name;
        std::function<void(const QString &vob)> Damage; // before opening
        bool DeleteWhilePlaying;
    };
    const TCase cases[] = {
        {"random", [](const QString &vob) { WriteFile(vob, QByteArray(4 << 20, '\x3C')); }, false},
        {"truncated", [](const QString &vob) { QFile(vob).resize(QFile(vob).size() / 3); }, false},
        {"deleted", [](const QString &) {}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = CopyOfDvd(c.Name);
        const QString vob = folder + "/VIDEO_TS/VTS_02_1.VOB";
        c.Damage(vob);
        TDvdGraph g;
        OpenAtTitleMenu(g, "DVD");
        ASSERT_EQ(g.Control->Stop(), S_OK);
        const std::u16string path = folder.toStdU16String();
        ASSERT_EQ(g.Control->SetDVDDirectory(path.c_str()), S_OK);
        ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_VideoManagerMenu; }));
        if (c.DeleteWhilePlaying)
            QFile::remove(vob);
        const auto start = std::chrono::steady_clock::now();
        ComPtr<IDvdCmd> cmd;
        const HRESULT hr = g.Control->PlayTitle(2, DVD_CMD_FLAG_Flush, &cmd);
        if (SUCCEEDED(hr) && cmd)
            cmd->WaitForEnd(); // may fail; must return
        // The damage ends in a warning, an error or the stop, or the title plays on what is readable.
        g.WaitUntil([&] {
            return g.SawEvent(EC_DVD_ERROR, DVD_ERROR_Unexpected) || g.Domain() == DVD_DOMAIN_Stop ||
                   (g.Domain() == DVD_DOMAIN_Title && g.Seconds() >= 1);
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
        EXPECT_EQ(g.Control->Stop(), S_OK);
        EXPECT_EQ(g.Domain(), DVD_DOMAIN_Stop);
        QDir(folder).removeRecursively();
    }
}

} // namespace
