// TWebBrowser: an embedded web browser over Qt WebEngine. Navigation runs asynchronously
// on the GUI thread's event loop. OnDocumentComplete is raised once per navigation of the
// main frame, however many frames the page holds, and only when what the page shows has
// reached the control, so a handler can draw it at once. A navigation that a newer one
// replaces, or that Stop ends, raises nothing; one that fails raises OnNavigateError and
// then OnDocumentComplete for the error page the browser shows.
//
// Pages render in software, without a GPU, so they draw the same on the offscreen
// platform as on a display. The engine's sandbox stays on, except when the program runs
// as root, where the engine cannot start with it. A page renders while the control is
// shown, also where the control lies outside its parent's visible area.
#pragma once

#include "WinControl.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class QWebEngineView;

namespace vcl {

class TBitmap;
class TCanvas;

using TWebBrowserDocumentCompleteEvent = std::function<void(TObject *Sender, const QString &URL)>;
// StatusCode is the engine's network error number (negative) or the HTTP status.
using TWebBrowserNavigateErrorEvent = std::function<void(TObject *Sender, const QString &URL, int StatusCode)>;

class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent *AOwner);
    ~TWebBrowser() override;

    // Starts loading URL, given as a user would type it (no scheme means http). Throws
    // Exception("Invalid web address: ...") for a text that is no address.
    void Navigate(const QString &URL);
    // The address of the page shown (after redirections).
    QString LocationURL() const;
    // The page's title, or its address when it has none.
    QString LocationName() const;
    // From Navigate until the document completes or Stop.
    bool Busy() const { return FBusy; }
    // Ends the navigation under way; it raises no document-complete.
    void Stop();

    // Whether a document has completed loading (an error page counts).
    bool HasDocument() const { return FHasDocument; }
    // Draws what the page shows into rect of canvas, scaled from the control's size to
    // rect's. Without a document it draws nothing and answers false.
    bool Draw(TCanvas *canvas, const TRect &rect) const;
    // What the page shows, as a bitmap of the control's size; false without a document.
    bool DrawToBitmap(TBitmap &bitmap) const;

    TWebBrowserDocumentCompleteEvent OnDocumentComplete;
    TWebBrowserNavigateErrorEvent OnNavigateError;

protected:
    virtual void DocumentComplete(const QString &URL);
    virtual void NavigateError(const QString &URL, int StatusCode);

private:
    QWebEngineView *View() const;
    QImage Grab() const;
    void LoadStarted();
    void LoadEnded(bool stopped, bool failed, int errorCode);
    void SettleTick();
    void Complete();

    std::unique_ptr<QTimer> FSettleTimer;
    QImage FShownBefore; // what the control showed when the navigation began
    QImage FLastGrab;
    int FStableTicks = 0;
    int FSettleTicks = 0;
    bool FBusy = false;
    bool FHasDocument = false;
    bool FFailed = false;
    int FErrorCode = 0;
};

} // namespace vcl
