// TControl: the base of every visible control. A control wraps one Qt widget, which it
// owns; the widget's events reach the control through an event filter (the control's
// window procedure, WidgetEvent). The owner (TComponent) frees the control; the parent
// (a TWinControl) shows it, and destroying the parent destroys its child controls.
// Properties live in fields and are pushed to the widget; a control whose widget Qt has
// destroyed keeps its fields and simply has no Handle any more.
#pragma once

#include "Classes.h"
#include "Colors.h"
#include "Graphics.h"
#include "Messages.h"
#include "Types.h"
#include "VirtualKeys.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QEvent;

namespace vcl {

class TWinControl;
class TControlBridge;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Cursor numbers of the toolkit.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

// Window messages a control's WndProc receives when its window comes and goes.
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_NCDESTROY = 0x0082;

// Minimum and maximum width and height of a control; 0 means no limit.
class TSizeConstraints {
public:
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int value) { Set(FMinWidth, value); }
    void SetMinHeight(int value) { Set(FMinHeight, value); }
    void SetMaxWidth(int value) { Set(FMaxWidth, value); }
    void SetMaxHeight(int value) { Set(FMaxHeight, value); }
    // Brings a size within the limits.
    void Apply(int &width, int &height) const;
    TNotifyEvent OnChange;

private:
    void Set(int &field, int value);
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;

class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect &r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // The client area is the whole control; the widget's frame (if any) is inside it.
    int ClientWidth() const { return FWidth; }
    int ClientHeight() const { return FHeight; }
    void SetClientWidth(int value) { SetWidth(value); }
    void SetClientHeight(int value) { SetHeight(value); }
    TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    TPoint ClientToScreen(const TPoint &p) const;
    TPoint ScreenToClient(const TPoint &p) const;

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Whether the control is really on screen: visible with all its parents.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TFont *Font() const { return FFont.get(); }
    void SetFont(const TFont *value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString &value) { SetText(value); }
    QString Text() const { return GetText(); }
    void SetText(const QString &value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    // Opened at the pointer by a right click or the context-menu key (the nearest parent's
    // when the control has none).
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *value);
    TSizeConstraints *Constraints() const { return FConstraints.get(); }
    // Opens the nearest context menu at the screen point for this control; false when
    // neither the control nor a parent has one.
    bool PopupContextMenu(const QPoint &at);

    // The control's window exists from the moment it is placed in a parent whose window
    // exists (a form's when it is first shown) until it leaves that parent or is freed
    // (by Free or its owner). Its WndProc then gets WM_CREATE, and WM_DESTROY followed by
    // WM_NCDESTROY; CreateHandle and DestroyHandle are where subclasses hook in.
    bool WindowCreated() const { return FWindowCreated; }
    // Creates the window now (with its parents' and children's) if it does not exist yet.
    void HandleNeeded();

    void BringToFront();
    void SendToBack();
    void Invalidate();
    // Paints at once.
    void Repaint();
    void Update();
    void Refresh() { Repaint(); }

    QWidget *Handle() const { return FHandle.data(); }
    bool HandleAllocated() const { return !FHandle.isNull(); }
    // The control whose widget is w or holds w.
    static TControl *FromHandle(const QWidget *w);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The control's window procedure: every event of its widget (and of the inner
    // widgets it watches) arrives here first; true consumes the event.
    virtual bool WidgetEvent(QWidget *watched, QEvent *event);
    // Handles a window message posted or sent to the control; sets Result.
    virtual void WndProc(TMessage &Message) { (void)Message; }

    void Loaded() override;
    void BeforeDestruction() override;

protected:
    TControl(TComponent *AOwner, QWidget *handle);

    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Base: marks the window created, then sends WM_CREATE; the children's windows are
    // created after it returns.
    virtual void CreateHandle();
    // Base: destroys the children's windows, sends WM_DESTROY and WM_NCDESTROY, then marks
    // the window gone. Does nothing when no window exists.
    virtual void DestroyHandle();
    // Height of what a window holds above its client area (a form's menu bar).
    virtual int NonClientHeight() const { return 0; }
    // Applies the bounds to the widget again (after the non-client area changed).
    void ApplyGeometry();

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // After the size changed.
    virtual void Resize();
    // After the position or size changed (the window-position-changed message).
    virtual void BoundsChanged() {}
    // Asked before the size changes; may change the size asked for, false refuses it.
    virtual bool CanResize(int &NewWidth, int &NewHeight) { (void)NewWidth; (void)NewHeight; return true; }
    // The size the control wants when AutoSize is on; false leaves the size alone.
    virtual bool CanAutoSize(int &NewWidth, int &NewHeight) { (void)NewWidth; (void)NewHeight; return false; }
    virtual void AdjustSize();

    virtual QString GetText() const { return FText; }
    // Stores a new text (the control's caption by default); called only on a change.
    virtual void StoreText(const QString &value);
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void EnabledChanged() {}
    virtual void VisibleChanged() {}

    // Watches another widget of the control (a viewport, an inner editor) for events.
    void WatchWidget(QWidget *w);
    // Sets bounds without remembering them as the anchored position (used by alignment).
    void SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void UpdateAnchorRules();
    void RequestAlign();
    // Whether the control's widget is a window of its own (forms).
    virtual bool IsWindow() const { return false; }
    void ApplyVisibility();
    // A window shown or hidden by Qt (closed, for instance) reports it here.
    void VisibleFromWidget(bool value) { FVisible = value; }
    // Whether mouse events the control handled are kept from Qt's own handling (plain
    // widgets); stock widgets need them to work and accept them themselves.
    bool FConsumeMouse = true;
    // Whether a press and release of the left button over the control is a click.
    bool FMouseClicks = true;

    QString FText;

private:
    TPopupMenu *NearestPopupMenu() const;
    void ApplyFont();
    void ApplyColor();
    bool HandleMouse(QWidget *watched, QEvent *event);
    void ParentFontChanged();
    void ParentColorChanged();
    void SetBoundsCore(int ALeft, int ATop, int AWidth, int AHeight, bool rebase);

    QPointer<QWidget> FHandle;
    std::unique_ptr<TControlBridge> FBridge;
    TWinControl *FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FAutoSize = false;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    // Bounds and parent client size the anchors are counted from.
    TRect FAnchorBounds;
    int FAnchorParentWidth = 0, FAnchorParentHeight = 0;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FInheritingFont = false;
    QString FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
    bool FLeftDown = false;
    TPopupMenu *FPopupMenu = nullptr;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FWindowCreated = false;

    friend class TWinControl;
};

} // namespace vcl
