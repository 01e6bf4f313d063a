// The DVD player's form on a real DVD volume (menus, two titles, several audio languages,
// made by the DVD fixture script): opening through the dialog, the disc ID, the menus driven
// with keys and their highlight in the picture, chapters, bookmarks, full screen, volume, fast play, and failed opens.
#include "NavidiscFixture.h"

#include "DvdFixtures.h"

#include "drives/DriveNamespace.h"

#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

#include <filesystem>

using namespace vcl;
using namespace navidisctest;

namespace {

constexpr int kWaitMs = 10000;

QString SampleIfo()
{
    return dvdfixtures::Path("DVD") + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
}

// Pixels of the player's window brighter than its black background: none once the picture
// is cleared.
int BrightPixels(TForm2 &form)
{
    const QImage shot = form.DvdPlayer->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += qGray(shot.pixel(x, y)) > 60;
    return count;
}

class NavidiscPlaybackTest : public NavidiscTest {
protected:
    TForm2 &OpenSample()
    {
        EXPECT_FALSE(dvdfixtures::Folder().isEmpty()) << "the DVD fixture script failed";
        TForm2 &form = Create();
        ShowActive(form);
        Messages.clear(); // the start-up message about the filters
        DialogAnswer = SampleIfo();
        form.OpenFile->Execute();
        for (const QString &message : Messages)
            ADD_FAILURE() << "message: " << message.toStdString();
        return form;
    }

    // A bookmark saved in chapter 2 of title 1 brings the player back there from chapter 3.
    void ExpectABookmarkRestoresThePlace(TForm2 &form)
    {
        ASSERT_TRUE(PlayTitleOneFromTheMenu(form));
        form.NextChapter->Execute();
        ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 2));

        form.SaveBookmark->Execute();
        ASSERT_TRUE(QFile::exists(form.BookmarkFileName()));
        form.NextChapter->Execute();
        ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 3));
        form.RestoreBookmark->Execute();
        EXPECT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 2));
        EXPECT_EQ(Beeps, 0);
    }

    // From the disc's first menu, its first button: title 1.
    bool PlayTitleOneFromTheMenu(TForm2 &form)
    {
        if (!form.DvdPlayer->IsOpen() || !WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu))
            return false;
        form.Enter->Execute();
        return WaitForTitle(*form.DvdPlayer, 1);
    }
};

} // namespace

TEST_F(NavidiscPlaybackTest, OpensPlaysAndNavigatesTheDiscWithKeys)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psPlay);
    EXPECT_EQ(form.DiskIdentity().size(), 24);
    EXPECT_EQ(form.DiskIdentity(), form.DiskID->GetVolumeDvdID(dvdfixtures::Path("DVD")));
    EXPECT_EQ(form.BookmarkFileName(),
              QDir(QCoreApplication::applicationDirPath()).filePath(form.DiskIdentity() + QStringLiteral(".bmk")));

    // The disc starts in its title menu; the second button plays title 2, the first title 1.
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    QTest::keyClick(WindowOf(form), Qt::Key_Right);
    QTest::keyClick(WindowOf(form), Qt::Key_Return);
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 2));

    // Ctrl+M shows the title set's root menu, whose first button plays title 1 from chapter 2.
    form.TitleMenu->Execute();
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    QTest::keyClick(WindowOf(form), Qt::Key_Return);
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1));
    QTest::keyClick(WindowOf(form), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoTitleSetMenu));
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psRootMenu);
    QTest::keyClick(WindowOf(form), Qt::Key_Return);
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 2));

    form.NextChapter->Execute();
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 3));
    form.PreviousChapter->Execute();
    EXPECT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 2));
}

TEST_F(NavidiscPlaybackTest, BookmarkIsNamedByTheDiscAndRestoresThePlace)
{
    TForm2 &form = OpenSample();
    ExpectABookmarkRestoresThePlace(form);
}

// "navidisc E:" with E: a virtual drive of the disc: the disc ID is the drive's, so the
// bookmark is saved and found again.
TEST_F(NavidiscPlaybackTest, ADiscOpenedByItsDriveLetterKeepsBookmarks)
{
    ASSERT_FALSE(dvdfixtures::Folder().isEmpty()) << "the DVD fixture script failed";
    const struct TDrive {
        QChar Letter;
        ~TDrive() { drives::UnregisterVirtualDrive(Letter); }
    } drive{drives::RegisterVirtualDrive(dvdfixtures::Path("DVD"))};
    TForm2 &form = Create();
    ShowActive(form);
    Messages.clear();
    form.OpenVolume(QString(drive.Letter) + QLatin1Char(':'));
    for (const QString &message : Messages)
        ADD_FAILURE() << "message: " << message.toStdString();
    EXPECT_EQ(form.DiskIdentity().size(), 24);
    EXPECT_EQ(form.DiskIdentity(), form.DiskID->GetDvdID(drive.Letter));
    ExpectABookmarkRestoresThePlace(form);
}

TEST_F(NavidiscPlaybackTest, FullScreenByItsKeyAndBackByEscape)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    QTest::keyClick(WindowOf(form), Qt::Key_F1);
    EXPECT_TRUE(form.Fullscreen->Checked());
    ASSERT_TRUE(form.DvdPlayer->FullScreenMode());
    TForm *full = form.DvdPlayer->FullScreenControl();
    ASSERT_TRUE(QTest::qWaitFor([&] { return full->Handle()->isVisible(); }, kWaitMs));
    QTest::keyClick(full->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(form.DvdPlayer->FullScreenMode());
    EXPECT_FALSE(form.Fullscreen->Checked());
}

TEST_F(NavidiscPlaybackTest, MuteTwiceThenVolumeUpIsOneStepAboveTheOldLevel)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    form.DvdPlayer->SetVolumeAbs(-1000);
    form.miMute->Click();
    form.miMute->Click();
    EXPECT_TRUE(form.DvdPlayer->Muted());
    form.miVolumeUp->Click();
    EXPECT_FALSE(form.DvdPlayer->Muted());
    EXPECT_EQ(form.DvdPlayer->Volume(), -700);
    form.miVolumeDown->Click();
    EXPECT_EQ(form.DvdPlayer->Volume(), -1000);
}

TEST_F(NavidiscPlaybackTest, FastPlayReachesThePlayer)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(PlayTitleOneFromTheMenu(form));
    form.FastForward->Execute();
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psFF);
    form.FastRewind->Execute();
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psFR);
    form.Play->Execute();
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psPlay);
}

// A failed open forgets the previous disc, so its bookmark cannot be overwritten, and
// nothing is played.
TEST_F(NavidiscPlaybackTest, FailedOpenClearsTheDiscAndPlaysNothing)
{
    QTemporaryDir dir;
    const QString bad = dir.path() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/VIDEO_TS")));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a DVD information file");
    }

    TForm2 &fresh = Create();
    DialogAnswer = bad;
    fresh.OpenFile->Execute();
    EXPECT_FALSE(fresh.DvdPlayer->IsOpen());
    EXPECT_NE(fresh.DvdPlayer->PlayerState(), psPlay);
    EXPECT_TRUE(fresh.DiskIdentity().isEmpty());

    TForm2 &form = OpenSample();
    ASSERT_FALSE(form.DiskIdentity().isEmpty());
    Messages.clear();
    DialogAnswer = bad;
    form.OpenFile->Execute();
    EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("the disc's tables are damaged (VIDEO_TS.IFO)")})
        << "the player's refusal names its cause";
    Messages.clear();
    form.OpenVolume(dir.path() + QStringLiteral("/missing.iso"));
    EXPECT_EQ(Messages, std::vector<QString>{dir.path() + QStringLiteral("/missing.iso does not exist")});
    EXPECT_TRUE(form.DiskIdentity().isEmpty());
    form.SaveBookmark->Execute();
    EXPECT_EQ(Beeps, 1);
    EXPECT_TRUE(BookmarkFiles().isEmpty());
}

TEST_F(NavidiscPlaybackTest, ADiscWhoseNavigationDiesIsClosedAsDamagedAndTheNextDiscPlays)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(PlayTitleOneFromTheMenu(form));
    const std::vector<pid_t> processes = dvdfixtures::NavigationProcesses();
    ASSERT_EQ(processes.size(), 1u);
    Messages.clear();
    ::kill(processes[0], SIGSEGV); // as libdvdnav ends it on a damaged table
    const QString expected = SampleIfo() + QStringLiteral(" could not be played: the disc is damaged");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::find(Messages.begin(), Messages.end(), expected) != Messages.end(); },
                                kWaitMs));
    EXPECT_FALSE(form.DvdPlayer->IsOpen());
    EXPECT_TRUE(form.DiskIdentity().isEmpty());

    Messages.clear();
    DialogAnswer = SampleIfo();
    form.OpenFile->Execute();
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(PlayTitleOneFromTheMenu(form));
}

// A bookmark restored from the title menu lands in a title without buttons: the menu's
// buttons go with the jump, so Enter pressed at once sends nothing (a button command on
// the stale menu would stop libdvdnav on an assertion) and the title plays on.
TEST_F(NavidiscPlaybackTest, ButtonsFollowTheScreenAcrossARestoreFromAMenu)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    QTest::keyClick(WindowOf(form), Qt::Key_Return);
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1));
    form.SaveBookmark->Execute();
    ASSERT_TRUE(QFile::exists(form.BookmarkFileName()));
    QTest::keyClick(WindowOf(form), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    form.RestoreBookmark->Execute();
    QTest::keyClick(WindowOf(form), Qt::Key_Return);
    ULONG buttons = 1, current = 1;
    ASSERT_EQ(form.DvdPlayer->DvdInfo2()->GetCurrentButton(&buttons, &current), S_OK);
    EXPECT_EQ(buttons, 0u);
    EXPECT_EQ(current, 0u);
    EXPECT_FALSE(form.DvdPlayer->MenuAction(macEnter));
    EXPECT_TRUE(WaitForTitle(*form.DvdPlayer, 1));
    QTest::qWait(1000);
    EXPECT_EQ(DomainOf(*form.DvdPlayer), DVD_DOMAIN_Title);
    EXPECT_EQ(LocationOf(*form.DvdPlayer).TitleNum, 1u);
    EXPECT_FALSE(form.DvdPlayer->MenuAction(macEnter));
    EXPECT_EQ(Beeps, 0);
}

// Zeroes the payload of every video packet of a VOB file, leaving its packs, its headers and
// its navigation packets as they were: the disc navigates, but no picture decodes.
void ZeroVideo(const QString &vob)
{
    QFile file(vob);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    auto *b = reinterpret_cast<unsigned char *>(data.data());
    for (qsizetype sector = 0; sector + 2048 <= data.size(); sector += 2048) {
        unsigned char *p = b + sector;
        if (p[0] || p[1] || p[2] != 1 || p[3] != 0xBA)
            continue;
        std::size_t pos = 14 + (p[13] & 7);
        while (pos + 9 <= 2048 && p[pos] == 0 && p[pos + 1] == 0 && p[pos + 2] == 1) {
            const std::size_t end = std::min<std::size_t>(2048, pos + 6 + ((std::size_t(p[pos + 4]) << 8) | p[pos + 5]));
            if (p[pos + 3] == 0xE0)
                std::fill(p + std::min(end, pos + 9 + p[pos + 8]), p + end, 0);
            pos = end;
        }
    }
    file.seek(0);
    file.write(data);
}

// A disc whose pictures cannot be decoded is stopped with a word, instead of a black
// picture with Play pressed.
TEST_F(NavidiscPlaybackTest, ADiscWhoseVideoCannotBeDecodedSaysSo)
{
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/DVD");
    std::error_code copied;
    std::filesystem::copy(QFile::encodeName(dvdfixtures::Path("DVD")).toStdString(), QFile::encodeName(copy).toStdString(),
                          std::filesystem::copy_options::recursive, copied);
    ASSERT_FALSE(copied) << copied.message();
    for (const QString &vob : QDir(copy + QStringLiteral("/VIDEO_TS")).entryList({QStringLiteral("*.VOB")}))
        ZeroVideo(copy + QStringLiteral("/VIDEO_TS/") + vob);
    TForm2 &form = Create();
    ShowActive(form);
    Messages.clear();
    DialogAnswer = copy + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    form.OpenFile->Execute();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    const QString expected = DialogAnswer + QStringLiteral(" shows no picture: its video cannot be decoded");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::find(Messages.begin(), Messages.end(), expected) != Messages.end(); },
                                15000));
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psPause);
    EXPECT_TRUE(form.PlayerControls->Buttons()[btStop]->Down());
}

TEST_F(NavidiscPlaybackTest, RestoringABookmarkNeverSavedChangesNothing)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(PlayTitleOneFromTheMenu(form));
    form.RestoreBookmark->Execute();
    EXPECT_TRUE(BookmarkFiles().isEmpty());
    EXPECT_EQ(Beeps, 0);
    EXPECT_TRUE(WaitForTitle(*form.DvdPlayer, 1));
}

// A disc that goes away while it plays: its folder deleted (the open files keep the
// playing VOB readable, but the files the disc's next jump needs are gone) or its image cut
// short (reads fail, as on a disc taken out of its drive). The form stops, clears the
// picture, shows the transport bar stopped and says why, once; the place is kept, so a
// bookmark can still be saved; commands on the disc do nothing, and the form closes it and
// opens the next, whose picture shows again.
TEST_F(NavidiscPlaybackTest, DiscRemovedWhilePlayingStopsAndTheFormOpensTheNext)
{
    struct TCase {
        const char *Volume;   // as the fixture script names it
        const char *Opened;   // what the dialog answers, below the copy
        bool (*Remove)(const QString &copy);
    };
    const TCase cases[] = {
        {"DVD", "/VIDEO_TS/VIDEO_TS.IFO", [](const QString &copy) { return QDir(copy).removeRecursively(); }},
        {"dvd.iso", "", [](const QString &copy) { return QFile::resize(copy, 0); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Volume);
        QTemporaryDir dir;
        const QString copy = dir.path() + QLatin1Char('/') + QLatin1String(c.Volume);
        std::error_code copied;
        std::filesystem::copy(QFile::encodeName(dvdfixtures::Path(c.Volume)).toStdString(), QFile::encodeName(copy).toStdString(),
                              std::filesystem::copy_options::recursive, copied);
        ASSERT_FALSE(copied) << copied.message();
        TForm2 &form = Create();
        ShowActive(form);
        DialogAnswer = copy + QLatin1String(c.Opened);
        form.OpenFile->Execute();
        ASSERT_TRUE(PlayTitleOneFromTheMenu(form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return BrightPixels(form) > 0; }, kWaitMs));
        Messages.clear();

        ASSERT_TRUE(c.Remove(copy));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages.empty() && DomainOf(*form.DvdPlayer) == DVD_DOMAIN_Stop; }, kWaitMs));
        QTest::qWait(300); // a read error after the ejection says nothing more
        EXPECT_EQ(Messages, std::vector<QString>{QStringLiteral("The disc was removed or can no longer be read")});
        EXPECT_EQ(form.DvdPlayer->PlayerState(), psPause);
        EXPECT_TRUE(form.PlayerControls->Buttons()[btStop]->Down());
        EXPECT_FALSE(form.PlayerControls->Buttons()[btPlay]->Down());
        EXPECT_EQ(BrightPixels(form), 0);
        form.SaveBookmark->Execute();
        EXPECT_EQ(BookmarkFiles().size(), 1);
        EXPECT_EQ(Beeps, 0);
        form.NextChapter->Execute();
        form.RootMenu->Execute();
        QTest::qWait(500);
        EXPECT_EQ(DomainOf(*form.DvdPlayer), DVD_DOMAIN_Stop);
        form.CloseFile->Execute();
        EXPECT_FALSE(form.DvdPlayer->IsOpen());

        DialogAnswer = SampleIfo();
        form.OpenFile->Execute();
        EXPECT_TRUE(form.DvdPlayer->IsOpen());
        EXPECT_TRUE(PlayTitleOneFromTheMenu(form));
        EXPECT_TRUE(QTest::qWaitFor([&] { return BrightPixels(form) > 0; }, kWaitMs));
        for (const QString &name : BookmarkFiles())
            QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }
}

namespace {

// The player's window as shown: the video window's picture over the player's background.
QImage Shot(TForm2 &form)
{
    return form.DvdPlayer->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of the shot that is not the black of the bars around the picture.
QRect PictureIn(const QImage &shot)
{
    QRect found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 8 || qBlue(shot.pixel(x, y)) > 24)
                found |= QRect(x, y, 1, 1);
    return found;
}

// The mean column of the bright pixels (a highlighted button's outline); -1 without any.
double BrightColumn(const QImage &shot)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 150)
                sum += x, ++count;
    return count ? sum / count : -1;
}

// The highlight stays on every picture the menu shows, not only on some of them: true
// when each of a second's shots has its bright outline where `where` wants it.
template <class F>
bool HighlightHolds(TForm2 &form, F where)
{
    if (!QTest::qWaitFor([&] { return where(BrightColumn(Shot(form))); }, kWaitMs))
        return false;
    for (int shot = 0; shot < 10; ++shot) {
        QTest::qWait(100);
        if (!where(BrightColumn(Shot(form))))
            return false;
    }
    return true;
}

} // namespace

// The disc is authored 16:9: its 720 x 576 pictures fill the player's width, with bars
// of one height above and below, instead of standing pillarboxed at their stored 5:4.
TEST_F(NavidiscPlaybackTest, WidescreenPicturesAreLetterboxedAtTheirAuthoredShape)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    QRect picture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (picture = PictureIn(Shot(form))).width() > 0; }, kWaitMs));
    const QSize window = form.DvdPlayer->Handle()->size();
    EXPECT_GE(picture.width(), window.width() - 2) << picture.width() << " x " << picture.height();
    EXPECT_NEAR(double(picture.width()) / picture.height(), 16.0 / 9.0, 0.03) << picture.width() << " x " << picture.height();
    // Centred: bars of one height above and below.
    EXPECT_NEAR(picture.top(), window.height() - 1 - picture.bottom(), 2) << picture.top() << " " << picture.bottom();
}

// The menu's buttons are drawn by the highlight over the navy still: the selected one
// shows in the player's window and moves with the arrow keys.
TEST_F(NavidiscPlaybackTest, TheSelectedMenuButtonShowsInThePlayersWindow)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return DomainOf(*form.DvdPlayer) == DVD_DOMAIN_VideoManagerMenu; }, kWaitMs));
    const double middle = form.DvdPlayer->Handle()->width() / 2.0;
    const auto left = [&](double column) { return column >= 0 && column < middle; };
    const auto right = [&](double column) { return column > middle; };
    EXPECT_TRUE(HighlightHolds(form, left)) << BrightColumn(Shot(form));
    QTest::keyClick(WindowOf(form), Qt::Key_Right);
    EXPECT_TRUE(HighlightHolds(form, right)) << BrightColumn(Shot(form));
    QTest::keyClick(WindowOf(form), Qt::Key_Left);
    EXPECT_TRUE(HighlightHolds(form, left)) << BrightColumn(Shot(form));
}

// What a desktop or a user hands navidisc on its command line: every name of a DVD volume
// opens and plays it; anything else is refused in one message box.
TEST_F(NavidiscPlaybackTest, VolumesNamedOnTheCommandLineOpenAndOthersAreRefused)
{
    ASSERT_FALSE(dvdfixtures::Folder().isEmpty()) << "the DVD fixture script failed";
    const QString disc = dvdfixtures::Path("DVD");
    // A disc folder whose name a URI must percent-encode.
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("Holiday Disc #1 100%"));
    ASSERT_TRUE(QFile::link(disc, odd));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a disc");
    text.close();

    const struct {
        QString Name;
        bool Opens;
    } cases[] = {
        {disc, true},                                         // a mount point: the folder holding VIDEO_TS
        {disc + QStringLiteral("/VIDEO_TS"), true},           // the VIDEO_TS folder
        {disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), true},
        {dvdfixtures::Path("dvd.iso"), true},                 // an ISO image
        {QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded), true},
        {QUrl::fromLocalFile(odd + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")).toString(QUrl::FullyEncoded), true},
        {dir.filePath(QStringLiteral("missing")), false},
        {text.fileName(), false},
        {QStringLiteral("https://example.org/disc.iso"), false},
        {QStringLiteral("file:///nonexistent/VIDEO_TS"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TForm2 &form = Create();
        Messages.clear();
        EXPECT_EQ(form.OpenVolume(c.Name), c.Opens);
        EXPECT_EQ(form.DvdPlayer->IsOpen(), c.Opens);
        EXPECT_EQ(Messages.size(), c.Opens ? 0u : 1u);
    }
}
