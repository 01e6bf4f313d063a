#include "VxTransPageControl.h"

#include "vcl/Form.h"

#include <algorithm>

using namespace vcl;

void TBackgroundCopy::ComputeRectInImage(const TControl *self, const TImage *image)
{
    const TWinControl *imageParent = image->Parent();
    TPoint topLeft = self->ClientToScreen(Point(0, 0));
    TPoint bottomRight = self->ClientToScreen(Point(self->Width(), self->Height()));
    if (imageParent) {
        topLeft = imageParent->ScreenToClient(topLeft);
        bottomRight = imageParent->ScreenToClient(bottomRight);
    }
    RectInImage = Rect(topLeft.X - image->Left(), topLeft.Y - image->Top(), bottomRight.X - image->Left(),
                       bottomRight.Y - image->Top());
}

void TBackgroundCopy::Paint(TCustomControl *self, const TImage *image)
{
    if (self->BoundsRect() != SelfRect) {
        SelfRect = self->BoundsRect();
        ComputeRectInImage(self, image);
    }
    // The copy reads the picture's own pixels (not what the picture control displays); a
    // picture that is not a bitmap is read through its image form.
    const TGraphic *graphic = image->Picture()->Graphic();
    if (!graphic || graphic->Empty())
        return;
    TBitmap part;
    part.SetImage(graphic->ToImage().copy(RectInImage.ToQRect()));
    self->Canvas()->StretchDraw(self->ClientRect(), &part);
}

// ---- TVxTransparentPanel ----

TVxTransparentPanel::TVxTransparentPanel(TComponent *AOwner) : TCustomPanel(AOwner) {}

void TVxTransparentPanel::SetImage(TImage *value)
{
    if (FImage == value)
        return;
    if (FImage)
        FImage->RemoveFreeNotification(this);
    FImage = value;
    if (FImage) {
        FImage->FreeNotification(this);
        FCopy.ComputeRectInImage(this, FImage);
    }
    Invalidate();
}

void TVxTransparentPanel::Paint()
{
    if (FTransparent && FImage)
        FCopy.Paint(this, FImage);
    else
        TCustomPanel::Paint();
}

void TVxTransparentPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImage)
        FImage = nullptr;
}

// ---- TTransTabSheet ----

TTransTabSheet::TTransTabSheet(TComponent *AOwner) : TVxTransparentPanel(AOwner)
{
    SetParentBackground(true);
    if (!ComponentState().Contains(csDesigning))
        SetBevelOuter(bvNone);
    SetVisible(false);
}

TTransTabSheet::~TTransTabSheet()
{
    if (FTransPageControl)
        FTransPageControl->RemovePage(this);
}

void TTransTabSheet::SetPageExtControl(TCustomTransPageControl *value)
{
    if (FTransPageControl == value)
        return;
    if (FTransPageControl)
        FTransPageControl->RemovePage(this);
    SetParent(value);
    if (value)
        value->InsertPage(this);
}

int TTransTabSheet::PageIndex() const
{
    return FTransPageControl ? FTransPageControl->IndexOfPage(this) : -1;
}

void TTransTabSheet::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    if (FTransparent && FImage)
        FCopy.ComputeRectInImage(this, FImage);
    SetParentBackground(!FTransparent);
    Invalidate();
}

// ---- TCustomTransPageControl ----

TCustomTransPageControl::TCustomTransPageControl(TComponent *AOwner) : TVxTransparentPanel(AOwner)
{
    SetParentBackground(true);
    if (ComponentState().Contains(csDesigning)) {
        FNameLabel = new TLabel(this);
        FNameLabel->SetParent(this);
        FNameLabel->SetBounds(10, 4, FNameLabel->Width(), FNameLabel->Height());
        FNameLabel->SetCaption(QStringLiteral("No Page"));
    } else {
        SetBevelOuter(bvNone);
    }
}

TCustomTransPageControl::~TCustomTransPageControl()
{
    // Pages go last first; each one's destructor detaches it from this control. No page
    // change is announced while the control goes away.
    Destroying();
    while (!FPages.empty())
        FPages.back()->Free();
}

int TCustomTransPageControl::IndexOfPage(const TTransTabSheet *page) const
{
    const auto it = std::find(FPages.begin(), FPages.end(), page);
    return (page && it != FPages.end()) ? static_cast<int>(it - FPages.begin()) : -1;
}

void TCustomTransPageControl::InsertPage(TTransTabSheet *Page)
{
    FPages.push_back(Page);
    Page->FTransPageControl = this;
    SetPagePosition(Page);
    SetActivePage(Page);
}

void TCustomTransPageControl::RemovePage(TTransTabSheet *Page)
{
    TTransTabSheet *next = FindNextPage(Page, true);
    Page->FTransPageControl = nullptr;
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    SetActivePage(next == Page ? nullptr : next);
}

TTransTabSheet *TCustomTransPageControl::FindNextPage(TTransTabSheet *CurPage, bool GoForward) const
{
    const int i = IndexOfPage(CurPage);
    if (FPages.empty() || i < 0)
        return nullptr;
    const int n = PageCount();
    return FPages[static_cast<size_t>(GoForward ? (i + 1) % n : (i + n - 1) % n)];
}

void TCustomTransPageControl::SetPageIndex(int value)
{
    if (FInSetActivePage || value < 0 || value >= PageCount())
        return;
    SetActivePage(FPages[static_cast<size_t>(value)]);
}

void TCustomTransPageControl::SetActivePage(TTransTabSheet *page)
{
    if (page && page->FTransPageControl != this)
        return;
    FInSetActivePage = true;
    try {
        ChangeActivePage(page);
    } catch (...) {
        FInSetActivePage = false;
        throw;
    }
    FInSetActivePage = false;
    if (FNameLabel) {
        if (!page)
            FNameLabel->SetCaption(QStringLiteral("No Page"));
        else if (FActivePage == page)
            FNameLabel->SetCaption(page->Name());
    }
}

void TCustomTransPageControl::SetTopMargin(int value)
{
    if (FTopMargin == value)
        return;
    FTopMargin = value;
    for (TTransTabSheet *page : FPages)
        SetPagePosition(page);
}

void TCustomTransPageControl::SetPagePosition(TTransTabSheet *Page)
{
    Page->SetAlign(alNone);
    Page->SetBounds(0, FTopMargin, Width(), Height() - FTopMargin);
    Page->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

void TCustomTransPageControl::ChangeActivePage(TTransTabSheet *Page)
{
    if (FActivePage == Page)
        return;
    TForm *form = GetParentForm(this);
    // A control of the old page that keeps the focus keeps the old page too.
    if (form && FActivePage) {
        TWinControl *focused = form->ActiveControl();
        if (focused && focused != FActivePage && FActivePage->ContainsControl(focused)) {
            form->SetActiveControl(FActivePage);
            if (form->ActiveControl() != FActivePage)
                return;
        }
    }
    const bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
    TTransTabSheet *oldPage = FActivePage;
    if (Page) {
        if (!quiet && OnBeforePageChange)
            OnBeforePageChange(this, oldPage, Page);
        Page->BringToFront();
        Page->SetVisible(true);
        if (form && oldPage && form->ActiveControl() == oldPage) {
            if (Page->CanFocus())
                form->SetActiveControl(Page);
            else
                form->SetActiveControl(this);
        }
    }
    if (oldPage)
        oldPage->SetVisible(false);
    FActivePage = Page;
    if (!quiet && OnAfterPageChange)
        OnAfterPageChange(this, oldPage, Page);
    // The newly shown page hands the focus on to its first child control.
    if (form && Page && form->ActiveControl() == Page) {
        for (int i = 0; i < Page->ControlCount(); ++i) {
            auto *child = dynamic_cast<TWinControl *>(Page->Controls(i));
            if (child && child->CanFocus()) {
                form->SetActiveControl(child);
                break;
            }
        }
    }
}
