#include "VxBasePanels.h"

#include "VxGridMoves.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <exception>

using namespace vcl;

namespace {
const char *const kUnit = "VxBasePanels";
const QString kEmptyWebItem = QStringLiteral("Click above to add a Web page");
} // namespace

TVxBasePanel::TVxBasePanel(TComponent *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    if (auto *window = dynamic_cast<TWinControl *>(AOwner))
        SetParent(window);
    FInitParent = Parent();
    SetBounds(Left(), Top(), 714, 680);
    if (!ComponentState().Contains(csDesigning)) {
        FSelectShape = new TShape(this);
        FSelectShape->Brush()->SetColor(FSelectColor);
        FSelectShape->Pen()->SetStyle(FBorderStyle);
        FSelectShape->SetParent(ItemsHolder());
        FSelectShape->Hide();
        FSelectShape->SendToBack();
    }
}

TVxBasePanel::~TVxBasePanel() = default;

void TVxBasePanel::FreeItemControls(TSite *Site)
{
    delete Site->Caption;
    delete Site->Image;
    delete Site->Number;
    delete Site->Shape;
    Site->Caption = nullptr;
    Site->Image = nullptr;
    Site->Number = nullptr;
    Site->Shape = nullptr;
}

void TVxBasePanel::Clear()
{
    FreeItemsFrom(0);
}

int TVxBasePanel::BuildItems(int ItemCount, const std::function<TSite *(int Index)> &Build)
{
    int leftOut = 0;
    for (int i = FCount; i < ItemCount; ++i) {
        try {
            FItemList.push_back(Build(i));
        } catch (const std::exception &) {
            ++leftOut;
        }
    }
    return leftOut;
}

void TVxBasePanel::FreeItemsFrom(int ItemCount)
{
    while (static_cast<int>(FItemList.size()) > std::max(ItemCount, 0)) {
        FreeItemControls(FItemList.back());
        FItemList.pop_back();
    }
}

bool TVxBasePanel::EmptyAnItem(int Index)
{
    if (!IsItem(Index))
        return false;
    TSite *site = FItemList[static_cast<size_t>(Index)];
    if (site->Caption)
        site->Caption->SetCaption(kEmptyWebItem);
    if (site->Image)
        site->Image->Hide();
    site->PicNum = 0;
    site->SiteName.clear();
    site->URLSite.clear();
    return true;
}

void TVxBasePanel::ImageUpdate(const QString &Filename)
{
    if (!FWebForm)
        return;
    const int i = FWebForm->ItemIndex();
    if (!IsItem(i))
        return;
    TSite *site = FItemList[static_cast<size_t>(i)];
    site->PicNum = i + 1;
    if (site->Image) {
        site->Image->Picture()->LoadFromFile(Filename);
        site->Image->Show();
    }
    site->URLSite = FWebForm->URLSite();
    site->SiteName = FWebForm->SiteName();
    if (site->Caption)
        site->Caption->SetCaption(site->SiteName);
}

bool TVxBasePanel::GetSiteInfo(TSite &Site) const
{
    if (!FrameShown() || !IsItem(FSelectedIndex))
        return false;
    const TSite &s = *FItemList[static_cast<size_t>(FSelectedIndex)];
    Site.SiteName = s.SiteName;
    Site.URLSite = s.URLSite;
    Site.PicNum = s.PicNum;
    Site.Shape = s.Shape;
    Site.Number = s.Number;
    Site.Caption = s.Caption;
    Site.Image = s.Image;
    return true;
}

bool TVxBasePanel::GetSiteInfo(TSiteEx &Site) const
{
    if (!FrameShown() || !IsItem(FSelectedIndex))
        return false;
    const TSite &s = *FItemList[static_cast<size_t>(FSelectedIndex)];
    Site.SiteName.Assign(s.SiteName);
    Site.URLSite.Assign(s.URLSite);
    Site.PicNum = s.PicNum;
    return true;
}

void TVxBasePanel::SetItemsPerWidth(int Value)
{
    if (Value == FItemsPerWidth || Value <= 0 || Width() < Value * 238)
        return;
    FItemsPerWidth = Value;
    RunLayout();
}

int TVxBasePanel::RowCount() const
{
    return FItemsPerWidth > 0 ? FCount / FItemsPerWidth : 0;
}

void TVxBasePanel::SetStartRow(int Value)
{
    if (Value == FStartRow || Value < 0 || Value >= RowCount())
        return;
    FStartRow = Value;
    RunLayout();
    if (FrameShown() && FSelectedRow < Value)
        SelectItem(FSelectedCol + Value * FItemsPerWidth, true);
    else if (FSelectedRow > FEndRow)
        SelectItem(FSelectedCol + FEndRow * FItemsPerWidth, true);
}

int TVxBasePanel::SelectedRow() const
{
    return FrameShown() ? FSelectedRow : -1;
}

int TVxBasePanel::SelectedCol() const
{
    return FrameShown() ? FSelectedCol : -1;
}

TRect TVxBasePanel::ExpandRect(const TRect &Rect, int Expand)
{
    return {Rect.Left - Expand, Rect.Top - Expand, Rect.Right + Expand + 1, Rect.Bottom + Expand + 1};
}

bool TVxBasePanel::SelectItem(int Index, bool Select)
{
    const bool valid = IsItem(Index);
    if (!valid || !FSelectShape) {
        SetSelectedIndex(Index);
        return valid;
    }
    if (Select) {
        const TControl *picture = FItemList[static_cast<size_t>(Index)]->Image;
        FSelectShape->SetBoundsRect(ExpandRect(picture->ClientRect(), FSelectWidth));
        FSelectShape->SetLeft(picture->Left() - FSelectWidth);
        FSelectShape->SetTop(picture->Top() - FSelectWidth);
        const int row = FItemsPerWidth > 0 ? Index / FItemsPerWidth : 0;
        if (row < FStartRow || row > FEndRow)
            MessageBeep(MB_OK);
        if (!ComponentState().Contains(csDesigning))
            FSelectShape->Show();
    } else {
        FSelectShape->Hide();
    }
    SetSelectedIndex(Index);
    return valid;
}

bool TVxBasePanel::SelectItemHorizontal(bool Right)
{
    const int target = VxGrid::HorizontalMoveTarget(FSelectedIndex, FItemsPerWidth, FCount, Right);
    if (target < 0)
        return false;
    SelectItem(target, true);
    return true;
}

bool TVxBasePanel::SelectItemVertical(bool Up)
{
    const int n = FItemsPerWidth;
    const int s = FSelectedIndex;
    if (!VxGrid::VerticalMoveAllowed(s, n, FCount, Up))
        return false;
    if (Up) {
        // The target is counted from the index the move started at: a scroll that
        // reselects inside the window must not make the move skip a row.
        if ((s - n) / n < FStartRow) {
            FSelectedRow = s / n;
            SetStartRow(FStartRow - 1);
        }
        SelectItem(s - n, true);
        FSelectedRow = (s - n) / n;
    } else {
        const int from = s + n >= FCount ? FCount - 1 - n : s;
        FSelectedRow = from / n;
        if ((from + n) / n > FEndRow)
            SetStartRow(FStartRow + 1);
        SelectItem(from + n, true);
    }
    return true;
}

void TVxBasePanel::SetSelectBorderStyle(TPenStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (FSelectShape)
        FSelectShape->Pen()->SetStyle(Value);
}

void TVxBasePanel::SetSelectColor(TColor Value)
{
    if (FSelectColor == Value)
        return;
    FSelectColor = Value;
    if (FSelectShape)
        FSelectShape->Brush()->SetColor(Value);
}

void TVxBasePanel::SetItemColor(TColor Value)
{
    if (FItemColor == Value)
        return;
    FItemColor = Value;
    for (TSite *site : FItemList)
        if (site->Shape)
            site->Shape->Brush()->SetColor(Value);
    Invalidate();
}

TFont *TVxBasePanel::CaptionFont()
{
    if (FItemList.empty() || !FItemList.front()->Caption)
        return Font();
    TFont *first = FItemList.front()->Caption->Font();
    for (size_t i = 1; i < FItemList.size(); ++i)
        if (FItemList[i]->Caption)
            FItemList[i]->Caption->SetFont(first);
    return first;
}

void TVxBasePanel::SetCaptionFont(const TFont *Value)
{
    for (TSite *site : FItemList)
        if (site->Caption)
            site->Caption->SetFont(Value);
}

void TVxBasePanel::ApplyItemsVisibility(bool Value)
{
    for (auto it = FItemList.rbegin(); it != FItemList.rend(); ++it) {
        TSite *site = *it;
        const bool shown = Value && site->UserData;
        if (site->Caption)
            site->Caption->SetVisible(shown);
        if (site->Image)
            site->Image->SetVisible(shown);
        if (site->Number)
            site->Number->SetVisible(shown);
        if (site->Shape && site->Image)
            site->Shape->Hide();
    }
}

void TVxBasePanel::SetVisible(bool Value)
{
    TCustomPanel::SetVisible(Value);
    ApplyItemsVisibility(Value);
    Repaint();
}

void TVxBasePanel::VisibleChanged()
{
    TCustomPanel::VisibleChanged();
    ApplyItemsVisibility(Visible());
}

void TVxBasePanel::DoOnRemoveItems()
{
    if (OnRemoveItems)
        OnRemoveItems(this);
}

int TVxBasePanel::CaptionHeight() const
{
    if (FItemList.empty() || !FItemList.front()->Caption)
        return 0;
    return FItemList.front()->Caption->Height();
}

void TVxBasePanel::FinishLayout(const VxGrid::TVisibleRange &Range)
{
    FEndRow = Range.EndRow;
    VCL_ASSERT(kUnit, Range.LastVisible >= Range.FirstVisible);
    if (OnTopOverflow)
        OnTopOverflow(this, Range.TopOverflow);
    if (OnBottomOverflow)
        OnBottomOverflow(this, Range.BottomOverflow);
    if (OnChange)
        OnChange(this, Range.FirstVisible, Range.LastVisible);
}

void TVxBasePanel::SetControlsPos(const TRect &)
{
    FEndRow = 0;
    if (FItemsPerWidth <= 0)
        return;
    if (OnItemsPerWidth && Width() / 238 != FItemsPerWidth)
        OnItemsPerWidth(this, Width() / 238);

    VxGrid::TBaseGridInput in;
    in.ItemsPerWidth = FItemsPerWidth;
    in.Left = Left();
    in.Top = Top();
    in.Width = Width();
    in.Height = Height();
    in.Count = static_cast<int>(FItemList.size());
    in.StartRow = FStartRow;
    in.CaptionHeight = CaptionHeight();
    const VxGrid::TGridLayout grid = VxGrid::BaseGridLayout(in);

    using Place = VxGrid::TBaseItemControls;
    for (size_t i = 0; i < FItemList.size(); ++i) {
        TSite *site = FItemList[i];
        const VxGrid::TItemPlace &p = grid.Items[i];
        const bool inView = p.InView();
        if (site->Shape) {
            site->Shape->SetBounds(p.Left, p.Top, grid.ItemWidth, grid.ItemHeight);
            site->Shape->SetVisible(inView);
        }
        if (site->Number) {
            site->Number->SetLeft(Place::NumberLeft(p.Left));
            site->Number->SetTop(p.Top);
            site->Number->SetVisible(inView);
        }
        if (site->Caption) {
            site->Caption->SetBounds(Place::CaptionLeft(p.Left), Place::CaptionTop(p.Top, grid.ItemHeight),
                                     Place::CaptionWidth(grid.ItemWidth), site->Caption->Height());
            site->Caption->SetVisible(inView);
        }
        if (site->Image) {
            site->Image->SetBounds(p.Left, p.Top, grid.ItemWidth, grid.ItemHeight);
            site->Image->SetVisible(inView);
        }
        site->UserData = inView;
    }
    FinishLayout(grid.Range);
}

void TVxBasePanel::Loaded()
{
    TCustomPanel::Loaded();
    RunLayout();
    SelectItem(0, true);
}

void TVxBasePanel::RebuildForNewParent()
{
    FInitParent = Parent();
    const int count = FCount;
    SetCount(0);
    SetCount(count);
    if (FSelectShape) {
        FSelectShape->SetParent(ItemsHolder());
        FSelectShape->SendToBack();
        SelectItem(FSelectedIndex, true);
    }
}

void TVxBasePanel::Paint()
{
    if (Parent() != FInitParent)
        RebuildForNewParent();
    TCustomPanel::Paint();
    if (ComponentState().Contains(csDesigning)) {
        TCanvas *c = Canvas();
        c->Pen()->SetStyle(psDash);
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(ClientRect());
    }
}

void TVxBasePanel::BoundsChanged()
{
    TCustomPanel::BoundsChanged();
    if (!ComponentState().Contains(csDestroying))
        RunLayout();
}
