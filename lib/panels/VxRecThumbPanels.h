// TVxRecThumbPanel: a grid of recording thumbnails. The owner gives it a list of file
// names; each item starts with the default "file" picture and a caption made from the
// file name, and the owner later replaces the picture with a key frame (SetIcon, for
// instance from the folder key-frame puller) and may show the recording's view count in
// the item's number label. A click on an item, with any mouse button, hands the file name
// and its object back to the owner (OnExecuteItem). The selected item's caption scrolls
// as a marquee, one step every 200 ms, while its name is too long to fit.
//
// Items are children of the panel itself, laid out as 16:9 pictures sized from MinWidth.
// Everything runs on the GUI thread, the marquee on a timer of that thread.
#pragma once

#include "VxBasePanels.h"

#include "vcl/Bitmap.h"
#include "vcl/Timer.h"

#include <memory>

using TOnExecuteItem = std::function<void(vcl::TObject *Sender, const QString &AString, vcl::TObject *AnObject)>;
using TOnGetName = std::function<void(vcl::TObject *Sender, vcl::TStringList *List, int Index, QString &AName)>;

class TVxRecThumbPanel : public TVxBasePanel {
public:
    explicit TVxRecThumbPanel(vcl::TComponent *AOwner);
    ~TVxRecThumbPanel() override;

    // Smallest item width; the next layout uses a new value. No layout while it is not
    // positive.
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value) { FMinWidth = Value; }
    // The default item picture new items start with.
    vcl::TBitmap *FileBitmap();
    void SetFileBitmap(const vcl::TBitmap *Value);
    // The file names shown, one item each, with an object per entry.
    vcl::TStringList *FileList() const { return FFileList.get(); }
    // Rebuilds the items from a copy of List; nullptr removes every item.
    void SetFileList(const vcl::TStringList *List);

    void SetCount(int ItemCount) override;

    // Copies Bitmap, made opaque, into item Index's picture; false for an index that is
    // not an item or no bitmap.
    bool SetIcon(int Index, vcl::TBitmap *Bitmap);
    // As above, and first shows Viewed in the number label (nothing for 0).
    bool SetIcon(int Index, vcl::TBitmap *Bitmap, int Viewed);
    // The same for the first item whose name (as OnGetName gave it) is Filename exactly.
    bool SetIcon(const QString &Filename, vcl::TBitmap *Bitmap, int Viewed);

    using TVxBasePanel::GetSiteInfo;
    // Copies item Index; false for an index outside the item list.
    bool GetSiteInfo(TSite &Site, int Index) const;

    // Clicks the selected item's picture (its rectangle while the picture is hidden);
    // false while no item is selected. GetSiteAddress is not used here.
    bool ClickSelected(bool GetSiteAddress) override;

    TOnExecuteItem OnExecuteItem;
    TOnGetName OnGetName;

protected:
    void SetControlsPos(const vcl::TRect &Rect) override;
    void SetSelectedIndex(int Index) override;
    void ShapeMouseUp(vcl::TObject *Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    vcl::TWinControl *ItemsHolder() override { return this; }

private:
    TSite *BuildItem(int Index);
    // The caption text for Site's name at the caption's current width.
    QString FittedName(const TSite *Site) const;
    QString ShownName(const TSite *Site) const;
    void UpdateTimerFire(vcl::TObject *Sender);

    int FCaptionOffset = 0;
    int FMinWidth = 0;
    vcl::TImage *FFileImage = nullptr;
    std::unique_ptr<vcl::TStringList> FFileList;
    vcl::TTimer *FOffsetTimer = nullptr;
};
