// TVxBasePanel: the common base of the thumbnail browsers (the recording thumbnail panel
// and the web site panel). It stands for a grid of items, each a small group of controls
// (background rectangle, picture, number label, caption label); it owns the item list,
// lays the items out in rows and columns that scale with its size, scrolls by whole
// rows, keeps a selection frame around the selected item and moves it keyboard-fashion,
// and reports which items are in view. Descendants create the items, decide which window
// holds them and what a click does.
//
// Everything runs on the GUI thread.
#pragma once

#include "VxGridLayout.h"
#include "VxSites.h"

#include "base/OwningList.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/Panel.h"
#include "vcl/Shape.h"

#include <QString>
#include <functional>
#include <vector>

using TOnNewItemsPerWidth = std::function<void(vcl::TObject *Sender, int ItemsPerWidth)>;
using TOnGetSiteAddress = std::function<void(vcl::TObject *Sender, QString &Address, bool &ClickedOK)>;
using TOnBrowseEvent = std::function<void(vcl::TObject *Sender, const QString &URL)>;
using TOnOverfow = std::function<void(vcl::TObject *Sender, bool Overflow)>;
using TOnChange = std::function<void(vcl::TObject *Sender, int StartIndex, int EndIndex)>;

// What the base needs of the web panel's page capture dialog: the item being filled and
// the page it captured.
class TVxPageCapture {
public:
    virtual ~TVxPageCapture() = default;
    virtual int ItemIndex() const = 0;
    virtual QString URLSite() const = 0;
    virtual QString SiteName() const = 0;
};

class TVxBasePanel : public vcl::TCustomPanel {
public:
    // Creates the panel in its owner (when the owner is a window) at 714 x 680, three
    // items a row, and outside design time its hidden selection frame. The base cannot
    // reach a descendant's SetCount while it is being constructed, so each descendant
    // asks for its twelve items first thing in its own constructor.
    explicit TVxBasePanel(vcl::TComponent *AOwner);
    ~TVxBasePanel() override;

    // Frees every item's controls and record, last first.
    void Clear();
    // Turns an item back into an empty one; false for an index outside the list.
    bool EmptyAnItem(int Index);
    // Gives the item the capture dialog is filling the picture in Filename and the page's
    // address and title. Nothing happens without a dialog or for an index outside the list.
    void ImageUpdate(const QString &Filename);
    // Copies the selected item; false while the selection frame is absent or hidden.
    bool GetSiteInfo(TSite &Site) const;
    bool GetSiteInfo(TSiteEx &Site) const;

    int Count() const { return FCount; }
    // Builds or frees items so that Count items exist.
    virtual void SetCount(int ItemCount) = 0;
    int ItemsPerWidth() const { return FItemsPerWidth; }
    // Ignored when unchanged, not positive, or more than the width holds at 238 a item.
    void SetItemsPerWidth(int Value);
    // Full rows only.
    int RowCount() const;
    int StartRow() const { return FStartRow; }
    // Scrolls so that row Value is at the top; ignored when unchanged or not a row.
    void SetStartRow(int Value);

    int SelectedIndex() const { return FSelectedIndex; }
    int SelectedRow() const;
    int SelectedCol() const;
    // Puts the frame around item Index (or hides it when not Select); true when Index is
    // an item. The index is stored even when it is not one.
    bool SelectItem(int Index, bool Select);
    bool SelectItemHorizontal(bool Right);
    bool SelectItemVertical(bool Up);
    // Acts as a click on the selected item; false while no item is selected.
    virtual bool ClickSelected(bool GetSiteAddress) = 0;

    vcl::TPenStyle SelectBorderStyle() const { return FBorderStyle; }
    void SetSelectBorderStyle(vcl::TPenStyle Value);
    vcl::TColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(vcl::TColor Value);
    int SelectWidth() const { return FSelectWidth; }
    void SetSelectWidth(int Value) { FSelectWidth = Value; }
    vcl::TColor ItemColor() const { return FItemColor; }
    void SetItemColor(vcl::TColor Value);
    // The first caption's font, which reading also gives to every other caption; the
    // panel's own font while there are no items.
    vcl::TFont *CaptionFont();
    // Gives the font to every existing caption (and is kept nowhere when there is none).
    void SetCaptionFont(const vcl::TFont *Value);
    // Shows or hides the panel and, with it, the controls of the items in view.
    void SetVisible(bool Value);

    // The selection frame (absent at design time).
    vcl::TShape *SelectShape() const { return FSelectShape; }
    int ItemListCount() const { return static_cast<int>(FItemList.size()); }
    const TSite *Item(int Index) const { return FItemList.at(static_cast<size_t>(Index)); }

    void DoOnRemoveItems();
    // Rect grown by Expand on the left and top and by Expand + 1 on the right and bottom.
    static vcl::TRect ExpandRect(const vcl::TRect &Rect, int Expand);

    TOnChange OnChange;
    TOnNewItemsPerWidth OnItemsPerWidth;
    TOnGetSiteAddress OnGetSiteAddress;
    TOnOverfow OnTopOverflow;
    TOnOverfow OnBottomOverflow;
    vcl::TNotifyEvent OnRemoveItems;

    void Loaded() override;

protected:
    // Lays the items out; the base ignores Rect and reads its own bounds.
    virtual void SetControlsPos(const vcl::TRect &Rect);
    virtual void SetSelectedIndex(int Index) { FSelectedIndex = Index; }
    // Mouse-up handler of each item's rectangle and picture.
    virtual void ShapeMouseUp(vcl::TObject *Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                              int Y) = 0;
    // The window that holds the item controls and the selection frame: the panel's
    // parent for the base layout.
    virtual vcl::TWinControl *ItemsHolder() { return Parent(); }

    void Paint() override;
    void BoundsChanged() override;
    void VisibleChanged() override;

    // Stores the visible range of a layout and raises the overflow and change events.
    void FinishLayout(const VxGrid::TVisibleRange &Range);
    void RunLayout() { SetControlsPos(BoundsRect()); }
    int CaptionHeight() const;
    void FreeItemControls(TSite *Site);
    // Appends the items from the list's end up to ItemCount, each made by Build; an item
    // whose building throws is left out. Returns how many were left out.
    int BuildItems(int ItemCount, const std::function<TSite *(int Index)> &Build);
    // Frees the items from the last one down to index ItemCount.
    void FreeItemsFrom(int ItemCount);
    // Shows the item controls that are in view when the panel is visible.
    void ApplyItemsVisibility(bool Value);

    TOwningList<TSite> FItemList; // the panel owns its items
    int FCount = 0;
    int FItemsPerWidth = 3;
    int FStartRow = 0;
    int FEndRow = 0;
    int FSelectedIndex = 0;
    int FSelectedRow = 0;
    int FSelectedCol = 0;
    vcl::TShape *FSelectShape = nullptr;
    int FSelectWidth = 4;
    vcl::TColor FSelectColor = vcl::clRed;
    vcl::TPenStyle FBorderStyle = vcl::psSolid;
    vcl::TColor FItemColor = vcl::clSkyBlue;
    vcl::TWinControl *FInitParent = nullptr;
    TVxPageCapture *FWebForm = nullptr;

    bool IsItem(int Index) const { return Index >= 0 && Index < static_cast<int>(FItemList.size()); }
    bool FrameShown() const { return FSelectShape && FSelectShape->Visible(); }

private:
    void RebuildForNewParent();
};
