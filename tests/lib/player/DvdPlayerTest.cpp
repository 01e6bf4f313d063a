// The DVD player on the generated volumes, through the real navigator, decoders and
// renderers: opening (and what refuses to open), a second volume without rendering again,
// fast play, menus and their buttons, stream languages, relative seeks, and bookmarks.
#include "player/VxDvdPlayerLib.h"

#include "DvdFixtures.h"
#include "FileLimit.h"

#include "com/ClassRegistry.h"
#include "com/FilterRegistry.h"
#include "dshow/GraphUtil.h"
#include "filters/dvd/DvdAudioDecoder.h"
#include "filters/dvd/DvdVideoDecoder.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

using dvdfixtures::Path;

bool PumpUntil(const std::function<bool()> &done, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

class DvdPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dvdfixtures::Folder().isEmpty()) << "the DVD volumes could not be made";
        vcl::SetMessageBoxHook([this](const vcl::TMessageBox &box) { messages << box.Text; });
        form->SetBounds(0, 0, 640, 400);
        form->Show();
        player = new TVxDvdPlayer(form.get());
        player->OnStateChange = [this](vcl::TObject *, TPlayerState s) { states.push_back(s); };
        player->OnDVDDomainTitle = [this](vcl::TObject *) { inTitle = true; };
        player->OnDVDTitleChange = [this](vcl::TObject *, int t) { title = t; };
        player->OnDVDChapterStart = [this](vcl::TObject *, int c) { chapter = c; };
        player->OnDVDButtonChange = [this](vcl::TObject *, int total, int) { buttons = total; };
        player->OnDVDPlaybackRateChange = [this](vcl::TObject *, float r) { rates.push_back(r); };
    }
    void TearDown() override
    {
        vcl::SetMessageBoxHook(nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    }

    bool Open(const char *volume)
    {
        QString text;
        const bool opened = player->PlayDVD(Path(volume), text);
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        return opened;
    }
    ComPtr<IDvdControl2> Control() const
    {
        ComPtr<IDvdControl2> control;
        player->DvdInfo2()->QueryInterface(IID_PPV_ARGS(&control));
        return control;
    }
    // Plays the title from its start, as a user choosing it from the menu would.
    bool PlayTitle(ULONG number)
    {
        title = 0;
        const HRESULT hr = dvdfixtures::WaitCommand(
            [&](IDvdCmd **c) { return Control()->PlayTitle(number, DVD_CMD_FLAG_Flush, c); });
        return hr == S_OK && PumpUntil([&] { return title == static_cast<int>(number); });
    }
    DVD_PLAYBACK_LOCATION2 Location() const
    {
        DVD_PLAYBACK_LOCATION2 where{};
        player->DvdInfo2()->GetCurrentLocation(&where);
        return where;
    }
    static double Seconds(const DVD_PLAYBACK_LOCATION2 &l)
    {
        return l.TimeCode.bHours * 3600.0 + l.TimeCode.bMinutes * 60.0 + l.TimeCode.bSeconds;
    }
    int FiltersInGraph() const
    {
        ComPtr<IEnumFilters> filters;
        player->Graph()->EnumFilters(&filters);
        ComPtr<IBaseFilter> f;
        int n = 0;
        while (filters->Next(1, &f, nullptr) == S_OK) ++n;
        return n;
    }

    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
    TVxDvdPlayer *player = nullptr;
    std::vector<TPlayerState> states;
    std::vector<float> rates;
    QStringList messages;
    bool inTitle = false;
    int title = 0, chapter = 0, buttons = -1;
};

TEST_F(DvdPlayerTest, OpensAVolumeOnceRenderedAndASecondWithoutRenderingAgain)
{
    ASSERT_TRUE(Open("DVD"));
    EXPECT_EQ(states, std::vector<TPlayerState>({psRendering, psStop, psPause}));
    EXPECT_TRUE(player->IsOpen());
    EXPECT_TRUE(player->RendererConnected());
    const int filters = FiltersInGraph();
    EXPECT_GE(filters, 5) << "navigator, decoders and renderers";

    states.clear();
    ASSERT_TRUE(Open("NOMENU"));
    EXPECT_EQ(states, std::vector<TPlayerState>({psRendering, psPause})) << "no second rendering";
    EXPECT_EQ(FiltersInGraph(), filters);
    player->CloseDvd();
    EXPECT_EQ(player->PlayerState(), psClosed);
    EXPECT_FALSE(player->IsOpen());
}

TEST_F(DvdPlayerTest, WhatIsNoDvdIsRefusedWithTheErrorState)
{
    QTemporaryDir empty;
    QString text;
    EXPECT_FALSE(player->PlayDVD(empty.path(), text));
    EXPECT_EQ(player->PlayerState(), psError);
    EXPECT_FALSE(player->IsOpen());
    // No optical drive holds a disc here: the navigator's own search finds nothing.
    EXPECT_FALSE(player->PlayDVD(QString(), text));
    EXPECT_EQ(player->PlayerState(), psError);
    // A refused volume leaves the next one free to render.
    ASSERT_TRUE(Open("DVD"));
    EXPECT_EQ(player->PlayerState(), psPause);
}

TEST_F(DvdPlayerTest, FastPlayRatesAndStates)
{
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PlayTitle(2));
    player->FastPlay(1);
    EXPECT_EQ(player->PlayerState(), psFF);
    EXPECT_TRUE(PumpUntil([&] { return !rates.empty() && rates.back() == 6.0f; }));
    player->FastPlay(-4);
    EXPECT_EQ(player->PlayerState(), psFR);
    EXPECT_TRUE(PumpUntil([&] { return rates.back() == -24.0f || rates.back() == 24.0f; }));
    player->Play();
    EXPECT_EQ(player->PlayerState(), psPlay);
    EXPECT_TRUE(PumpUntil([&] { return rates.back() == 1.0f; }));
}

TEST_F(DvdPlayerTest, MenuButtonsFollowTheArrowsAndEnter)
{
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return buttons == 2; })) << "the title menu with its two buttons";
    EXPECT_TRUE(player->MenuAction(macRight));
    ULONG available = 0, current = 0;
    player->DvdInfo2()->GetCurrentButton(&available, &current);
    EXPECT_EQ(current, 2u);
    EXPECT_TRUE(player->MenuAction(macEnter));
    EXPECT_TRUE(PumpUntil([&] { return title == 2; })) << "the second button plays title 2";
    EXPECT_FALSE(player->MenuAction(macEnter)) << "a title has no buttons";
    EXPECT_FALSE(player->MenuAction(macNone));

    player->TitleMenu();
    EXPECT_EQ(player->PlayerState(), psTitleMenu);
}

TEST_F(DvdPlayerTest, MenusTheDiscLacksAreReported)
{
    int missing = 0;
    player->OnMenuNotExist = [&](vcl::TObject *) { ++missing; };
    ASSERT_TRUE(Open("NOMENU"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return inTitle; }));
    player->ChapterMenu();
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(player->PlayerState(), psPlay);
}

TEST_F(DvdPlayerTest, StreamLanguagesArriveByName)
{
    QStringList audio, subpictures;
    player->OnDVDAudioStreamChange = [&](vcl::TObject *, int, int, const QString &l) { audio << l; };
    player->OnDVDSubpictureStreamChange = [&](vcl::TObject *, int, int, const QString &l) { subpictures << l; };
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PlayTitle(2));
    ASSERT_EQ(dvdfixtures::WaitCommand([&](IDvdCmd **c) { return Control()->SelectAudioStream(1, DVD_CMD_FLAG_None, c); }), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return audio.contains(QStringLiteral("German")); })) << audio.join(",").toStdString();
    ASSERT_EQ(dvdfixtures::WaitCommand([&](IDvdCmd **c) { return Control()->SelectSubpictureStream(1, DVD_CMD_FLAG_None, c); }), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return subpictures.contains(QStringLiteral("German")); }))
        << subpictures.join(",").toStdString();
}

TEST_F(DvdPlayerTest, SeekRelativeGoesToTheFractionOfTheTitle)
{
    QList<double> positions;
    player->SetOnPositionUpdate([&](vcl::TObject *, double p) { positions << p; });
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PlayTitle(2));
    EXPECT_TRUE(player->TimelineValid());
    states.clear();
    player->SeekRelative(0.5);
    EXPECT_EQ(states, std::vector<TPlayerState>({psSeeking, psPlay}));
    // The location reports what is shown, which follows the command shortly.
    const auto near = [&](double seconds) {
        return PumpUntil([&] { return std::abs(Seconds(Location()) - seconds) < 1.5; }, 5000);
    };
    EXPECT_TRUE(near(15.0)) << Seconds(Location());
    positions.clear();
    EXPECT_TRUE(PumpUntil([&] { return !positions.isEmpty(); }));
    EXPECT_NEAR(positions.last(), 0.5, 0.1);
    player->SeekRelativeAbs(0.25, {});
    EXPECT_TRUE(near(7.5)) << "the timeline seeks within the title by time, at " << Seconds(Location());
    player->SeekRelative(-3.0);
    EXPECT_TRUE(near(0.0)) << "before the start is the start, at " << Seconds(Location());
    EXPECT_EQ(Location().TitleNum, 2u);
    // A fraction that is no number, or infinite, does nothing at all.
    states.clear();
    const double before = Seconds(Location());
    for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        player->SeekRelative(odd);
    EXPECT_TRUE(states.empty());
    EXPECT_LT(std::abs(Seconds(Location()) - before), 1.5);
}

// Stretching chosen before the first disc places the video window as soon as it is
// connected, not only at the next resize.
TEST_F(DvdPlayerTest, StretchingSetBeforeTheFirstDiscAppliesWhenTheWindowConnects)
{
    player->SetParent(form.get());
    player->SetBounds(0, 0, 512, 288);
    player->SetAspectAdjust(aaHShrinkVStretch);
    ASSERT_TRUE(Open("DVD"));
    ComPtr<IVideoWindow> window;
    ASSERT_TRUE(player->VideoRenderer() && SUCCEEDED(player->VideoRenderer()->QueryInterface(IID_PPV_ARGS(&window))));
    LONG l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(window->GetWindowPosition(&l, &t, &w, &h), S_OK);
    EXPECT_EQ(vcl::Bounds(l, t, w, h), vcl::Bounds(32, -24, 448, 336));
}

// The registered DVD decoders, taken out for a test and put back when it ends.
class TDecodersAway {
public:
    TDecodersAway()
    {
        com::TFilterQuery all;
        for (const com::TFilterRegistration &f : com::MatchingFilters(all))
            if (f.Clsid == CLSID_DvdVideoDecoder || f.Clsid == CLSID_DvdAudioDecoder) FSaved.push_back(f);
        for (const com::TFilterRegistration &f : FSaved) com::UnregisterFilter(f.Clsid);
    }
    ~TDecodersAway()
    {
        for (const com::TFilterRegistration &f : FSaved)
            com::RegisterFilter(f, f.Clsid == CLSID_DvdVideoDecoder ? com::ClassFactoryOf<dvd::TDvdVideoDecoder>()
                                                                     : com::ClassFactoryOf<dvd::TDvdAudioDecoder>());
    }
    std::size_t Count() const { return FSaved.size(); }

private:
    std::vector<com::TFilterRegistration> FSaved;
};

TEST_F(DvdPlayerTest, AVolumeThatCannotBeRenderedFailsAndTheNextTryRendersAgain)
{
    {
        TDecodersAway away;
        ASSERT_EQ(away.Count(), 2u);
        QString text;
        EXPECT_FALSE(player->PlayDVD(Path("DVD"), text)) << "no decoder takes the navigator's streams";
        EXPECT_EQ(player->PlayerState(), psError);
        EXPECT_FALSE(player->IsOpen());
        EXPECT_FALSE(text.isEmpty());
    }
    states.clear();
    ASSERT_TRUE(Open("DVD"));
    EXPECT_EQ(states, std::vector<TPlayerState>({psRendering, psStop, psPause})) << "rendered at the second try";
}

TEST_F(DvdPlayerTest, ClosingAgainWhileClosingReturnsAtOnce)
{
    int stops = 0;
    player->OnDVDPlaybackStopped = [&](vcl::TObject *) {
        ++stops;
        player->Clear();
    };
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return buttons == 2; }));
    player->CloseDvd();
    EXPECT_EQ(player->PlayerState(), psClosed);
    PumpUntil([&] { return stops > 0; }, 2000);
    EXPECT_EQ(player->PlayerState(), psClosed);
}

TEST_F(DvdPlayerTest, PostProcessingPutsThePostFilterBeforeTheAudioRenderer)
{
    player->SetAudioPostProcess(true);
    ASSERT_TRUE(Open("DVD"));
    IAudioPreFilter *post = player->AudioPostInterface();
    ASSERT_NE(post, nullptr);
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(player->Graph()->FindFilterByName(u"my audio renderer", &renderer), S_OK);
    const ComPtr<IBaseFilter> feeding = FilterOf(PeerOf(PinsOf(renderer.Get(), PINDIR_INPUT).front().Get()).Get());
    ComPtr<IAudioPreFilter> feedingPost;
    EXPECT_TRUE(feeding && SUCCEEDED(feeding.As(&feedingPost))) << "the post filter feeds the renderer";
    player->SetVolumeAbs(2400);
    int left = 0, right = 0;
    post->GetGain(&left, &right);
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(right, 65535);
}

class DvdBookmarkTest : public DvdPlayerTest {
protected:
    QTemporaryDir dir;
    QString File(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(DvdBookmarkTest, ABookmarkOpensElsewhereAndRestoresTitleChapterAndTime)
{
    ASSERT_TRUE(Open("DVD"));
    player->Play();
    ASSERT_TRUE(PlayTitle(2));
    ASSERT_EQ(dvdfixtures::WaitCommand([&](IDvdCmd **c) {
                  DVD_HMSF_TIMECODE at{0, 0, 22, 0};
                  return Control()->PlayAtTime(&at, DVD_CMD_FLAG_Flush, c);
              }),
              S_OK);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(Seconds(Location()) - 22.0) < 1.5; }));
    const QString file = File("mark.bmk");
    player->SaveBookmark(file);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + ".new"));

    QProcess reader;
    // The system's Python, which the olefile package is installed for.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                            : QStringLiteral("python3");
    reader.start(python,
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                 "print(o.listdir(), len(o.openstream('BookMark').read()))"),
                  file});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString listing = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(listing.startsWith(QStringLiteral("[['BookMark']]"))) << listing.toStdString();

    ASSERT_TRUE(PlayTitle(1));
    EXPECT_TRUE(player->RestoreBookmark(file));
    PumpUntil([&] { return std::abs(Seconds(Location()) - 22.0) < 1.5; }, 5000);
    const DVD_PLAYBACK_LOCATION2 back = Location();
    EXPECT_EQ(back.TitleNum, 2u);
    EXPECT_EQ(back.ChapterNum, 3u);
    EXPECT_NEAR(Seconds(back), 22.0, 1.5);
}

TEST_F(DvdBookmarkTest, BadBookmarksAreRefusedAndAFailedSaveKeepsTheOldOne)
{
    ASSERT_TRUE(Open("NOMENU"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return inTitle; }));
    const QString other = File("other.bmk");
    player->SaveBookmark(other);
    ASSERT_TRUE(QFile::exists(other));

    ASSERT_TRUE(Open("DVD"));
    EXPECT_FALSE(player->RestoreBookmark(other)) << "a state of another disc";
    EXPECT_FALSE(player->RestoreBookmark(File("missing.bmk")));
    Write(File("empty.bmk"), {});
    EXPECT_FALSE(player->RestoreBookmark(File("empty.bmk")));
    Write(File("text.bmk"), QByteArray("not a compound file\n").repeated(100));
    EXPECT_FALSE(player->RestoreBookmark(File("text.bmk")));
    QFile whole(other);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    Write(File("truncated.bmk"), whole.readAll().left(700));
    EXPECT_FALSE(player->RestoreBookmark(File("truncated.bmk")));

    // A save that cannot be written (the disk full, as a file-size limit makes it look)
    // leaves the old bookmark as it was.
    QFile old(other);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray kept = old.readAll();
    old.close();
    {
        const TFileSizeLimit full(200);
        player->SaveBookmark(other);
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), kept);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*other*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("other.bmk")});
}

TEST_F(DvdBookmarkTest, ALinkWhereTheBookmarkGoesIsReplacedAndPipesOrHugeFilesAreRefused)
{
    ASSERT_TRUE(Open("NOMENU"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return inTitle; }));
    const QString elsewhere = File("elsewhere");
    Write(elsewhere, "not a bookmark");
    for (const char *name : {"link.bmk", "link.bmk.new"})
        ASSERT_TRUE(QFile::link(elsewhere, File(name)));
    player->SaveBookmark(File("link.bmk"));
    EXPECT_FALSE(QFileInfo(File("link.bmk")).isSymLink());
    EXPECT_TRUE(player->RestoreBookmark(File("link.bmk")));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "not a bookmark");

    // Refused unread, with the reason: a pipe would block the GUI thread, a huge file
    // would cost its size in memory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(File("pipe.bmk")).constData(), 0600), 0);
    QFile huge(File("huge.bmk"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30)); // sparse
    huge.close();
    const std::pair<const char *, const char *> refused[] = {{"pipe.bmk", "Not a regular file"},
                                                             {"huge.bmk", "Larger than 16 MiB"}};
    for (const auto &[name, reason] : refused) {
        try {
            player->RestoreBookmark(File(name));
            ADD_FAILURE() << name << " was not refused";
        } catch (const vcl::Exception &e) {
            EXPECT_TRUE(e.Message().endsWith(QLatin1String(reason))) << qPrintable(e.Message());
        }
    }
}

TEST_F(DvdBookmarkTest, AnEmptyNameMeansTheFileBesideTheProgram)
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bookmark.bmk"));
    QFile::remove(beside);
    EXPECT_FALSE(player->RestoreBookmark(QString()));
    ASSERT_TRUE(Open("NOMENU"));
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return inTitle; }));
    EXPECT_FALSE(player->RestoreBookmark(QString())) << "no bookmark yet";
    player->SaveBookmark(QString());
    EXPECT_TRUE(QFile::exists(beside));
    EXPECT_TRUE(player->RestoreBookmark(QString()));
    QFile::remove(beside);
}

} // namespace
