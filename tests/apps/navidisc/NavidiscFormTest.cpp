// The DVD player's form without a disc: its design, its commands and their shortcuts, the
// start-up settings and the filter menus, the fast-play steps, and bookmark commands before
// any disc was opened.
#include "NavidiscFixture.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vcl;
using namespace navidisctest;

TEST_F(NavidiscTest, FormIsBuiltAsDesigned)
{
    TForm2 &form = Create();
    EXPECT_EQ(form.Caption(), "Form2");
    EXPECT_EQ(form.ClientWidth(), 533);
    EXPECT_EQ(form.ClientHeight(), 399);
    EXPECT_EQ(form.Constraints()->MinWidth(), 516);
    EXPECT_EQ(form.Constraints()->MinHeight(), 385);
    EXPECT_EQ(form.Menu(), form.MainMenu);
    EXPECT_EQ(form.DvdPlayer->BoundsRect(), Bounds(10, 2, 512, 307));
    EXPECT_TRUE(form.DvdPlayer->AddToRot());
    EXPECT_FALSE(form.DvdPlayer->PreventSreenSaver());
    EXPECT_EQ(form.DvdPlayer->PopupMenu(), form.ScreenPopupMenu);
    EXPECT_EQ(form.DvdPlayer->FullScreenControl()->PopupMenu(), form.ScreenPopupMenu);
    EXPECT_EQ(form.DvdPlayer->DvdAspectRatio(), rmLetterBox);
    EXPECT_EQ(form.PlayerTimeline->Left(), 10);
    EXPECT_EQ(form.PlayerTimeline->Top(), 311);
    EXPECT_EQ(form.PlayerControls->Left(), 10);
    EXPECT_EQ(form.PlayerControls->Top(), 347);
    EXPECT_EQ(form.DiskID->DvdIDLength(), dl24);
    EXPECT_EQ(form.IniFile->IniFilePath() + form.IniFile->IniFileName(), SettingsFile());
}

TEST_F(NavidiscTest, ActionsHaveTheirCaptionsCategoriesAndShortCuts)
{
    TForm2 &form = Create();
    struct Case {
        TAction *action;
        const char *caption, *category, *shortCut;
    };
    const Case cases[] = {
        {form.OpenFile, "Open", "File", "Ctrl+O"},
        {form.CloseFile, "Close", "File", "Ctrl+C"},
        {form.Exit, "Exit", "File", "Ctrl+E"},
        {form.Play, "Play", "Playback", "Ctrl+P"},
        {form.Pause, "Pause", "Playback", "Ctrl+A"},
        {form.Stop, "Stop", "Playback", "Ctrl+S"},
        {form.StepForward, "Step Forward", "Playback", "Ctrl+F"},
        {form.StepBack, "Step Back", "Playback", "Ctrl+B"},
        {form.NextChapter, "Next Chapter", "Playback", "Ctrl+Alt+N"},
        {form.PreviousChapter, "Previous Chapter", "Playback", "Ctrl+P"},
        {form.FastForward, "Fast Forward", "Playback", "Ctrl+F"},
        {form.FastRewind, "Fast Rewind", "Playback", "Ctrl+R"},
        {form.RootMenu, "Main Menu", "Playback", "Ctrl+M"},
        {form.TitleMenu, "Title Menu", "Playback", "Ctrl+T"},
        {form.ChapterMenu, "Chapter Menu", "Playback", ""},
        {form.ReturnFromSubMenu, "Return From Sub Menu", "Playback", ""},
        {form.Fullscreen, "Fullscreen", "Options", "Ctrl+F"},
        {form.Stretched, "Stretched", "Options", ""},
        {form.LetterBox, "Letterbox", "Options", ""},
        {form.Cropped, "Cropped", "Options", ""},
        {form.SaveBookmark, "Save Bookmark", "Options", ""},
        {form.RestoreBookmark, "Restore Bookmark", "Options", ""},
        {form.ArrowUp, "ArrowUp", "MenuActions", ""},
        {form.Enter, "Enter", "MenuActions", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.action->Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.action->Category(), QString::fromLatin1(c.category));
        EXPECT_EQ(ShortCutToText(c.action->ShortCut()), QString::fromLatin1(c.shortCut));
    }
    EXPECT_TRUE(form.LetterBox->Checked());
    EXPECT_EQ(form.LetterBox->Tag(), 1);
    EXPECT_EQ(form.Cropped->Tag(), 2);
    EXPECT_TRUE(form.Enter->HasShortCut(TextToShortCut(QStringLiteral("Enter"))));
    EXPECT_TRUE(form.ArrowLeft->HasShortCut(TextToShortCut(QStringLiteral("Left"))));
}

// Keys pressed in the window reach the action the menus and the list give them to: a
// shortcut two actions share goes to the one the menu shows first, and the menu items with
// shortcuts of their own reach the later actions.
TEST_F(NavidiscTest, SharedShortCutsGoToTheFirstCommand)
{
    TForm2 &form = Create();
    ShowActive(form);
    std::vector<TAction *> ran;
    form.ActionList->OnExecute = [&](TAction *Action, bool &Handled) {
        ran.push_back(Action);
        Handled = true; // record only: nothing plays
    };
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TAction *expected;
    };
    const Case cases[] = {
        {Qt::Key_P, Qt::ControlModifier, form.Play},
        {Qt::Key_F, Qt::ControlModifier, form.StepForward},
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, form.PreviousChapter},
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, form.FastForward},
        {Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, form.FastRewind},
        {Qt::Key_F1, Qt::NoModifier, form.Fullscreen},
        {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, form.NextChapter},
        {Qt::Key_Up, Qt::NoModifier, form.ArrowUp},
        {Qt::Key_Return, Qt::NoModifier, form.Enter},
    };
    for (const Case &c : cases) {
        ran.clear();
        QTest::keyClick(WindowOf(form), c.key, c.modifiers);
        ASSERT_EQ(ran.size(), 1u) << c.expected->Caption().toStdString();
        EXPECT_EQ(ran[0], c.expected) << ran[0]->Caption().toStdString();
    }
}

TEST_F(NavidiscTest, FirstStartShowsTheFilterMessageAndWritesNothing)
{
    ASSERT_FALSE(QFile::exists(SettingsFile()));
    TForm2 &form = Create();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], QStringLiteral("Set your filters identities in \n\rSettings|Video/Audio Filters"));
    EXPECT_TRUE(form.miVideoFilters->Items(0)->Checked());
    EXPECT_TRUE(form.miAudioFilters->Items(0)->Checked());
    EXPECT_EQ(form.miVideoFilters->Items(0)->Caption(), "Default");
    EXPECT_FALSE(form.AutoPlay());
    EXPECT_FALSE(form.miAutoPlay->Checked());
    Destroy();
    // The settings store writes its file out when freed; no value is in it.
    QFile file(SettingsFile());
    if (file.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(file.readAll().contains("StartUp"));
    }
}

TEST_F(NavidiscTest, FilterMenusListThePlatformsDecodersAndStoreTheChoice)
{
    TForm2 &form = Create();
    TStringList *video = form.DvdPlayer->VideoCodecs();
    TStringList *audio = form.DvdPlayer->AudioCodecs();
    ASSERT_GE(video->Count(), 1) << "the platform registers a DVD video decoder";
    ASSERT_GE(audio->Count(), 1) << "the platform registers a DVD audio decoder";
    ASSERT_EQ(form.miVideoFilters->Count(), 1 + video->Count());
    ASSERT_EQ(form.miAudioFilters->Count(), 1 + audio->Count());
    EXPECT_EQ(form.miVideoFilters->Items(1)->Caption(), video->Strings(0));

    // Opening the Options menu again reads the lists again but adds no items.
    form.OptionsMenuClick(form.miOptions);
    EXPECT_EQ(form.miVideoFilters->Count(), 1 + video->Count());

    form.miVideoFilters->Items(1)->Click();
    form.miAudioFilters->Items(audio->Count())->Click();
    EXPECT_TRUE(form.miVideoFilters->Items(1)->Checked());
    EXPECT_FALSE(form.miVideoFilters->Items(0)->Checked());
    EXPECT_EQ(form.IniFile->IntegerValue(QStringLiteral("StartUp"), QStringLiteral("VideoFilterIndex")), 1);
    form.miAutoPlay->Click();
    EXPECT_TRUE(form.AutoPlay());
    Destroy();

    // The next start applies the stored choice and shows no message.
    TForm2 &again = Create();
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(again.miVideoFilters->Items(1)->Checked());
    EXPECT_TRUE(again.miAudioFilters->Items(again.miAudioFilters->Count() - 1)->Checked());
    EXPECT_TRUE(again.AutoPlay());
    EXPECT_TRUE(again.miAutoPlay->Checked());
}

TEST_F(NavidiscTest, StoredIndexesBeyondTheDecodersFallBackToDefault)
{
    WriteSettings("[StartUp]\nVideoFilterIndex=99\nAudioFilterIndex=-2\nAutoPlay=1\n");
    TForm2 &form = Create();
    EXPECT_TRUE(form.miVideoFilters->Items(0)->Checked());
    EXPECT_TRUE(form.miAudioFilters->Items(0)->Checked());
    EXPECT_EQ(form.DvdPlayer->VideoDecoder(), GUID_NULL);
    EXPECT_EQ(form.IniFile->IntegerValue(QStringLiteral("StartUp"), QStringLiteral("VideoFilterIndex")), 0);
    EXPECT_EQ(form.IniFile->IntegerValue(QStringLiteral("StartUp"), QStringLiteral("AudioFilterIndex")), 0);
    EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(NavidiscTest, DamagedSettingsFileGivesTheDefaults)
{
    WriteSettings(QByteArray("\xff\xfe\x00[Start\x01Up\nVideoFilterIndex=abc\n\n=\n[", 35));
    TForm2 &form = Create();
    EXPECT_TRUE(form.miVideoFilters->Items(0)->Checked());
    EXPECT_TRUE(form.miAudioFilters->Items(0)->Checked());
    EXPECT_FALSE(form.AutoPlay());
}

TEST_F(NavidiscTest, ASettingsFileThatIsAPipeOrHugeIsRefusedWithAMessageAndKept)
{
    const QByteArray path = QFile::encodeName(SettingsFile());
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    Create(); // would wait for ever for a writer to the pipe
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(SettingsFile()));
    Destroy();
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    QFile::remove(SettingsFile());

    QFile huge(SettingsFile());
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30));
    huge.close();
    TForm2 &form = Create();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], QStringLiteral("Cannot open file \"%1\". Larger than 16 MiB").arg(SettingsFile()));
    EXPECT_FALSE(form.AutoPlay());
    Destroy();
    EXPECT_EQ(QFileInfo(SettingsFile()).size(), qint64(1) << 30) << "written over";
}

TEST_F(NavidiscTest, FastPlayStepsUpAndTurnsAtTheSlowestRate)
{
    TForm2 &form = Create();
    const struct {
        TAction *action;
        int speed;
    } steps[] = {{form.FastForward, 1}, {form.FastForward, 2}, {form.FastForward, 3}, {form.FastRewind, -1},
                 {form.FastRewind, -2}, {form.FastRewind, -3}, {form.FastRewind, -4}, {form.FastRewind, -4},
                 {form.FastForward, 1}, {form.FastForward, 2}, {form.FastForward, 3}, {form.FastForward, 4},
                 {form.FastForward, 4}};
    for (const auto &step : steps) {
        step.action->Execute();
        EXPECT_EQ(form.Speed(), step.speed);
    }
}

TEST_F(NavidiscTest, BookmarkCommandsWithoutADiscBeepAndWriteNothing)
{
    TForm2 &form = Create();
    EXPECT_TRUE(form.DiskIdentity().isEmpty());
    EXPECT_TRUE(form.BookmarkFileName().isEmpty());
    form.SaveBookmark->Execute();
    form.RestoreBookmark->Execute();
    EXPECT_EQ(Beeps, 2);
    EXPECT_TRUE(BookmarkFiles().isEmpty());
}

TEST_F(NavidiscTest, OpenDialogOffersTheInformationFilesAndImages)
{
    TForm2 &form = Create();
    EXPECT_EQ(form.OpenDialog->DefaultExt(), "ifo");
    const std::vector<TFileFilter> filters = ParseFileFilter(form.OpenDialog->Filter());
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], (TFileFilter{QStringLiteral("DVD information"), {QStringLiteral("VIDEO_TS.IFO")}}));
    EXPECT_EQ(filters[1].Patterns, QStringList{QStringLiteral("*.ifo")});
    EXPECT_EQ(filters[2].Patterns, QStringList{QStringLiteral("*.iso")});

    // A cancelled dialog, and a chosen file that does not exist, open nothing.
    DialogAnswer = QString();
    form.OpenFile->Execute();
    DialogAnswer = QStringLiteral("/nonexistent/VIDEO_TS/VIDEO_TS.IFO");
    form.OpenFile->Execute();
    EXPECT_FALSE(form.DvdPlayer->IsOpen());
    EXPECT_TRUE(Messages.size() <= 1u) << "only the start-up message";
}
