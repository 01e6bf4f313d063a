// navidisc used as a person uses a DVD player, with real keys and mouse clicks on the
// generated disc: the timeline while playing, paused and in a menu, the transport bar's
// state, capture, the audio and subtitle choices (the disc's three languages carry 440,
// 660 and 880 Hz; its subpictures are a white box at the left for English), the title and
// chapter menus, the status bar, hover and double-click on the picture, Open Folder with the
// recent discs, and the offer to resume at a disc's bookmark.
#include "NavidiscFixture.h"

#include "DvdFixtures.h"

#include "base/Mutex.h"
#include "filters/render/SoundSink.h"
#include "vcl/FolderDialog.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace vcl;
using namespace navidisctest;

namespace {

constexpr int kWaitMs = 10000;

double SecondsOf(TVxDvdPlayer &player)
{
    const DVD_HMSF_TIMECODE t = LocationOf(player).TimeCode;
    return t.bHours * 3600.0 + t.bMinutes * 60.0 + t.bSeconds + t.bFrames / 25.0;
}

ULONG CurrentButton(TVxDvdPlayer &player)
{
    ULONG buttons = 0, current = 0;
    player.DvdInfo2()->GetCurrentButton(&buttons, &current);
    return current;
}

// A mouse move over the picture without a button, as the window system delivers it to
// the widget under the pointer.
void MoveMouse(QWidget *over, QPoint at)
{
    QWidget *target = over->childAt(at) ? over->childAt(at) : over;
    const QPoint local = target->mapFrom(over, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &move);
}

QImage Shot(TForm2 &form)
{
    return form.DvdPlayer->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The point of the player's window that shows the picture's point (x, y) of 720 x 576,
// the 16:9 picture letterboxed across the player's width.
QPoint OnScreen(TForm2 &form, int x, int y)
{
    const int w = form.DvdPlayer->Width(), h = form.DvdPlayer->Height();
    const double shown = w * 9.0 / 16.0;
    return QPoint(int(x * w / 720.0), int((h - shown) / 2 + y * shown / 576.0));
}

// The share of white pixels in the picture's rectangle (x, y, w, h) of 720 x 576.
double WhiteIn(TForm2 &form, int x, int y, int w, int h)
{
    const QImage shot = Shot(form);
    const QRect area(OnScreen(form, x, y), OnScreen(form, x + w, y + h));
    int white = 0, all = 0;
    for (int py = area.top() + 2; py < area.bottom() - 2; ++py)
        for (int px = area.left() + 2; px < area.right() - 2; ++px, ++all)
            white += qRed(shot.pixel(px, py)) > 200 && qGreen(shot.pixel(px, py)) > 200 && qBlue(shot.pixel(px, py)) > 200;
    return all ? double(white) / all : 0;
}

// A sound device that keeps the last tenth of a second of the left channel, to tell the
// tone that plays.
// Written by the audio renderer's thread, read by the test's.
class TToneCapture {
public:
    void SetFormat(int rate, int channels) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FRate = rate;
        FChannels = channels;
    }
    void Add(const std::int16_t *samples, std::size_t bytes) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        const std::size_t keep = std::size_t(FRate / 10);
        for (std::size_t i = 0; i < bytes / 2; i += std::size_t(FChannels))
            FLeft.push_back(samples[i]);
        if (FLeft.size() > keep)
            FLeft.erase(FLeft.begin(), FLeft.end() - std::ptrdiff_t(keep));
    }
    double Frequency() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        int crossings = 0;
        for (std::size_t i = 1; i < FLeft.size(); ++i)
            crossings += (FLeft[i - 1] < 0) != (FLeft[i] < 0);
        return FLeft.empty() ? 0 : crossings / 2.0 * FRate / double(FLeft.size());
    }

private:
    TMutex FLock;
    std::vector<std::int16_t> FLeft GUARDED_BY(FLock);
    int FRate GUARDED_BY(FLock) = 48000;
    int FChannels GUARDED_BY(FLock) = 2;
};

class TToneSink final : public TSoundSink {
public:
    explicit TToneSink(std::shared_ptr<TToneCapture> capture) : FCapture(std::move(capture)) {}
    void Write(const std::int16_t *samples, std::size_t bytes) override { FCapture->Add(samples, bytes); }
    void Flush() override {}
    std::int64_t Latency() override { return 0; }
    bool IsDevice() const override { return true; }

private:
    std::shared_ptr<TToneCapture> FCapture;
};

class NavidiscPlayerTest : public NavidiscTest {
protected:
    TForm2 &OpenSample()
    {
        EXPECT_FALSE(dvdfixtures::Folder().isEmpty()) << "the DVD fixture script failed";
        TForm2 &form = Create();
        ShowActive(form);
        Messages.clear();
        DialogAnswer = dvdfixtures::Path("DVD") + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
        QTest::keyClick(WindowOf(form), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
        return form;
    }
    // From the title menu, with the keys: the first button plays title 1, the second title 2.
    bool PlayFromMenu(TForm2 &form, ULONG title)
    {
        if (title == 2)
            QTest::keyClick(WindowOf(form), Qt::Key_Right);
        QTest::keyClick(WindowOf(form), Qt::Key_Return);
        return WaitForTitle(*form.DvdPlayer, title);
    }
    void ClickTimelineAt(TForm2 &form, double fraction)
    {
        QWidget *line = form.PlayerTimeline->Handle();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(int(line->width() * fraction), 4));
    }
    TSpeedButton *Button(TForm2 &form, TPLBtnType button) { return form.PlayerControls->Buttons()[button]; }
};

} // namespace

TEST_F(NavidiscPlayerTest, TimelineSeeksPlayOnOrStayPausedAndDoNothingInMenus)
{
    TForm2 &form = OpenSample();
    TVxDvdPlayer &player = *form.DvdPlayer;
    ClickTimelineAt(form, 0.5);
    QTest::qWait(300);
    EXPECT_EQ(DomainOf(player), DVD_DOMAIN_VideoManagerMenu) << "a menu has no time";
    EXPECT_EQ(form.PlayerTimeline->Position(), 0.0);

    ASSERT_TRUE(PlayFromMenu(form, 2)); // 30 s
    ClickTimelineAt(form, 0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SecondsOf(player) >= 14; }, kWaitMs));
    const double landed = SecondsOf(player);
    EXPECT_LT(landed, 17);
    EXPECT_EQ(player.PlayerState(), psPlay);
    EXPECT_TRUE(Button(form, btPlay)->Down());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SecondsOf(player) >= landed + 1; }, kWaitMs)) << "it plays on";

    QTest::keyClick(WindowOf(form), Qt::Key_A, Qt::ControlModifier); // Pause
    ClickTimelineAt(form, 0.25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SecondsOf(player) < 9; }, kWaitMs));
    const double paused = SecondsOf(player);
    QTest::qWait(800);
    EXPECT_NEAR(SecondsOf(player), paused, 0.1) << "a paused title stays paused";
    EXPECT_EQ(player.PlayerState(), psPause);

    // Dragging the cursor: it follows the mouse.
    QWidget *cursor = form.PlayerTimeline->CursorImage()->Handle();
    const QPoint grip(cursor->width() / 2, cursor->height() / 2);
    QTest::mousePress(cursor, Qt::LeftButton, {}, grip);
    const int before = cursor->x();
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(60, 0)), cursor->mapToGlobal(QPointF(grip + QPoint(60, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(cursor, &move);
    EXPECT_EQ(cursor->x(), before + 60);
    QTest::mouseRelease(cursor, Qt::LeftButton, {}, grip);

    // Pressing on the strip and moving with the button held drags the cursor along, and the
    // release seeks where it was let go (a paused title stays paused).
    QWidget *line = form.PlayerTimeline->Handle();
    const int y = 4;
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(line->width() / 5, y));
    for (int step = 1; step <= 4; ++step) {
        const QPoint at(line->width() / 5 + step * line->width() / 10, y);
        QMouseEvent drag(QEvent::MouseMove, QPointF(at), line->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(line, &drag);
    }
    EXPECT_NEAR(cursor->x() + cursor->width() / 2, line->width() * 3 / 5, 2) << "the cursor follows the mouse";
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(line->width() * 3 / 5, y));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SecondsOf(player) > 16 && SecondsOf(player) < 20; }, kWaitMs))
        << "the release seeks to 60 % of 30 s, at " << SecondsOf(player);
    EXPECT_EQ(player.PlayerState(), psPause);
}

TEST_F(NavidiscPlayerTest, TransportBarFollowsGoToStartAndCloseAndKeepsMarksDarkForDiscs)
{
    TForm2 &form = OpenSample();
    EXPECT_FALSE(Button(form, btMarkIn)->Enabled());
    EXPECT_FALSE(Button(form, btMarkOut)->Enabled());
    EXPECT_FALSE(Button(form, btPlaySel)->Enabled());
    EXPECT_TRUE(Button(form, btCapture)->Enabled());

    ASSERT_TRUE(PlayFromMenu(form, 2)); // its title set has no root menu
    QTest::mouseClick(Button(form, btGoToStart)->Handle(), Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(DomainOf(*form.DvdPlayer), DVD_DOMAIN_Title);
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psPlay);
    EXPECT_TRUE(Button(form, btPlay)->Down());

    QTest::keyClick(WindowOf(form), Qt::Key_C, Qt::ControlModifier); // Close
    EXPECT_EQ(form.DvdPlayer->PlayerState(), psClosed);
    EXPECT_FALSE(Button(form, btPlay)->Down());
    EXPECT_FALSE(Button(form, btPlay)->Enabled());
    EXPECT_EQ(Shot(form).pixel(form.DvdPlayer->Width() / 2, form.DvdPlayer->Height() / 2), qRgb(0, 0, 0))
        << "no picture of the closed disc";
}

TEST_F(NavidiscPlayerTest, CaptureWritesThePictureOnTheScreenOrSaysWhyNot)
{
    TForm2 &form = OpenSample();
    ASSERT_TRUE(PlayFromMenu(form, 1));
    QTest::keyClick(WindowOf(form), Qt::Key_A, Qt::ControlModifier); // a still picture to compare
    QTest::qWait(500);
    QTemporaryDir dir;
    Messages.clear();
    for (const char *name : {"shot.png", "shot.bmp"}) {
        DialogAnswer = dir.filePath(QLatin1String(name));
        QTest::mouseClick(Button(form, btCapture)->Handle(), Qt::LeftButton);
        const QImage saved(DialogAnswer);
        ASSERT_FALSE(saved.isNull()) << name;
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Shot(form)) << name;
    }
    EXPECT_TRUE(Messages.empty());
    DialogAnswer = dir.filePath(QStringLiteral("missing/folder/shot.png"));
    QTest::mouseClick(Button(form, btCapture)->Handle(), Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages.front().contains(DialogAnswer));
}

TEST_F(NavidiscPlayerTest, AudioAndSubtitleChoicesChangeWhatIsHeardAndSeen)
{
    auto tones = std::make_shared<TToneCapture>();
    SetSoundSinkFactory([tones](int rate, int channels) {
        tones->SetFormat(rate, channels);
        return std::make_unique<TToneSink>(tones);
    });
    struct TRestore {
        ~TRestore() { SetSoundSinkFactory({}); }
    } restore;
    TForm2 &form = OpenSample();
    ASSERT_TRUE(PlayFromMenu(form, 2));
    const auto hears = [&](double hz) { return QTest::qWaitFor([&] { return std::abs(tones->Frequency() - hz) < 30; }, kWaitMs); };
    EXPECT_TRUE(hears(440));

    // The Audio submenu names the languages, the current one checked.
    TMenuItem *audio = form.MainDiscMenus.Audio;
    audio->Click(); // opening the submenu fills it
    ASSERT_EQ(audio->Count(), 3);
    EXPECT_EQ(audio->Items(0)->Caption(), "English");
    EXPECT_EQ(audio->Items(1)->Caption(), "German");
    EXPECT_EQ(audio->Items(2)->Caption(), "French");
    EXPECT_TRUE(audio->Items(0)->Checked());
    audio->Items(1)->Click();
    EXPECT_TRUE(hears(660));
    QTest::keyClick(WindowOf(form), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // on to French
    EXPECT_TRUE(hears(880)) << tones->Frequency();
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio->Count() == 3 && audio->Items(2)->Checked(); }, kWaitMs));

    // Subtitles: off at first; English shows the white box at the left, off removes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SecondsOf(*form.DvdPlayer) > 1.5; }, kWaitMs));
    TMenuItem *subtitles = form.MainDiscMenus.Subtitles;
    subtitles->Click();
    ASSERT_EQ(subtitles->Count(), 3);
    EXPECT_EQ(subtitles->Items(0)->Caption(), "Subtitles off");
    EXPECT_TRUE(subtitles->Items(0)->Checked());
    EXPECT_LT(WhiteIn(form, 100, 400, 200, 80), 0.2);
    subtitles->Items(1)->Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return WhiteIn(form, 100, 400, 200, 80) > 0.8; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return subtitles->Count() == 3 && subtitles->Items(1)->Checked(); }, kWaitMs));
    subtitles->Items(0)->Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return WhiteIn(form, 100, 400, 200, 80) < 0.2; }, kWaitMs));
}

TEST_F(NavidiscPlayerTest, TitleAndChapterMenusPlayWhatTheyNameAndTheStatusBarSaysWhere)
{
    TForm2 &form = OpenSample();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusBar1->SimpleText() == "Title menu"; }, kWaitMs));
    TMenuItem *titles = form.PopupDiscMenus.Titles;
    titles->Click(); // opening the submenu fills it
    ASSERT_EQ(titles->Count(), 2);
    EXPECT_EQ(titles->Items(0)->Caption(), "Title 1 (0:00:12)");
    EXPECT_EQ(titles->Items(1)->Caption(), "Title 2 (0:00:30)");
    EXPECT_EQ(form.PopupDiscMenus.Chapters->Count(), 0) << "no chapters in a menu";

    titles->Items(1)->Click();
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 2));
    TMenuItem *chapters = form.PopupDiscMenus.Chapters;
    chapters->Click(); // opening the submenu fills it
    ASSERT_EQ(chapters->Count(), 3);
    EXPECT_TRUE(chapters->Items(0)->Checked());
    chapters->Items(2)->Click();
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 2, 3));
    // The elapsed time is the title's as the navigator reports it, beside the title's length.
    const auto shown = [&] {
        const DVD_HMSF_TIMECODE t = LocationOf(*form.DvdPlayer).TimeCode;
        return QStringLiteral("Title 2, chapter 3   %1:%2:%3 / 0:00:30")
            .arg(t.bHours)
            .arg(t.bMinutes, 2, 10, QLatin1Char('0'))
            .arg(t.bSeconds, 2, 10, QLatin1Char('0'));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusBar1->SimpleText() == shown(); }, kWaitMs))
        << form.StatusBar1->SimpleText().toStdString() << " / " << shown().toStdString();

    form.miVolumeDown->Click();
    EXPECT_TRUE(form.StatusBar1->SimpleText().startsWith("Volume: "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusBar1->SimpleText().startsWith("Title 2"); }, kWaitMs));

    // Title 1's title set has a root menu: Ctrl+M shows it, and the bar names it.
    titles->Click();
    titles->Items(0)->Click();
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1));
    QTest::keyClick(WindowOf(form), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusBar1->SimpleText() == "Root menu"; }, kWaitMs))
        << form.StatusBar1->SimpleText().toStdString();
}

TEST_F(NavidiscPlayerTest, HoverSelectsAMenuButtonAndDoubleClickTogglesFullScreen)
{
    TForm2 &form = OpenSample();
    QWidget *picture = form.DvdPlayer->Handle();
    ASSERT_EQ(CurrentButton(*form.DvdPlayer), 1u);
    MoveMouse(picture, OnScreen(form, 500, 150)); // over the second button
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentButton(*form.DvdPlayer) == 2; }, kWaitMs));
    MoveMouse(picture, OnScreen(form, 200, 150));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentButton(*form.DvdPlayer) == 1; }, kWaitMs));

    QTest::mouseDClick(picture, Qt::LeftButton, {}, OnScreen(form, 360, 400));
    EXPECT_TRUE(form.DvdPlayer->FullScreenMode());
    EXPECT_TRUE(form.Fullscreen->Checked());
    QTest::keyClick(form.DvdPlayer->FullScreenControl()->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(form.DvdPlayer->FullScreenMode());
}

TEST_F(NavidiscPlayerTest, OpenFolderRemembersRecentDiscsAndReopeningOffersToResume)
{
    const QString folder = dvdfixtures::Path("DVD");
    const TSelectDirectoryHook previous = SetSelectDirectoryHook([&](const QString &, const QString &, QString &chosen) {
        chosen = folder;
        return true;
    });
    struct TRestore {
        TSelectDirectoryHook Folder;
        ~TRestore() { SetSelectDirectoryHook(Folder); }
    } restore{previous};
    ChoiceAnswer = 0; // Resume

    TForm2 &form = Create();
    ShowActive(form);
    Messages.clear();
    QTest::keyClick(WindowOf(form), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(form.DvdPlayer->IsOpen());
    EXPECT_TRUE(Choices.empty()) << "nothing to resume the first time";
    EXPECT_EQ(form.RecentDiscs(), QStringList{QFileInfo(folder).absoluteFilePath()});
    ASSERT_TRUE(WaitForMenu(*form.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    ASSERT_TRUE(PlayFromMenu(form, 1));
    form.NextChapter->Execute();
    ASSERT_TRUE(WaitForTitle(*form.DvdPlayer, 1, 2));
    form.SaveBookmark->Execute();

    // Reopened from the recent discs of a new run: Resume goes back to chapter 2.
    Destroy();
    TForm2 &again = Create();
    ShowActive(again);
    Messages.clear(); // the start-up message about the filters
    ASSERT_EQ(again.miRecent->Count(), 1);
    again.miRecent->Items(0)->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Choices.size() == 1; }, kWaitMs));
    EXPECT_EQ(Choices.front(), "Resume this disc at its bookmark?");
    EXPECT_TRUE(WaitForTitle(*again.DvdPlayer, 1, 2));

    // Start over plays the disc from its beginning.
    ChoiceAnswer = 1;
    again.OpenVolume(folder);
    EXPECT_TRUE(WaitForMenu(*again.DvdPlayer, DVD_DOMAIN_VideoManagerMenu));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Choices.size() == 2; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(DomainOf(*again.DvdPlayer), DVD_DOMAIN_VideoManagerMenu);
    for (const QString &message : Messages)
        ADD_FAILURE() << "message: " << message.toStdString();
}
