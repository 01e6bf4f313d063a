// A page control without tabs for laying over a full-window background picture, and the
// transparent panel it derives from. Pages fill the control below a free band at the top
// (TopMargin); exactly one attached page is visible; a transparent page paints the part
// of a background picture control that lies behind it. GUI thread only.
#pragma once

#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/Panel.h"

#include <functional>
#include <vector>

class TTransTabSheet;
class TCustomTransPageControl;

using TOnPageChange = std::function<void(vcl::TObject *Sender, TTransTabSheet *OldPage, TTransTabSheet *NewPage)>;

// Maps the control's area into the picture control's own coordinates and paints that part
// of the picture's bitmap over the control's client area (stretched when sizes differ).
class TBackgroundCopy {
public:
    vcl::TRect SelfRect;
    vcl::TRect RectInImage;
    void ComputeRectInImage(const vcl::TControl *self, const vcl::TImage *image);
    void Paint(vcl::TCustomControl *self, const vcl::TImage *image);
};

class TVxTransparentPanel : public vcl::TCustomPanel {
public:
    explicit TVxTransparentPanel(vcl::TComponent *AOwner);
    vcl::TImage *Image() const { return FImage; }
    void SetImage(vcl::TImage *value);
    bool Transparent() const { return FTransparent; }
    const vcl::TRect &RectInImage() const { return FCopy.RectInImage; }

protected:
    void Paint() override;
    void Notification(vcl::TComponent *AComponent, vcl::TOperation Operation) override;
    vcl::TImage *FImage = nullptr;
    TBackgroundCopy FCopy;
    // This class never paints the picture; pages can be made transparent.
    bool FTransparent = false;
};

// A page shares the transparent panel's painting; unlike the panel it can be made
// transparent.
class TTransTabSheet : public TVxTransparentPanel {
public:
    explicit TTransTabSheet(vcl::TComponent *AOwner);
    ~TTransTabSheet() override;

    TCustomTransPageControl *PageExtControl() const { return FTransPageControl; }
    void SetPageExtControl(TCustomTransPageControl *value);
    int PageIndex() const;
    void SetTransparent(bool value);

private:
    friend class TCustomTransPageControl;
    TCustomTransPageControl *FTransPageControl = nullptr;
};

class TCustomTransPageControl : public TVxTransparentPanel {
public:
    explicit TCustomTransPageControl(vcl::TComponent *AOwner);
    ~TCustomTransPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTransTabSheet *Pages(int index) const { return FPages.at(static_cast<size_t>(index)); }
    int IndexOfPage(const TTransTabSheet *page) const;
    TTransTabSheet *ActivePage() const { return FActivePage; }
    void SetActivePage(TTransTabSheet *page);
    int PageIndex() const { return IndexOfPage(FActivePage); }
    void SetPageIndex(int value);
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value);
    TTransTabSheet *FindNextPage(TTransTabSheet *CurPage, bool GoForward) const;
    // The design-time label naming the active page; null outside design time.
    vcl::TLabel *NameLabel() const { return FNameLabel; }

    TOnPageChange OnBeforePageChange;
    TOnPageChange OnAfterPageChange;

protected:
    friend class TTransTabSheet;
    void InsertPage(TTransTabSheet *Page);
    void RemovePage(TTransTabSheet *Page);
    void SetPagePosition(TTransTabSheet *Page);
    void ChangeActivePage(TTransTabSheet *Page);

private:
    std::vector<TTransTabSheet *> FPages;
    TTransTabSheet *FActivePage = nullptr;
    bool FInSetActivePage = false;
    int FTopMargin = 32;
    vcl::TLabel *FNameLabel = nullptr;
};

class TVxTransPageControl : public TCustomTransPageControl {
public:
    using TCustomTransPageControl::TCustomTransPageControl;
};
