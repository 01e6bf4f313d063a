// The DVD Navigator on the generated volumes, with Null Renderers behind its pins:
// opening, the domains and their events, menu buttons, chapters, fast play, saved states
// and the refusals the disc or the domain demand.
#include "DvdFixtures.h"

#include "com/Apartment.h"
#include "dshow/Events.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace dvdfixtures;

namespace {

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Folder().isEmpty()); }
    // Opens the menu volume and waits for the title menu with its two buttons.
    void OpenAtTitleMenu(TDvdGraph &g, const char *volume = "DVD")
    {
        ASSERT_EQ(g.Open(Path(volume)), S_OK);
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
    const TCase cases[] = {
        {Path("DVD"), S_OK},
        {Path("DVD/VIDEO_TS"), S_OK},
        {Path("DVD/VIDEO_TS/VIDEO_TS.IFO"), S_OK},
        {Path("dvd.iso"), S_OK},
        {empty, E_INVALIDARG},
        {empty + "/missing", E_INVALIDARG},
        {random + "/random.iso", VFW_E_DVD_INVALID_DISC},
        {truncated, VFW_E_DVD_INVALID_DISC},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TDvdGraph g;
        ASSERT_TRUE(g.Create());
        const std::u16string path = c.Path.toStdU16String();
        EXPECT_EQ(g.Control->SetDVDDirectory(path.c_str()), c.Result);
        if (c.Result == S_OK) {
            WCHAR folder[1024];
            ULONG size = 0;
            ASSERT_EQ(g.Info->GetDVDDirectory(folder, 1024, &size), S_OK);
            ULONG titles = 0;
            ASSERT_EQ(g.Info->GetDVDVolumeInfo(nullptr, nullptr, nullptr, &titles), S_OK);
            EXPECT_EQ(titles, 2u);
        }
    }
    for (const QString &folder : {empty, random, truncated})
        QDir(folder).removeRecursively();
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
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 2; }));
    EXPECT_GE(g.Seconds(), 3.5);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayNextChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 3; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayPrevChapter(DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 2; }));
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayChapterInTitle(1, 3, DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().ChapterNum == 3; }));
    EXPECT_EQ(g.Control->PlayChapterInTitle(1, 9, 0, nullptr), E_INVALIDARG);
}

TEST_F(NavigatorTest, RefusesWhatTheDomainOrTheDiscForbids)
{
    TDvdGraph g;
    OpenAtTitleMenu(g, "UOP");
    // Menus only: chapters and times need a title.
    EXPECT_EQ(g.Control->PlayNextChapter(0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    DVD_HMSF_TIMECODE at{0, 0, 5, 0};
    EXPECT_EQ(g.Control->PlayAtTime(&at, 0, nullptr), VFW_E_DVD_INVALIDDOMAIN);
    EXPECT_EQ(g.Control->ReturnFromSubmenu(0, nullptr) == VFW_E_DVD_INVALIDDOMAIN, false);
    PlayTitle(g, 1);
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

} // namespace
