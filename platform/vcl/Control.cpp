#include "Control.h"

#include "ControlBridge.h"
#include "Menus.h"
#include "MessageEvent.h"
#include "SysUtils.h"
#include "WinControl.h"
#include "WindowTarget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QVariant>

namespace vcl {

namespace {

bool MouseButtonOf(Qt::MouseButton b, TMouseButton &out)
{
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

Qt::CursorShape CursorShape(TCursor c)
{
    switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

void TSizeConstraints::Set(int &field, int value)
{
    value = std::max(value, 0);
    if (field == value)
        return;
    field = value;
    if (OnChange)
        OnChange(nullptr);
}

void TSizeConstraints::Apply(int &width, int &height) const
{
    if (FMaxWidth > 0)
        width = std::min(width, FMaxWidth);
    if (FMaxHeight > 0)
        height = std::min(height, FMaxHeight);
    width = std::max(width, FMinWidth);
    height = std::max(height, FMinHeight);
}

TControl::TControl(TComponent *AOwner, QWidget *handle)
    : TComponent(AOwner), FHandle(handle), FBridge(std::make_unique<TControlBridge>(this)),
      FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>())
{
    FConstraints->OnChange = [this](TObject *) { SetBounds(FLeft, FTop, FWidth, FHeight); };
    handle->setProperty(kControlProperty, QVariant::fromValue(static_cast<void *>(this)));
    handle->installEventFilter(FBridge.get());
    handle->setMouseTracking(true);
    handle->hide();
    FFont->OnChange = [this](TObject *) {
        if (!FInheritingFont)
            FParentFont = false;
        FontChanged();
        if (auto *w = dynamic_cast<TWinControl *>(this))
            w->NotifyChildren(&TControl::ParentFontChanged);
    };
    ApplyFont();
    // Every control sets its own colours, so none inherits its parent's through Qt.
    ApplyColor();
    RegisterMessageTarget(this);
}

TControl::~TControl()
{
    UnregisterMessageTarget(this);
    RetireWindowTarget(this);
    Destroying();
    if (FParent)
        FParent->RemoveControl(this);
    FBridge->Detach();
    if (QWidget *w = FHandle.data()) {
        w->removeEventFilter(FBridge.get());
        w->setProperty(kControlProperty, QVariant());
        delete w;
    }
}

TControl *TControl::FromHandle(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid())
            return static_cast<TControl *>(v.value<void *>());
    }
    return nullptr;
}

void TControl::WatchWidget(QWidget *w)
{
    w->installEventFilter(FBridge.get());
    w->setMouseTracking(true);
}

void TControl::BeforeDestruction()
{
    TComponent::BeforeDestruction();
    DestroyHandle();
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu *value)
{
    if (FPopupMenu == value)
        return;
    FPopupMenu = value;
    if (value)
        value->FreeNotification(this);
}

TPopupMenu *TControl::NearestPopupMenu() const
{
    for (const TControl *c = this; c; c = c->Parent())
        if (c->FPopupMenu)
            return c->FPopupMenu;
    return nullptr;
}

bool TControl::PopupContextMenu(const QPoint &at)
{
    TPopupMenu *menu = NearestPopupMenu();
    if (!menu)
        return false;
    menu->SetPopupComponent(this);
    menu->Popup(at.x(), at.y());
    return true;
}

void TControl::HandleNeeded()
{
    if (FWindowCreated || !FHandle)
        return;
    if (FParent)
        FParent->HandleNeeded();
    if (FWindowCreated)
        return;
    CreateHandle();
    // The children's windows follow once this one is complete.
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->NotifyChildren(&TControl::HandleNeeded);
}

void TControl::CreateHandle()
{
    FWindowCreated = true;
    SendMessage(this, WM_CREATE, 0, 0);
}

void TControl::DestroyHandle()
{
    if (!FWindowCreated)
        return;
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->NotifyChildren(&TControl::DestroyHandle);
    SendMessage(this, WM_DESTROY, 0, 0);
    SendMessage(this, WM_NCDESTROY, 0, 0);
    FWindowCreated = false;
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw Exception(QStringLiteral("Control '%1' cannot have itself as parent").arg(Name()));
    // A control's window lives inside its parent's; a form keeps its own window.
    if (FParent && !AParent && !IsWindow())
        DestroyHandle();
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
    if (QWidget *w = FHandle.data()) {
        w->setParent(AParent ? AParent->ClientHandle() : nullptr, w->windowFlags() & ~Qt::WindowType_Mask);
        ApplyGeometry();
        ApplyVisibility();
    }
    ParentFontChanged();
    ParentColorChanged();
    UpdateAnchorRules();
    RequestAlign();
    if (AParent && AParent->WindowCreated())
        HandleNeeded();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    SetBoundsCore(ALeft, ATop, AWidth, AHeight, true);
}

void TControl::SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    SetBoundsCore(ALeft, ATop, AWidth, AHeight, false);
}

void TControl::SetBoundsCore(int ALeft, int ATop, int AWidth, int AHeight, bool rebase)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
        AWidth = FWidth;
        AHeight = FHeight;
    }
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    FConstraints->Apply(AWidth, AHeight);
    const bool moved = ALeft != FLeft || ATop != FTop;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    if (!moved && !sized) {
        if (rebase)
            UpdateAnchorRules();
        return;
    }
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    ApplyGeometry();
    if (rebase)
        UpdateAnchorRules();
    if (sized) {
        if (auto *w = dynamic_cast<TWinControl *>(this))
            w->AlignControls();
        Resize();
    }
    BoundsChanged();
    if (FParent && (FAlign != alNone || FParent->AutoSize()))
        RequestAlign();
}

void TControl::ApplyGeometry()
{
    QWidget *w = FHandle.data();
    if (!w)
        return;
    const int height = FHeight + NonClientHeight();
    if (IsWindow() && w->isWindow()) {
        w->move(FLeft, FTop);
        w->resize(FWidth, height);
    } else {
        w->setGeometry(FLeft, FTop, FWidth, height);
    }
}

void TControl::UpdateAnchorRules()
{
    FAnchorBounds = BoundsRect();
    FAnchorParentWidth = FParent ? FParent->ClientWidth() : 0;
    FAnchorParentHeight = FParent ? FParent->ClientHeight() : 0;
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->AlignControls();
}

void TControl::Loaded()
{
    TComponent::Loaded();
    UpdateAnchorRules();
    AdjustSize();
}

TPoint TControl::ClientToScreen(const TPoint &p) const
{
    if (const QWidget *w = FHandle.data()) {
        const QPoint g = w->mapToGlobal(QPoint(p.X, p.Y));
        return {g.x(), g.y()};
    }
    TPoint r{p.X + FLeft, p.Y + FTop};
    return FParent ? FParent->ClientToScreen(r) : r;
}

TPoint TControl::ScreenToClient(const TPoint &p) const
{
    const TPoint origin = ClientToScreen({0, 0});
    return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    ApplyVisibility();
    VisibleChanged();
    RequestAlign();
}

void TControl::ApplyVisibility()
{
    QWidget *w = FHandle.data();
    if (!w)
        return;
    // A control shows only inside a parent; forms are windows of their own.
    const bool show = FVisible && (FParent || IsWindow());
    if (w->isHidden() == show)
        w->setVisible(show);
}

bool TControl::Showing() const
{
    return FHandle && FHandle->isVisible();
}

void TControl::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    if (FHandle)
        FHandle->setEnabled(value);
    EnabledChanged();
    Invalidate();
}

void TControl::SetAlign(TAlign value)
{
    if (FAlign == value)
        return;
    FAlign = value;
    if (value == alNone)
        UpdateAnchorRules();
    RequestAlign();
}

void TControl::SetAnchors(TAnchors value)
{
    if (FAnchors == value)
        return;
    FAnchors = value;
    UpdateAnchorRules();
}

void TControl::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    AdjustSize();
}

void TControl::AdjustSize()
{
    if (!FAutoSize)
        return;
    int w = FWidth, h = FHeight;
    if (CanAutoSize(w, h))
        SetBounds(FLeft, FTop, w, h);
}

void TControl::SetColor(TColor value)
{
    FParentColor = false;
    if (FColor == value)
        return;
    FColor = value;
    ColorChanged();
    Invalidate();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::SetParentColor(bool value)
{
    if (FParentColor == value)
        return;
    FParentColor = value;
    ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent || FParent->Color() == FColor)
        return;
    FColor = FParent->Color();
    ColorChanged();
    Invalidate();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::ColorChanged()
{
    ApplyColor();
}

void TControl::ApplyColor()
{
    QWidget *w = FHandle.data();
    if (!w || FColor == clNone || FColor == clDefault)
        return;
    QPalette pal = w->palette();
    const QColor c = ColorToQColor(FColor);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

void TControl::SetFont(const TFont *value)
{
    if (value)
        FFont->Assign(*value);
    FParentFont = false;
}

void TControl::SetParentFont(bool value)
{
    if (FParentFont == value)
        return;
    FParentFont = value;
    ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    FInheritingFont = true;
    FFont->Assign(*FParent->Font());
    FInheritingFont = false;
}

void TControl::FontChanged()
{
    ApplyFont();
    AdjustSize();
    Invalidate();
}

void TControl::ApplyFont()
{
    QWidget *w = FHandle.data();
    if (!w)
        return;
    w->setFont(FFont->ToQFont());
    QPalette pal = w->palette();
    const QColor c = ColorToQColor(FFont->Color());
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

void TControl::SetText(const QString &value)
{
    if (value == GetText())
        return;
    StoreText(value);
}

void TControl::StoreText(const QString &value)
{
    FText = value;
    AdjustSize();
    Invalidate();
}

void TControl::SetHint(const QString &value)
{
    if (FHint == value)
        return;
    FHint = value;
    if (FHandle)
        FHandle->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetShowHint(bool value)
{
    if (FShowHint == value)
        return;
    FShowHint = value;
    if (FHandle)
        FHandle->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetCursor(TCursor value)
{
    if (FCursor == value)
        return;
    FCursor = value;
    if (!FHandle)
        return;
    if (value == crDefault)
        FHandle->unsetCursor();
    else
        FHandle->setCursor(CursorShape(value));
}

void TControl::BringToFront()
{
    if (FParent)
        FParent->MoveControl(this, true);
    if (QWidget *w = FHandle.data()) {
        w->raise();
        if (IsWindow())
            w->activateWindow();
    }
}

void TControl::SendToBack()
{
    if (FParent)
        FParent->MoveControl(this, false);
    if (FHandle)
        FHandle->lower();
}

void TControl::Invalidate()
{
    if (FHandle)
        FHandle->update();
}

void TControl::Repaint()
{
    if (FHandle)
        FHandle->repaint();
}

void TControl::Update()
{
    if (FHandle)
        FHandle->repaint();
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

bool TControl::HandleMouse(QWidget *watched, QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    QPoint pos = me->position().toPoint();
    if (watched != FHandle.data() && FHandle && FHandle->isAncestorOf(watched))
        pos = watched->mapTo(FHandle.data(), pos);
    TShiftState shift = ShiftStateFromQt(me->modifiers(), me->buttons());
    TMouseButton button = mbLeft;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!MouseButtonOf(me->button(), button))
            return false;
        if (button == mbLeft)
            FLeftDown = true;
        MouseDown(button, shift, pos.x(), pos.y());
        break;
    case QEvent::MouseButtonDblClick:
        if (!MouseButtonOf(me->button(), button))
            return false;
        if (button == mbLeft && FMouseClicks)
            DblClick();
        MouseDown(button, shift.Include(ssDouble), pos.x(), pos.y());
        break;
    case QEvent::MouseButtonRelease: {
        if (!MouseButtonOf(me->button(), button))
            return false;
        const bool click = button == mbLeft && FLeftDown && FMouseClicks && ClientRect().Contains({pos.x(), pos.y()});
        if (button == mbLeft)
            FLeftDown = false;
        if (click)
            Click();
        MouseUp(button, shift, pos.x(), pos.y());
        break;
    }
    default:
        MouseMove(shift, pos.x(), pos.y());
        break;
    }
    return FConsumeMouse;
}

bool TControl::WidgetEvent(QWidget *watched, QEvent *event)
{
    if (event->type() == TMessageEvent::EventType() && watched == FHandle.data()) {
        WndProc(static_cast<TMessageEvent *>(event)->Message);
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return HandleMouse(watched, event);
    case QEvent::Resize:
        // Only windows are resized from outside (by the user or the window manager).
        if (watched == FHandle.data() && IsWindow()) {
            const QSize s = watched->size();
            const int height = s.height() - NonClientHeight();
            if (s.width() != FWidth || height != FHeight)
                SetBoundsCore(FLeft, FTop, s.width(), height, false);
        }
        break;
    case QEvent::ContextMenu: {
        const auto *e = static_cast<QContextMenuEvent *>(event);
        // The context-menu key opens the menu from the key handling, on every platform.
        if (e->reason() == QContextMenuEvent::Keyboard)
            return NearestPopupMenu() != nullptr;
        if (PopupContextMenu(e->globalPos()))
            return true;
        break;
    }
    case QEvent::Move:
        if (watched == FHandle.data() && IsWindow() && watched->isWindow()) {
            const QPoint p = watched->pos();
            if (p.x() != FLeft || p.y() != FTop)
                SetBoundsCore(p.x(), p.y(), FWidth, FHeight, false);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace vcl
