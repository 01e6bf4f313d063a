// The web browser control against a loopback HTTP server: loading, titles and addresses,
// drawing what the page shows, one document-complete per navigation whatever the frames,
// replaced and stopped navigations, and addresses that cannot be reached.
#include "EventLoopWait.h"
#include "LoopbackHttpServer.h"
#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"
#include "vcl/WebBrowser.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Red on the left half, blue on the right, of a 320 x 240 control.
const QByteArray kColoursPage =
    "<html><head><title>Colours</title></head><body style='margin:0'>"
    "<div style='position:absolute;left:0;top:0;width:160px;height:240px;background:#ff0000'></div>"
    "<div style='position:absolute;left:160px;top:0;width:160px;height:240px;background:#0000ff'></div>"
    "</body></html>";
const QByteArray kGreenPage = "<html><head><title>Green</title></head><body style='background:#00ff00'></body></html>";
const QByteArray kFramesPage =
    "<html><head><title>Frames</title></head><body>"
    "<iframe src='/green'></iframe><iframe src='/colours'></iframe><iframe src='/missing'></iframe>"
    "</body></html>";

class WebBrowserTest : public ::testing::Test {
protected:
    WebBrowserTest() : form(nullptr)
    {
        server.AddPage("/colours", kColoursPage);
        server.AddPage("/green", kGreenPage);
        server.AddPage("/frames", kFramesPage);
        server.AddSilentPath("/silent");
        form.SetBounds(0, 0, 400, 300);
        browser = new TWebBrowser(&form);
        browser->SetParent(&form);
        browser->SetBounds(0, 0, 320, 240);
        browser->OnDocumentComplete = [this](TObject *, const QString &url) { completed.append(url); };
        browser->OnNavigateError = [this](TObject *, const QString &, int code) { errors.append(code); };
        form.Show();
    }

    bool WaitForDocuments(int count) { return WaitFor([&] { return completed.size() >= count; }, 20000); }

    LoopbackHttpServer server;
    TForm form;
    TWebBrowser *browser = nullptr;
    QStringList completed;
    QList<int> errors;
};

} // namespace

TEST_F(WebBrowserTest, LoadsAPageReportsItsTitleAndAddressAndDrawsWhatItShows)
{
    TBitmap before;
    EXPECT_FALSE(browser->DrawToBitmap(before)); // no document yet
    EXPECT_FALSE(browser->Busy());
    browser->Navigate(server.Url("/colours"));
    EXPECT_TRUE(browser->Busy());
    ASSERT_TRUE(WaitForDocuments(1));
    EXPECT_EQ(completed, QStringList{server.Url("/colours")});
    EXPECT_FALSE(browser->Busy());
    EXPECT_TRUE(browser->HasDocument());
    EXPECT_EQ(browser->LocationURL(), server.Url("/colours"));
    EXPECT_EQ(browser->LocationName(), "Colours");
    EXPECT_TRUE(errors.isEmpty());

    TBitmap shown;
    ASSERT_TRUE(browser->DrawToBitmap(shown));
    EXPECT_EQ(shown.Width(), 320);
    EXPECT_EQ(shown.Height(), 240);
    EXPECT_EQ(shown.Image().pixel(40, 120), qRgb(255, 0, 0));
    EXPECT_EQ(shown.Image().pixel(280, 120), qRgb(0, 0, 255));

    // Drawn into bounds of another size, the page is scaled to them; what lies outside
    // the target is cut off.
    TBitmap half;
    half.SetSize(200, 60);
    ASSERT_TRUE(browser->Draw(half.Canvas(), TRect(0, 0, 160, 120)));
    EXPECT_EQ(half.Image().pixel(20, 30), qRgb(255, 0, 0));
    EXPECT_EQ(half.Image().pixel(140, 30), qRgb(0, 0, 255));
    EXPECT_EQ(half.Image().pixel(190, 30), qRgb(255, 255, 255));

    // The next page replaces the picture before its document-complete arrives.
    browser->OnDocumentComplete = [&](TObject *, const QString &url) {
        completed.append(url);
        ASSERT_TRUE(browser->DrawToBitmap(shown));
    };
    browser->Navigate(server.Url("/green"));
    ASSERT_TRUE(WaitForDocuments(2));
    EXPECT_EQ(browser->LocationName(), "Green");
    EXPECT_EQ(shown.Image().pixel(40, 120), qRgb(0, 255, 0));
    EXPECT_EQ(shown.Image().pixel(280, 120), qRgb(0, 255, 0));
}

TEST_F(WebBrowserTest, APageWithFramesCompletesOnceForItsMainFrame)
{
    browser->Navigate(server.Url("/frames"));
    ASSERT_TRUE(WaitForDocuments(1));
    RunEventsFor(1500); // room for any late notification of the frames
    EXPECT_EQ(completed, QStringList{server.Url("/frames")});
    EXPECT_EQ(browser->LocationName(), "Frames");
    EXPECT_TRUE(server.Requests().contains("/colours"));
}

TEST_F(WebBrowserTest, ANavigationReplacedByANewerOneRaisesNothing)
{
    browser->Navigate(server.Url("/silent"));
    ASSERT_TRUE(WaitFor([&] { return server.Requests().contains("/silent"); }, 10000));
    browser->Navigate(server.Url("/green"));
    ASSERT_TRUE(WaitForDocuments(1));
    RunEventsFor(500);
    EXPECT_EQ(completed, QStringList{server.Url("/green")});
    EXPECT_EQ(browser->LocationName(), "Green");

    // Replaced again while the page settles: only the last one completes.
    browser->Navigate(server.Url("/colours"));
    browser->Navigate(server.Url("/green"));
    ASSERT_TRUE(WaitForDocuments(2));
    RunEventsFor(500);
    EXPECT_EQ(completed, QStringList({server.Url("/green"), server.Url("/green")}));
}

TEST_F(WebBrowserTest, StopEndsANavigationWithoutADocument)
{
    browser->Navigate(server.Url("/silent"));
    ASSERT_TRUE(WaitFor([&] { return server.Requests().contains("/silent"); }, 10000));
    EXPECT_TRUE(browser->Busy());
    browser->Stop();
    EXPECT_FALSE(browser->Busy());
    RunEventsFor(1000);
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_FALSE(browser->HasDocument());
}

TEST_F(WebBrowserTest, AnUnreachableAddressReportsTheErrorAndCompletesWithTheErrorPage)
{
    const QString refused = LoopbackHttpServer::RefusingUrl();
    browser->Navigate(refused);
    ASSERT_TRUE(WaitForDocuments(1));
    EXPECT_EQ(completed, QStringList{refused});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_LT(errors.first(), 0);
    EXPECT_FALSE(browser->Busy());
}

TEST_F(WebBrowserTest, TextThatIsNoAddressIsRefused)
{
    for (const char *text : {"", "   ", "http://"}) {
        EXPECT_THROW(browser->Navigate(text), Exception) << text;
        EXPECT_FALSE(browser->Busy());
    }
}
