#include "VxWebPanels.h"

#include "files/ReadableFile.h"
#include "files/SafeWrite.h"
#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"
#include "vcl/Dialogs.h"
#include "vcl/Jpeg.h"
#include "vcl/SysUtils.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>
#include <cerrno>
#include <exception>

using namespace vcl;

namespace {

const char *const kUnit = "VxWebPanels";
const QString kEmptyCaption = QStringLiteral("Click above to add a Web page");
const QString kAddressStart = QStringLiteral("http://www.");
constexpr int kRecordSize = 516;
constexpr int kTextField = 256;
constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 800;

QString PictureName(const QString &Folder, int Number)
{
    return Folder + QString::number(Number) + QStringLiteral(".jpg");
}

// The address to load, or an empty URL when the text is not an http or https address.
QUrl WebAddress(const QString &Text)
{
    const QUrl url = QUrl::fromUserInput(Text.trimmed());
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

void PutFieldText(char *Field, const QString &Text)
{
    TShortString255 s;
    s.Assign(Text);
    Field[0] = static_cast<char>(s.Length);
    std::memcpy(Field + 1, s.Chars, s.Length);
}

QString FieldText(const char *Field)
{
    TShortString255 s;
    s.Length = static_cast<uint8_t>(Field[0]);
    std::memcpy(s.Chars, Field + 1, s.Length);
    return s.ToString();
}

} // namespace

// ---- the capture dialog ----

TVxWebDialog::TVxWebDialog(TComponent *AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetBorderStyle(bsNone);
    SetCaption(QStringLiteral("Please Wait"));
    SetColor(clBtnFace);
    SetEnabled(false);
    SetPosition(poMainFormCenter);
    SetBounds(Left(), Top(), 196, 178);
    FLabel = new TLabel(this);
    FLabel->SetParent(this);
    FLabel->SetLeft(40);
    FLabel->SetTop(56);
    FLabel->SetCaption(QStringLiteral("Please Wait"));
    FWebBrowser = new TWebBrowser(this);
    FWebBrowser->SetParent(this);
    FWebBrowser->SetTabStop(false);
    FWebBrowser->SetBounds(-880, -942, 1024, 900);
    FWebBrowser->OnDocumentComplete = [this](TObject *Sender, const QString &URL) {
        WebBrowserDocumentComplete(Sender, URL);
    };
    FWebBrowser->OnNavigateError = [this](TObject *, const QString &, int) { FFailed = true; };
    FTimeout = new TTimer(this);
    FTimeout->SetEnabled(false);
    FTimeout->OnTimer = [this](TObject *) { EndCapture(); };
}

void TVxWebDialog::StartCapture(const QString &Address, int TimeoutMs)
{
    FFailed = false;
    FTimeout->SetEnabled(false);
    FTimeout->SetInterval(static_cast<unsigned>(std::max(TimeoutMs, 1)));
    FTimeout->SetEnabled(true);
    FWebBrowser->Navigate(Address);
}

void TVxWebDialog::EndCapture()
{
    FTimeout->SetEnabled(false);
    FWebBrowser->Stop();
    Hide();
}

void TVxWebDialog::WebBrowserDocumentComplete(TObject *, const QString &)
{
    if (!FTimeout->Enabled() || FFailed) {
        // Given up already, or a page that could not be reached: the item stays as it was.
        EndCapture();
        return;
    }
    FTimeout->SetEnabled(false);
    FSiteName = FWebBrowser->LocationName();
    const QString fileName = PictureName(FFilePath, FItemIndex + 1);
    const bool captured = WebBrowserScreenShot(FWebBrowser, fileName);
    FURLSite = FWebBrowser->LocationURL();
    if (captured && FWebPanel)
        FWebPanel->ImageUpdate(fileName);
    Hide();
}

bool WebBrowserScreenShot(TWebBrowser *Wb, const QString &FileName)
{
    if (!Wb || !Wb->HasDocument())
        return false;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(kPictureWidth, kPictureHeight);
    if (!Wb->Draw(bitmap.Canvas(), Rect(0, 0, Wb->Width(), Wb->Height())))
        return false;
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    QString error;
    return files::ReplaceFile(FileName, stream.Bytes(), error);
}

// ---- the panel ----

TVxWebPanel::TVxWebPanel(TComponent *AOwner) : TVxBasePanel(AOwner)
{
    SetCount(12);
    FSiteName = QStringLiteral("sites.dat");
}

TSite *TVxWebPanel::BuildItem(int Index)
{
    auto site = std::make_unique<TSite>();
    const auto mouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ShapeMouseUp(Sender, Button, Shift, X, Y);
    };
    TWinControl *holder = ItemsHolder();
    try {
        site->Shape = new TShape(this);
        site->Shape->SetParent(holder);
        site->Shape->Brush()->SetColor(FItemColor);
        site->Shape->Pen()->SetStyle(psClear);
        site->Shape->SetBounds(48, site->Shape->Top(), 190, 142);
        site->Shape->SetTag(Index);
        site->Shape->OnMouseUp = mouseUp;

        site->Image = new TImage(site->Shape);
        site->Image->SetParent(holder);
        site->Image->SetCursor(crHandPoint);
        site->Image->SetStretch(true);
        site->Image->SetBoundsRect(site->Shape->BoundsRect());
        site->Image->SetPopupMenu(PopupMenu());
        site->Image->Hide();
        site->Image->SetTag(Index);
        site->Image->OnMouseUp = mouseUp;

        site->Number = new TLabel(this);
        site->Number->SetParent(holder);
        site->Number->SetTransparent(true);
        site->Number->SetAutoSize(false);
        site->Number->SetAlignment(taRightJustify);
        site->Number->SetBounds(8, site->Number->Top(), 32, site->Number->Height());
        site->Number->SetCaption(QString::number(Index + 1));

        site->Caption = new TLabel(this);
        site->Caption->SetParent(holder);
        site->Caption->SetAlignment(taCenter);
        site->Caption->SetAutoSize(false);
        site->Caption->SetBounds(28, 148, 230, site->Caption->Height());
        site->Caption->SetTransparent(true);
        site->Caption->SetCaption(kEmptyCaption);
    } catch (const std::exception &) {
        FreeItemControls(site.get());
        throw;
    }
    return site.release();
}

void TVxWebPanel::SetCount(int ItemCount)
{
    if (ItemCount == FCount)
        return;
    if (ItemCount > FCount) {
        BuildItems(ItemCount, [this](int i) { return BuildItem(i); }); // an item that fails is left out
        RunLayout();
        CaptionFont();
        NumberFont();
    } else {
        FreeItemsFrom(ItemCount);
        if (OnChange)
            OnChange(this, -1, -1);
    }
    FCount = ItemCount;
}

TFont *TVxWebPanel::NumberFont()
{
    if (FItemList.empty() || !FItemList.front()->Number)
        return Font();
    TFont *first = FItemList.front()->Number->Font();
    for (size_t i = 1; i < FItemList.size(); ++i)
        if (FItemList[i]->Number)
            FItemList[i]->Number->SetFont(first);
    return first;
}

void TVxWebPanel::SetNumberFont(const TFont *Value)
{
    for (TSite *site : FItemList)
        if (site->Number)
            site->Number->SetFont(Value);
}

bool TVxWebPanel::ClickSelected(bool GetSiteAddress)
{
    if (!FrameShown() || !IsItem(FSelectedIndex))
        return false;
    struct TResetOnExit {
        bool &Flag;
        ~TResetOnExit() { Flag = false; }
    } reset{FGetSiteAddress};
    FGetSiteAddress = GetSiteAddress;
    TSite *site = FItemList[static_cast<size_t>(FSelectedIndex)];
    TControl *target = site->Image && site->Image->Visible() ? static_cast<TControl *>(site->Image)
                                                             : static_cast<TControl *>(site->Shape);
    ShapeMouseUp(target, mbLeft, TShiftState(), 0, 0);
    return true;
}

void TVxWebPanel::ShapeMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int, int)
{
    if (Button != mbLeft)
        return;
    auto *item = dynamic_cast<TControl *>(Sender);
    VCL_ASSERT(kUnit, item && (dynamic_cast<TShape *>(item) || dynamic_cast<TImage *>(item)));
    const int i = item->Tag();
    VCL_ASSERT(kUnit, IsItem(i));
    const TSite *site = FItemList[static_cast<size_t>(i)];
    QString address = kAddressStart;
    if (site->PicNum < 1 || FGetSiteAddress || Shift.Contains(ssCtrl)) {
        bool ok = true;
        if (OnGetSiteAddress)
            OnGetSiteAddress(this, address, ok);
        else
            ok = InputQuery(QStringLiteral("Web Site Address"), QStringLiteral("Please enter the Web Site address"),
                            address);
        if (ok && !address.isEmpty())
            CaptureSite(item, i, address);
    } else if (OnBrowse) {
        OnBrowse(this, site->URLSite);
    }
}

void TVxWebPanel::CaptureSite(TControl *Item, int Index, const QString &Address)
{
    const QUrl url = WebAddress(Address);
    if (url.isEmpty()) {
        ShowMessage(QStringLiteral("\"%1\" is not a web address: only http and https pages can be added.").arg(Address));
        return;
    }
    if (!FWebDialog) {
        FWebDialog = new TVxWebDialog(this);
        FWebForm = FWebDialog;
    }
    FWebDialog->SetParent(ItemsHolder());
    FWebDialog->Repaint();
    FWebDialog->SetFilePath(FImageFilePath);
    FWebDialog->SetWebPanel(this);
    FWebDialog->SetColor(FItemColor);
    FWebDialog->SetItemIndex(Index);
    FWebDialog->Show();
    FWebDialog->SetLeft(Item->Left() + (Item->Width() - FWebDialog->Width()) / 2);
    FWebDialog->SetTop(Item->Top() + (Item->Height() - FWebDialog->Height()) / 2);
    FWebDialog->BringToFront();
    FWebDialog->StartCapture(url.toString(), FCaptureTimeout);
}

bool TVxWebPanel::LoadFromFile()
{
    QByteArray bytes;
    QString error;
    if (!files::ReadWholeFile(SitesFile(), files::kKeptFileLimit, bytes, error)) {
        if (errno == ENOENT)
            return false;
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(SitesFile(), error));
    }
    for (int n = 0; n < FCount && n < static_cast<int>(FItemList.size()); ++n) {
        if ((n + 1) * kRecordSize > bytes.size())
            break;
        const QByteArray record = bytes.sliced(n * kRecordSize, kRecordSize);
        TSite *site = FItemList[static_cast<size_t>(n)];
        site->SiteName = FieldText(record.constData());
        if (site->Caption)
            site->Caption->SetCaption(site->SiteName.isEmpty() ? kEmptyCaption : site->SiteName);
        site->URLSite = FieldText(record.constData() + kTextField);
        site->PicNum = qFromLittleEndian<qint32>(record.constData() + 2 * kTextField);
        if (site->PicNum > 0 && site->Image) {
            try {
                site->Image->Picture()->LoadFromFile(PictureName(FImageFilePath, site->PicNum));
                site->Image->Show();
            } catch (const std::exception &) {
                // The item keeps the picture it had.
            }
        }
    }
    return true;
}

bool TVxWebPanel::WriteToFile()
{
    QByteArray bytes(FCount * kRecordSize, '\0');
    for (int n = 0; n < FCount; ++n) {
        char *record = bytes.data() + n * kRecordSize;
        if (n < static_cast<int>(FItemList.size())) {
            const TSite *site = FItemList[static_cast<size_t>(n)];
            PutFieldText(record, site->SiteName);
            PutFieldText(record + kTextField, site->URLSite);
            qToLittleEndian<qint32>(site->PicNum, record + 2 * kTextField);
        }
    }
    QString error;
    return files::ReplaceFile(SitesFile(), bytes, error);
}
