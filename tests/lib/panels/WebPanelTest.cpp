// The web site panel against a loopback HTTP server: clicks that ask for an address and
// capture the page into the item, Ctrl-clicks that replace a filled item, plain clicks
// that browse, the sites file in both directions, refused addresses, a server that never
// answers, an unreachable one, frames, and a second click while a capture is under way.
#include "EventLoopWait.h"
#include "LoopbackHttpServer.h"
#include "panels/VxWebPanels.h"

#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace vcl;

namespace {

QByteArray Page(const QByteArray &title, const QByteArray &colour, const QByteArray &body = {})
{
    return "<html><head><meta charset='utf-8'><title>" + title + "</title></head><body style='margin:0;background:" +
           colour + "'>" + body + "</body></html>";
}

// A colour within JPEG tolerance of the expected one.
bool Near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

struct WebPanelFixture : ::testing::Test {
    QTemporaryDir dir;
    LoopbackHttpServer server;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TVxWebPanel *panel = nullptr;
    QStringList answers; // what the input query answers, in turn; none left cancels
    QStringList queries;
    QStringList messages;
    QStringList browsed;
    TInputQueryHook previousQuery;
    TMessageBoxHook previousBox;

    void SetUp() override
    {
        server.AddPage("/red", Page("Red Site", "#ff0000"));
        server.AddPage("/green", Page("Green Site", "#00ff00"));
        server.AddPage("/long", Page(QString(300, QChar(u'\u00e9')).toUtf8() + " and more", "#0000ff"));
        server.AddPage("/frames", Page("Framed", "#ffff00",
                                       "<iframe src='/green' style='position:absolute;left:600px;top:500px'></iframe>"
                                       "<iframe src='/red' style='position:absolute;left:600px;top:700px'></iframe>"));
        server.AddSilentPath("/silent");
        previousQuery = SetInputQueryHook([this](const QString &caption, const QString &prompt, QString &value) {
            queries << caption + "|" + prompt + "|" + value;
            if (answers.isEmpty())
                return false;
            value = answers.takeFirst();
            return true;
        });
        previousBox = SetMessageBoxHook([this](const TMessageBox &box) { messages << box.Text; });

        form->SetBounds(0, 0, 1200, 1000);
        {
            TLoadingScope scope(form.get());
            panel = new TVxWebPanel(form.get());
            panel->SetBounds(10, 0, 714, 680);
        }
        panel->SetImageFilePath(dir.path() + "/");
        panel->OnBrowse = [this](TObject *, const QString &url) { browsed << url; };
        form->Show();
    }
    void TearDown() override
    {
        form.reset();
        SetInputQueryHook(previousQuery);
        SetMessageBoxHook(previousBox);
    }

    const TSite *Site(int i) const { return panel->Item(i); }
    void Click(int i, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const TSite *site = Site(i);
        QWidget *target = site->Image->Visible() ? site->Image->Handle() : site->Shape->Handle();
        QTest::mouseClick(target, Qt::LeftButton, modifiers, QPoint(20, 20));
    }
    bool CaptureDone() { return WaitFor([this] { return panel->WebDialog() && !panel->WebDialog()->Visible(); }, 30000); }
    QImage Picture(int number) const { return QImage(dir.filePath(QString::number(number) + ".jpg")); }
    QByteArray SitesFile() const
    {
        QFile file(dir.filePath("sites.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(WebPanelFixture, ClickingAnEmptyItemCapturesThePageIntoIt)
{
    EXPECT_EQ(Site(3)->Caption->Caption(), "Click above to add a Web page");
    answers << server.Url("/red");
    Click(3);
    ASSERT_EQ(queries, QStringList{"Web Site Address|Please enter the Web Site address|http://www."});
    TVxWebDialog *dialog = panel->WebDialog();
    ASSERT_NE(dialog, nullptr);
    // The "Please Wait" dialog sits centred over the item, in the panel's parent.
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->Parent(), form.get());
    EXPECT_EQ(dialog->Caption(), "Please Wait");
    EXPECT_FALSE(dialog->Enabled());
    EXPECT_EQ(dialog->Left(), Site(3)->Shape->Left() + (Site(3)->Shape->Width() - 196) / 2);
    EXPECT_EQ(dialog->Top(), Site(3)->Shape->Top() + (Site(3)->Shape->Height() - 178) / 2);
    EXPECT_EQ(dialog->WebBrowser()->BoundsRect(), Bounds(-880, -942, 1024, 900));
    EXPECT_EQ(dialog->ItemIndex(), 3);

    ASSERT_TRUE(CaptureDone());
    const QImage picture = Picture(4);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1000, 800));
    EXPECT_TRUE(Near(picture.pixel(500, 400), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(picture.pixel(999, 799), qRgb(255, 0, 0)));
    EXPECT_EQ(Site(3)->PicNum, 4);
    EXPECT_EQ(Site(3)->SiteName, "Red Site");
    EXPECT_EQ(Site(3)->URLSite, server.Url("/red"));
    EXPECT_EQ(Site(3)->Caption->Caption(), "Red Site");
    EXPECT_TRUE(Site(3)->Image->Visible());
    EXPECT_TRUE(Near(Site(3)->Image->Picture()->Graphic()->ToImage().pixel(10, 10), qRgb(255, 0, 0)));
    EXPECT_TRUE(browsed.isEmpty());

    // A plain click on the filled item browses to it; Ctrl-click asks again and replaces it.
    Click(3);
    EXPECT_EQ(browsed, QStringList{server.Url("/red")});
    EXPECT_EQ(queries.size(), 1);
    answers << server.Url("/green");
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(queries.size(), 2);
    ASSERT_TRUE(CaptureDone());
    EXPECT_EQ(Site(3)->SiteName, "Green Site");
    EXPECT_EQ(Site(3)->PicNum, 4);
    EXPECT_TRUE(Near(Picture(4).pixel(500, 400), qRgb(0, 255, 0)));
    EXPECT_EQ(browsed.size(), 1);
}

TEST_F(WebPanelFixture, ClickSelectedAsksForAnAddressOnlyWhenTold)
{
    panel->SelectItem(0, true);
    answers << server.Url("/red");
    EXPECT_TRUE(panel->ClickSelected(false)); // empty: asks anyway
    ASSERT_TRUE(CaptureDone());
    EXPECT_EQ(Site(0)->PicNum, 1);
    EXPECT_TRUE(panel->ClickSelected(false)); // filled: browses
    EXPECT_EQ(browsed.size(), 1);
    EXPECT_TRUE(panel->ClickSelected(true)); // told to ask: asks, and is cancelled
    EXPECT_EQ(queries.size(), 2);
    EXPECT_TRUE(panel->ClickSelected(false)); // asking ended with the call
    EXPECT_EQ(browsed.size(), 2);
    panel->SelectItem(0, false);
    EXPECT_FALSE(panel->ClickSelected(true));

    // The owner may answer instead of the input query.
    panel->OnGetSiteAddress = [this](TObject *, QString &address, bool &ok) {
        address = server.Url("/green");
        ok = true;
    };
    panel->SelectItem(1, true);
    EXPECT_TRUE(panel->ClickSelected(false));
    ASSERT_TRUE(CaptureDone());
    EXPECT_EQ(Site(1)->SiteName, "Green Site");
    EXPECT_EQ(queries.size(), 2);
}

TEST_F(WebPanelFixture, OnlyWebAddressesAreLoaded)
{
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "http://"}) {
        answers << address;
        Click(0);
        EXPECT_EQ(panel->WebDialog(), nullptr) << address; // nothing navigated
    }
    EXPECT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages.first().contains("file:///etc/passwd"));
    EXPECT_TRUE(messages.first().contains("only http and https"));
    EXPECT_EQ(Site(0)->PicNum, 0);
    EXPECT_TRUE(server.Requests().isEmpty());

    // Cancelled or empty answers do nothing at all.
    Click(0);
    answers << "";
    Click(0);
    EXPECT_EQ(panel->WebDialog(), nullptr);
    EXPECT_EQ(messages.size(), 4);
}

TEST_F(WebPanelFixture, ACaptureThatNeverCompletesOrFailsLeavesTheItemAsItWas)
{
    panel->SetCaptureTimeout(1500);
    answers << server.Url("/silent");
    Click(2);
    ASSERT_TRUE(WaitFor([this] { return server.Requests().contains("/silent"); }, 10000));
    EXPECT_TRUE(panel->WebDialog()->Visible());
    ASSERT_TRUE(CaptureDone());
    EXPECT_EQ(Site(2)->PicNum, 0);
    EXPECT_EQ(Site(2)->Caption->Caption(), "Click above to add a Web page");
    EXPECT_FALSE(QFile::exists(dir.filePath("3.jpg")));

    answers << LoopbackHttpServer::RefusingUrl();
    Click(2);
    ASSERT_TRUE(CaptureDone());
    EXPECT_EQ(Site(2)->PicNum, 0);
    EXPECT_TRUE(Site(2)->SiteName.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("3.jpg")));
}

TEST_F(WebPanelFixture, FramesAndASecondClickCaptureTheLatestMainPageOnly)
{
    // A second click before the first capture completes takes the dialog over.
    answers << server.Url("/silent") << server.Url("/frames");
    Click(0);
    ASSERT_TRUE(WaitFor([this] { return server.Requests().contains("/silent"); }, 10000));
    Click(1);
    ASSERT_TRUE(CaptureDone());
    RunEventsFor(500);
    EXPECT_EQ(Site(0)->PicNum, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("1.jpg")));
    EXPECT_EQ(Site(1)->PicNum, 2);
    EXPECT_EQ(Site(1)->SiteName, "Framed");
    EXPECT_EQ(Site(1)->URLSite, server.Url("/frames"));
    // The main page's yellow, with its frames where they sit.
    EXPECT_TRUE(Near(Picture(2).pixel(100, 100), qRgb(255, 255, 0)));
    EXPECT_TRUE(Near(Picture(2).pixel(620, 520), qRgb(0, 255, 0)));
    EXPECT_TRUE(server.Requests().contains("/red"));
}

// Names are cut at 255 characters before they go to the single-byte code page, so a
// character outside the BMP counts once, as its one '?' in the file does.
TEST(SiteNameTest, NamesAreCutAt255CharactersBeforeTheConversion)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    struct TCase {
        QString Name;
        QByteArray Stored;
    };
    const TCase cases[] = {
        {emoji.repeated(200), QByteArray(200, '?')},
        {emoji.repeated(300), QByteArray(255, '?')},
        {QString(300, QLatin1Char('a')), QByteArray(255, 'a')},
        {QString(254, QLatin1Char('a')) + emoji + QLatin1Char('b'), QByteArray(254, 'a') + '?'},
        {emoji.left(1) + QLatin1Char('a'), QByteArrayLiteral("?a")}, // a lone half is one character
        {QString(), QByteArray()},
    };
    for (const TCase &c : cases) {
        TShortString255 stored;
        stored.Assign(c.Name);
        EXPECT_EQ(QByteArray(stored.Chars, stored.Length), c.Stored) << c.Name.size();
    }
}

TEST_F(WebPanelFixture, TheSitesFileHoldsEveryItemInFixedRecords)
{
    EXPECT_FALSE(panel->LoadFromFile()); // no file yet
    answers << server.Url("/long") << server.Url("/red");
    Click(0);
    ASSERT_TRUE(CaptureDone());
    Click(5);
    ASSERT_TRUE(CaptureDone());
    ASSERT_TRUE(panel->WriteToFile());
    const QByteArray file = SitesFile();
    ASSERT_EQ(file.size(), 6192);
    // Item 0: a title of more than 255 characters, cut, in the single-byte code page.
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 255);
    EXPECT_EQ(file.mid(1, 255), QByteArray(255, '\xe9'));
    const QByteArray url = server.Url("/long").toLatin1();
    EXPECT_EQ(static_cast<unsigned char>(file[256]), url.size());
    EXPECT_EQ(file.mid(257, url.size()), url);
    EXPECT_EQ(file.mid(512, 4), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(file.mid(5 * 516 + 512, 4), QByteArray("\x06\0\0\0", 4));
    EXPECT_EQ(file.mid(3 * 516, 516), QByteArray(516, '\0')); // an empty item

    // A new panel reads it all back, pictures included.
    std::unique_ptr<TForm> other = std::make_unique<TForm>(nullptr);
    TVxWebPanel *reader = nullptr;
    {
        TLoadingScope scope(other.get());
        reader = new TVxWebPanel(other.get());
    }
    reader->SetImageFilePath(dir.path() + "/");
    ASSERT_TRUE(reader->LoadFromFile());
    EXPECT_EQ(reader->Item(0)->SiteName, QString(255, QChar(u'\u00e9')));
    EXPECT_EQ(reader->Item(0)->PicNum, 1);
    EXPECT_EQ(reader->Item(5)->SiteName, "Red Site");
    EXPECT_EQ(reader->Item(5)->Caption->Caption(), "Red Site");
    EXPECT_EQ(reader->Item(5)->URLSite, server.Url("/red"));
    EXPECT_TRUE(reader->Item(5)->Image->Visible());
    EXPECT_EQ(reader->Item(5)->Image->Picture()->Graphic()->Width(), 1000);
    EXPECT_EQ(reader->Item(3)->Caption->Caption(), "Click above to add a Web page");
    EXPECT_EQ(reader->Item(3)->PicNum, 0);
}

TEST_F(WebPanelFixture, LongerAndShorterFilesLoadWhatFits)
{
    auto record = [](const QByteArray &name, qint32 picNum) {
        QByteArray r(516, '\0');
        r[0] = static_cast<char>(name.size());
        r.replace(1, name.size(), name);
        qToLittleEndian<qint32>(picNum, r.data() + 512);
        return r;
    };
    auto writeSites = [this](const QByteArray &bytes) {
        QFile file(dir.filePath("sites.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Fourteen records for twelve items: the last two are not read.
    QByteArray fourteen;
    for (int n = 0; n < 14; ++n)
        fourteen += record("Site " + QByteArray::number(n), n == 13 ? 7 : 0);
    writeSites(fourteen);
    ASSERT_TRUE(panel->LoadFromFile());
    EXPECT_EQ(panel->Item(11)->SiteName, "Site 11");
    EXPECT_EQ(panel->Item(11)->Caption->Caption(), "Site 11");

    // Two whole records and half of a third: the rest stay as they were.
    writeSites(record("First", 0) + record("", 3) + record("Cut", 0).left(300));
    ASSERT_TRUE(panel->LoadFromFile());
    EXPECT_EQ(panel->Item(0)->SiteName, "First");
    EXPECT_EQ(panel->Item(1)->Caption->Caption(), "Click above to add a Web page");
    EXPECT_EQ(panel->Item(1)->PicNum, 3); // its picture file is missing: ignored
    const TGraphic *none = panel->Item(1)->Image->Picture()->Graphic();
    EXPECT_TRUE(!none || none->Empty());
    EXPECT_EQ(panel->Item(2)->SiteName, "Site 2");
    EXPECT_EQ(panel->Item(11)->SiteName, "Site 11");
}

TEST_F(WebPanelFixture, ASitesFileThatIsAPipeOrHugeIsRefusedUnread)
{
    const QString sites = dir.filePath("sites.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(sites).constData(), 0600), 0);
    auto refusal = [this] {
        try {
            panel->LoadFromFile();
        } catch (const vcl::Exception &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(sites));
    QFile::remove(sites);
    QFile huge(sites);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30));
    huge.close();
    EXPECT_EQ(refusal(), QStringLiteral("Cannot open file \"%1\". Larger than 16 MiB").arg(sites));
}

TEST_F(WebPanelFixture, AFailedWriteKeepsTheOldSitesFile)
{
    ASSERT_TRUE(panel->WriteToFile());
    const QByteArray before = SitesFile();
    ASSERT_EQ(before.size(), 6192);
    panel->SetCount(3);
    panel->SetImageFilePath(dir.filePath("missing-folder") + "/");
    EXPECT_FALSE(panel->WriteToFile());
    panel->SetImageFilePath(dir.path() + "/");
    EXPECT_EQ(SitesFile(), before);
    ASSERT_TRUE(panel->WriteToFile());
    EXPECT_EQ(SitesFile().size(), 3 * 516);
}
