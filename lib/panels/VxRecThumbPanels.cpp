#include "VxRecThumbPanels.h"

#include "VxCaptionFit.h"
#include "VxRecThumbLayout.h"

#include "vcl/Dialogs.h"

#include <exception>

using namespace vcl;

namespace {
const QString kNoFileCaption = QStringLiteral("Filename");

// The rectangle, picture and labels of an item carry the item's index in their Tag.
bool IsItemControl(const TObject *Sender)
{
    return dynamic_cast<const TShape *>(Sender) || dynamic_cast<const TImage *>(Sender) ||
           dynamic_cast<const TLabel *>(Sender);
}

VxCaption::TTextWidth WidthIn(TLabel *label)
{
    return [label](const QString &text) { return label->Canvas()->TextWidth(text); };
}
} // namespace

TVxRecThumbPanel::TVxRecThumbPanel(TComponent *AOwner)
    : TVxBasePanel(AOwner), FFileList(std::make_unique<TStringList>())
{
    if (FSelectShape) {
        FSelectShape->SetParent(this);
        FSelectShape->SendToBack();
    }
    // The twelve default items are built while MinWidth is still 0 (no layout yet) and
    // before the default picture holder exists, so they start without a picture.
    SetCount(12);
    FMinWidth = 192;
    FFileImage = new TImage(this);
    FFileImage->Hide();
    if (!ComponentState().Contains(csDesigning)) {
        FOffsetTimer = new TTimer(this);
        FOffsetTimer->SetEnabled(false);
        FOffsetTimer->SetInterval(200);
        FOffsetTimer->OnTimer = [this](TObject *Sender) { UpdateTimerFire(Sender); };
    }
}

TVxRecThumbPanel::~TVxRecThumbPanel()
{
    if (FOffsetTimer)
        FOffsetTimer->SetEnabled(false);
}

TBitmap *TVxRecThumbPanel::FileBitmap()
{
    return FFileImage->Picture()->Bitmap();
}

void TVxRecThumbPanel::SetFileBitmap(const TBitmap *Value)
{
    TBitmap *bitmap = FFileImage->Picture()->Bitmap();
    bitmap->Assign(Value);
    bitmap->SetTransparent(false);
}

void TVxRecThumbPanel::SetFileList(const TStringList *List)
{
    // Copied first: List may be the panel's own file list.
    TStringList names;
    if (List)
        names.Assign(*List);
    SetCount(0);
    FFileList->Assign(names);
    SetCount(FFileList->Count());
}

QString TVxRecThumbPanel::ShownName(const TSite *Site) const
{
    return VxCaption::DisplayName(Site->SiteName);
}

QString TVxRecThumbPanel::FittedName(const TSite *Site) const
{
    return VxCaption::FittedCaption(ShownName(Site), Site->Caption->Width(), WidthIn(Site->Caption));
}

TSite *TVxRecThumbPanel::BuildItem(int Index)
{
    auto site = std::make_unique<TSite>();
    const auto mouseUp = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ShapeMouseUp(Sender, Button, Shift, X, Y);
    };
    try {
        site->Shape = new TShape(nullptr);
        site->Shape->SetParent(this);
        site->Shape->SetTag(Index);
        site->Shape->SetBounds(0, 0, 190, 90);
        site->Shape->Brush()->SetColor(FItemColor);
        site->Shape->Pen()->SetStyle(psClear);
        site->Shape->SetVisible(Visible());
        site->Shape->OnMouseUp = mouseUp;

        site->Image = new TImage(nullptr);
        site->Image->SetParent(this);
        site->Image->SetTag(Index);
        site->Image->SetStretch(true);
        site->Image->SetTransparent(false);
        site->Image->SetCursor(crHandPoint);
        site->Image->SetBoundsRect(site->Shape->BoundsRect());
        if (FFileImage)
            site->Image->Picture()->Assign(FFileImage->Picture());
        site->Image->Hide();
        site->Image->OnMouseUp = mouseUp;

        site->Number = new TLabel(nullptr);
        site->Number->SetParent(this);
        site->Number->SetTag(Index);
        site->Number->SetAutoSize(false);
        site->Number->SetTransparent(true);
        site->Number->SetAlignment(taRightJustify);
        site->Number->SetBounds(40, site->Number->Top(), 32, site->Number->Height());
        site->Number->SetCaption(QString::number(Index + 1));
        site->Number->BringToFront();
        site->Number->OnMouseUp = mouseUp;

        site->Caption = new TLabel(nullptr);
        site->Caption->SetParent(this);
        site->Caption->SetTag(Index);
        site->Caption->SetAlignment(taCenter);
        site->Caption->SetAutoSize(false);
        site->Caption->SetBounds(0, 98, 190, site->Caption->Height());
        site->Caption->SetTransparent(true);
        site->Caption->OnMouseUp = mouseUp;

        if (Index < FFileList->Count()) {
            const QString entry = FFileList->Strings(Index);
            QString name = entry;
            if (OnGetName)
                OnGetName(this, FFileList.get(), Index, name);
            site->SiteName = entry;
            site->URLSite = name;
            site->Caption->SetCaption(FittedName(site.get()));
        } else {
            site->Caption->SetCaption(kNoFileCaption);
        }
    } catch (const std::exception &) {
        FreeItemControls(site.get());
        throw;
    }
    return site.release();
}

void TVxRecThumbPanel::SetCount(int ItemCount)
{
    if (ItemCount == FCount)
        return;
    if (ItemCount > FCount) {
        for (int leftOut = BuildItems(ItemCount, [this](int i) { return BuildItem(i); }); leftOut > 0; --leftOut)
            MessageBeep(MB_OK);
        RunLayout();
        SetCaptionFont(CaptionFont());
    } else {
        DoOnRemoveItems();
        FreeItemsFrom(ItemCount);
        if (OnChange)
            OnChange(this, -1, -1);
    }
    FCount = ItemCount;
}

bool TVxRecThumbPanel::SetIcon(int Index, TBitmap *Bitmap)
{
    if (Index < 0 || Index >= FCount || !IsItem(Index) || !Bitmap)
        return false;
    Bitmap->SetTransparent(false);
    FItemList[static_cast<size_t>(Index)]->Image->Picture()->Assign(Bitmap);
    return true;
}

bool TVxRecThumbPanel::SetIcon(int Index, TBitmap *Bitmap, int Viewed)
{
    if (Index < 0 || Index >= FCount || !IsItem(Index) || !Bitmap)
        return false;
    FItemList[static_cast<size_t>(Index)]->Number->SetCaption(Viewed == 0 ? QString() : QString::number(Viewed));
    return SetIcon(Index, Bitmap);
}

bool TVxRecThumbPanel::SetIcon(const QString &Filename, TBitmap *Bitmap, int Viewed)
{
    for (size_t i = 0; i < FItemList.size(); ++i)
        if (FItemList[i]->URLSite == Filename)
            return SetIcon(static_cast<int>(i), Bitmap, Viewed);
    return false;
}

bool TVxRecThumbPanel::GetSiteInfo(TSite &Site, int Index) const
{
    if (!IsItem(Index))
        return false;
    Site = *FItemList[static_cast<size_t>(Index)];
    return true;
}

void TVxRecThumbPanel::ShapeMouseUp(TObject *Sender, TMouseButton, TShiftState, int, int)
{
    if (!OnExecuteItem || !IsItemControl(Sender))
        return;
    const int i = static_cast<int>(static_cast<const TComponent *>(Sender)->Tag());
    if (i >= 0 && i < FFileList->Count())
        OnExecuteItem(this, FFileList->Strings(i), FFileList->Objects(i));
}

bool TVxRecThumbPanel::ClickSelected(bool)
{
    if (!FrameShown() || !IsItem(FSelectedIndex))
        return false;
    const TSite *site = FItemList[static_cast<size_t>(FSelectedIndex)];
    TControl *target = site->Image->Visible() ? static_cast<TControl *>(site->Image) : site->Shape;
    ShapeMouseUp(target, mbLeft, TShiftState(), 0, 0);
    return true;
}

void TVxRecThumbPanel::SetSelectedIndex(int Index)
{
    if (FOffsetTimer && FOffsetTimer->Enabled()) {
        FOffsetTimer->SetEnabled(false);
        if (IsItem(FSelectedIndex)) {
            TSite *previous = FItemList[static_cast<size_t>(FSelectedIndex)];
            previous->Caption->SetCaption(FittedName(previous));
        }
    }
    TVxBasePanel::SetSelectedIndex(Index);
    if (IsItem(Index)) {
        TSite *site = FItemList[static_cast<size_t>(Index)];
        const QString fitted = FittedName(site);
        site->Caption->SetCaption(fitted);
        if (FOffsetTimer)
            FOffsetTimer->SetEnabled(fitted != ShownName(site));
    }
    FCaptionOffset = 0;
}

void TVxRecThumbPanel::UpdateTimerFire(TObject *)
{
    if (!IsItem(FSelectedIndex)) {
        FOffsetTimer->SetEnabled(false);
        return;
    }
    TLabel *caption = FItemList[static_cast<size_t>(FSelectedIndex)]->Caption;
    const QString name = ShownName(FItemList[static_cast<size_t>(FSelectedIndex)]);
    const int width = caption->Width();
    if (VxCaption::FittedCaption(name, width, WidthIn(caption)) == name) {
        FOffsetTimer->SetEnabled(false);
        FCaptionOffset = 0;
        caption->SetCaption(name);
        return;
    }
    caption->SetCaption(VxCaption::MarqueeCaption(name, FCaptionOffset, width, WidthIn(caption)));
    caption->Repaint();
    FCaptionOffset = VxCaption::NextMarqueeOffset(FCaptionOffset, static_cast<int>(name.size()));
}

void TVxRecThumbPanel::SetControlsPos(const TRect &)
{
    if (FMinWidth == 0)
        return;
    FEndRow = 0;
    VxGrid::TRecThumbInput in;
    in.Width = Width();
    in.Height = Height();
    in.SelectWidth = FSelectWidth;
    in.MinWidth = FMinWidth;
    in.Count = static_cast<int>(FItemList.size());
    in.StartRow = FStartRow;
    in.CaptionHeight = CaptionHeight();
    const auto grid = VxGrid::RecThumbLayout(in);
    if (!grid)
        return;
    FItemsPerWidth = grid->ItemsPerWidth;

    using Place = VxGrid::TRecItemControls;
    const int p = grid->Spacing;
    for (size_t i = 0; i < FItemList.size(); ++i) {
        TSite *site = FItemList[i];
        const VxGrid::TItemPlace &at = grid->Items[i];
        const bool inView = at.InView();
        site->Shape->SetBounds(at.Left, at.Top, grid->ItemWidth, grid->ItemHeight);
        site->Shape->Hide();
        site->Image->SetBoundsRect(site->Shape->BoundsRect());
        site->Image->SetVisible(inView);
        site->Number->SetLeft(Place::NumberLeft(at.Left, p));
        site->Number->SetTop(Place::NumberTop(at.Top, p, site->Number->Height()));
        site->Number->SetVisible(inView);
        site->Caption->SetBounds(at.Left, Place::CaptionTop(at.Top, grid->ItemHeight, p), grid->ItemWidth,
                                 site->Caption->Height());
        site->Caption->SetVisible(inView);
        site->Caption->SetCaption(FittedName(site));
        site->UserData = inView;
    }
    FinishLayout(grid->Range);
}
