// TVxWebPanel: a grid of favourite web pages, each shown as a picture of the page with its
// title beneath and its number beside it. A click on an empty item (or on any item with
// Ctrl held, or through ClickSelected(true)) asks for an address, loads the page in the
// hidden browser of a small "Please Wait" dialog placed over the item, captures what the
// browser shows into "<item number>.jpg" in ImageFilePath, and gives the item that
// picture, the page's title and its address. A plain click on a filled item asks the
// owner to browse to its address (OnBrowse). The items live in a sites file of 516-byte
// records beside the pictures, read by LoadFromFile and written by WriteToFile.
//
// Only http and https addresses are loaded; anything else is refused with a message and
// nothing is navigated. Picture files are named from the item number alone, inside
// ImageFilePath. A capture that does not complete within CaptureTimeout, or whose page
// cannot be reached, hides the dialog and leaves the item as it was.
//
// TVxWebDialog is the capture dialog: a borderless, disabled form placed as a child of
// the panel's parent over the item, holding a 1024 x 900 browser outside its visible area.
//
// Everything runs on the GUI thread; the page loads in the browser asynchronously.
#pragma once

#include "VxBasePanels.h"

#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/Timer.h"
#include "vcl/WebBrowser.h"

class TVxWebPanel;

class TVxWebDialog : public vcl::TForm, public TVxPageCapture {
public:
    explicit TVxWebDialog(vcl::TComponent *AOwner);

    QString SiteName() const override { return FSiteName; }
    QString URLSite() const override { return FURLSite; }
    int ItemIndex() const override { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    QString FilePath() const { return FFilePath; }
    void SetFilePath(const QString &Value) { FFilePath = Value; }
    TVxWebPanel *WebPanel() const { return FWebPanel; }
    void SetWebPanel(TVxWebPanel *Value) { FWebPanel = Value; }
    vcl::TWebBrowser *WebBrowser() const { return FWebBrowser; }
    vcl::TLabel *WaitLabel() const { return FLabel; }

    // Loads Address in the browser for a capture; a capture under way is replaced.
    void StartCapture(const QString &Address, int TimeoutMs);

    void WebBrowserDocumentComplete(vcl::TObject *Sender, const QString &URL);

private:
    void EndCapture();

    QString FSiteName;
    QString FURLSite;
    QString FFilePath;
    TVxWebPanel *FWebPanel = nullptr;
    int FItemIndex = 0;
    bool FFailed = false;
    vcl::TLabel *FLabel = nullptr;
    vcl::TWebBrowser *FWebBrowser = nullptr;
    vcl::TTimer *FTimeout = nullptr;
};

class TVxWebPanel : public TVxBasePanel {
public:
    // The base panel with its twelve items, three a row; sites file "sites.dat".
    explicit TVxWebPanel(vcl::TComponent *AOwner);

    // Folder of the sites file and the pictures, used as a plain prefix: it ends with "/"
    // (empty for the current folder).
    QString ImageFilePath() const { return FImageFilePath; }
    void SetImageFilePath(const QString &Value) { FImageFilePath = Value; }
    QString SiteFilename() const { return FSiteName; }
    void SetSiteFilename(const QString &Value) { FSiteName = Value; }
    // The first number label's font, which reading gives to every other number label; the
    // panel's own font while there are no items.
    vcl::TFont *NumberFont();
    void SetNumberFont(const vcl::TFont *Value);
    // How long a capture may take before it is given up, in milliseconds (30 s).
    int CaptureTimeout() const { return FCaptureTimeout; }
    void SetCaptureTimeout(int Value) { FCaptureTimeout = Value; }
    // The capture dialog; made at the first address request.
    TVxWebDialog *WebDialog() const { return FWebDialog; }

    void SetCount(int ItemCount) override;
    // Reads the sites file into the items; false when there is no sites file. A sites file
    // that is not a regular file or is larger than 16 MiB is refused unread, with an
    // Exception naming the file and the reason.
    bool LoadFromFile();
    // Writes every item to the sites file; false, with the old file kept, on any error.
    bool WriteToFile();
    // Clicks the selected item's picture (its rectangle while the picture is hidden), every
    // click asking for an address while GetSiteAddress; false while no item is selected.
    bool ClickSelected(bool GetSiteAddress) override;

    TOnBrowseEvent OnBrowse;

protected:
    void ShapeMouseUp(vcl::TObject *Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

private:
    TSite *BuildItem(int Index);
    void CaptureSite(vcl::TControl *Item, int Index, const QString &Address);
    QString SitesFile() const { return FImageFilePath + FSiteName; }

    QString FImageFilePath;
    QString FSiteName;
    int FCaptureTimeout = 30000;
    bool FGetSiteAddress = false;
    TVxWebDialog *FWebDialog = nullptr;
};

// Draws what the browser shows into a 1000 x 800 picture, the page at the browser's own
// size from the top left, and writes it as a JPEG to FileName, replacing the file only once
// the new one is complete. False, writing nothing, without a document or when the file
// cannot be written.
bool WebBrowserScreenShot(vcl::TWebBrowser *Wb, const QString &FileName);
