#include "WebBrowser.h"

#include "Application.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "SysUtils.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

namespace vcl {

namespace {

// What the page shows reaches the control a frame or two after the load ends; the
// control's picture is watched until it has settled. Every wait here has a bound.
constexpr int kSettleTickMs = 16;
constexpr int kStableTicks = 3;           // unchanged for this many ticks counts as settled
constexpr qint64 kUnchangedWaitMs = 1500; // a page that looks like the one before
constexpr qint64 kSettleLimitMs = 3000;   // a page that never stops moving

// Settings the engine reads once, when the first page is made.
void PrepareEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // The engine's sandbox cannot start for root; for every other user it stays on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Software rendering; and no holding back of a new page's first frames until it has
    // text or pictures, so a page of plain boxes shows as soon as it has loaded.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    if (!flags.contains("PaintHolding"))
        flags += " --disable-features=PaintHolding";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QWebEngineView *NewView()
{
    PrepareEngine();
    return new QWebEngineView;
}

} // namespace

TWebBrowser::TWebBrowser(TComponent *AOwner) : TWinControl(AOwner, NewView()), FSettleTimer(std::make_unique<QTimer>())
{
    SetBounds(0, 0, 300, 150);
    FSettleTimer->setInterval(kSettleTickMs);
    QObject::connect(FSettleTimer.get(), &QTimer::timeout, [this] { SettleTick(); });
    QObject::connect(View()->page(), &QWebEnginePage::loadingChanged, View(), [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            LoadStarted();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            LoadEnded(true, false, 0);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            LoadEnded(false, false, 0);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            LoadEnded(false, true, info.errorCode());
            break;
        }
    });
}

TWebBrowser::~TWebBrowser()
{
    FSettleTimer->stop();
}

QWebEngineView *TWebBrowser::View() const
{
    return static_cast<QWebEngineView *>(Handle());
}

void TWebBrowser::Navigate(const QString &URL)
{
    const QUrl url = QUrl::fromUserInput(URL.trimmed());
    const bool needsHost = url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"ftp";
    if (URL.trimmed().isEmpty() || !url.isValid() || (needsHost && url.host().isEmpty()))
        throw Exception(QStringLiteral("Invalid web address: \"%1\"").arg(URL));
    // A navigation under way, or settling, is replaced by this one.
    LoadStarted();
    if (Handle())
        View()->load(url);
}

QString TWebBrowser::LocationURL() const
{
    return Handle() ? View()->url().toString() : QString();
}

QString TWebBrowser::LocationName() const
{
    if (!Handle())
        return QString();
    const QString title = View()->title();
    return title.isEmpty() ? LocationURL() : title;
}

void TWebBrowser::Stop()
{
    FSettleTimer->stop();
    FBusy = false;
    if (Handle())
        View()->stop();
}

QImage TWebBrowser::Grab() const
{
    return Handle() ? View()->grab().toImage() : QImage();
}

bool TWebBrowser::Draw(TCanvas *canvas, const TRect &rect) const
{
    if (!FHasDocument || !canvas || !canvas->CanDraw())
        return false;
    TBitmap shown;
    shown.SetImage(Grab());
    if (shown.Empty())
        return false;
    canvas->StretchDraw(rect, &shown);
    return true;
}

bool TWebBrowser::DrawToBitmap(TBitmap &bitmap) const
{
    if (!FHasDocument || !Handle())
        return false;
    bitmap.SetImage(Grab().convertToFormat(QImage::Format_RGB32));
    return !bitmap.Empty();
}

void TWebBrowser::LoadStarted()
{
    if (!FBusy)
        FShownBefore = Grab();
    FSettleTimer->stop();
    FBusy = true;
    FFailed = false;
    FErrorCode = 0;
}

void TWebBrowser::LoadEnded(bool stopped, bool failed, int errorCode)
{
    FSettleTimer->stop();
    if (stopped) {
        FBusy = false;
        return;
    }
    FBusy = true;
    FFailed = failed;
    FErrorCode = errorCode;
    FLastGrab = QImage();
    FStableTicks = 0;
    FSettleTicks = 0;
    FSettleTimer->start();
}

void TWebBrowser::SettleTick()
{
    const qint64 waited = static_cast<qint64>(++FSettleTicks) * kSettleTickMs;
    QImage shown = Grab();
    FStableTicks = shown == FLastGrab ? FStableTicks + 1 : 0;
    FLastGrab = std::move(shown);
    const bool settled = FStableTicks >= kStableTicks && (FLastGrab != FShownBefore || waited >= kUnchangedWaitMs);
    if (settled || waited >= kSettleLimitMs)
        Complete();
}

void TWebBrowser::Complete()
{
    FSettleTimer->stop();
    FBusy = false;
    FHasDocument = true;
    FShownBefore = QImage();
    FLastGrab = QImage();
    const QString url = LocationURL();
    CallGuarded(this, [&] {
        if (FFailed)
            NavigateError(url, FErrorCode);
        DocumentComplete(url);
    });
}

void TWebBrowser::DocumentComplete(const QString &URL)
{
    if (OnDocumentComplete)
        OnDocumentComplete(this, URL);
}

void TWebBrowser::NavigateError(const QString &URL, int StatusCode)
{
    if (OnNavigateError)
        OnNavigateError(this, URL, StatusCode);
}

} // namespace vcl
