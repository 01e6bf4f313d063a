#include "WinControl.h"

#include "Application.h"
#include "Form.h"
#include "Menus.h"
#include "SysUtils.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

namespace vcl {

namespace {

struct TFlagGuard {
    explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    bool &FFlag;
};

} // namespace

TWinControl::TWinControl(TComponent *AOwner) : TWinControl(AOwner, new QWidget) {}

TWinControl::TWinControl(TComponent *AOwner, QWidget *handle) : TControl(AOwner, handle) {}

TWinControl::~TWinControl()
{
    Destroying();
    // Child controls go first, newest first; each takes its own widget with it, so
    // Qt's deletion of our widget finds none of them left.
    while (!FControls.empty()) {
        TControl *c = FControls.back();
        RemoveControl(c);
        c->Free();
    }
}

bool TWinControl::ContainsControl(const TControl *control) const
{
    for (const TControl *c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl *control)
{
    FControls.push_back(control);
    control->FParent = this;
}

void TWinControl::RemoveControl(TControl *control)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    control->FParent = nullptr;
    if (!ComponentState().Contains(csDestroying))
        AlignControls();
}

void TWinControl::MoveControl(TControl *control, bool toFront)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    if (toFront)
        FControls.push_back(control);
    else
        FControls.insert(FControls.begin(), control);
}

void TWinControl::NotifyChildren(void (TControl::*method)())
{
    const std::vector<TControl *> children = FControls;
    for (TControl *c : children)
        (c->*method)();
}

void TWinControl::EnableAlign()
{
    if (FAlignDisabled > 0 && --FAlignDisabled == 0)
        AlignControls();
}

void TWinControl::AlignControls()
{
    if (FAlignDisabled || FAligning || ComponentState().Contains(csDestroying))
        return;
    {
        TFlagGuard guard(FAligning);
        TRect r = ClientRect();
        AdjustClientRect(r);
        auto group = [&](TAlign a, auto less) {
            std::vector<TControl *> list;
            for (TControl *c : FControls)
                if (c->Align() == a && c->Visible())
                    list.push_back(c);
            std::stable_sort(list.begin(), list.end(), less);
            return list;
        };
        for (TControl *c : group(alTop, [](TControl *a, TControl *b) { return a->Top() < b->Top(); })) {
            c->SetAlignedBounds(r.Left, r.Top, r.Width(), c->Height());
            r.Top += c->Height();
        }
        for (TControl *c : group(alBottom, [](TControl *a, TControl *b) { return a->Top() > b->Top(); })) {
            c->SetAlignedBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
            r.Bottom -= c->Height();
        }
        for (TControl *c : group(alLeft, [](TControl *a, TControl *b) { return a->Left() < b->Left(); })) {
            c->SetAlignedBounds(r.Left, r.Top, c->Width(), std::max(r.Height(), 0));
            r.Left += c->Width();
        }
        for (TControl *c : group(alRight, [](TControl *a, TControl *b) { return a->Left() > b->Left(); })) {
            c->SetAlignedBounds(r.Right - c->Width(), r.Top, c->Width(), std::max(r.Height(), 0));
            r.Right -= c->Width();
        }
        for (TControl *c : group(alClient, [](TControl *, TControl *) { return false; }))
            c->SetAlignedBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));

        // Anchored children keep their distances to the anchored sides.
        for (TControl *c : FControls) {
            if (c->Align() != alNone || c->ComponentState().Contains(csLoading))
                continue;
            const TAnchors a = c->Anchors();
            if (a == TAnchors{akLeft, akTop})
                continue;
            if (c->FAnchorParentWidth == 0 && c->FAnchorParentHeight == 0) {
                // Placed before this control had a size: count from now on.
                c->UpdateAnchorRules();
                continue;
            }
            const TRect b = c->FAnchorBounds;
            const int dw = ClientWidth() - c->FAnchorParentWidth;
            const int dh = ClientHeight() - c->FAnchorParentHeight;
            int l = b.Left, t = b.Top, w = b.Width(), h = b.Height();
            if (a.Contains(akRight)) {
                if (a.Contains(akLeft))
                    w += dw;
                else
                    l += dw;
            } else if (!a.Contains(akLeft)) {
                l += dw / 2;
            }
            if (a.Contains(akBottom)) {
                if (a.Contains(akTop))
                    h += dh;
                else
                    t += dh;
            } else if (!a.Contains(akTop)) {
                t += dh / 2;
            }
            c->SetAlignedBounds(l, t, w, h);
        }
    }
    AdjustSize();
}

bool TWinControl::CanAutoSize(int &NewWidth, int &NewHeight)
{
    int w = 0, h = 0;
    bool any = false;
    for (TControl *c : FControls) {
        if (!c->Visible() || c->Align() != alNone)
            continue;
        any = true;
        w = std::max(w, c->Left() + c->Width());
        h = std::max(h, c->Top() + c->Height());
    }
    if (!any)
        return false;
    NewWidth = w;
    NewHeight = h;
    return true;
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    AlignControls();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    ApplyBackground();
}

void TWinControl::ApplyBackground()
{
    if (QWidget *w = Handle())
        w->setAutoFillBackground(!FParentBackground && Color() != clNone);
}

void TWinControl::SetParentBackground(bool value)
{
    if (FParentBackground == value)
        return;
    FParentBackground = value;
    ApplyBackground();
    Invalidate();
}

bool TWinControl::CanFocus() const
{
    if (!Handle())
        return false;
    for (const TControl *c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
    QWidget *w = Handle();
    if (w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::ClickFocus);
    if (w->window()->isVisible() && !w->window()->isActiveWindow())
        w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return Handle() && Handle()->hasFocus();
}

void TWinControl::SetTabStop(bool value)
{
    if (FTabStop == value)
        return;
    FTabStop = value;
    FocusPolicyChanged();
}

void TWinControl::FocusPolicyChanged()
{
    QWidget *w = Handle();
    if (!w)
        return;
    if (FTabStop)
        w->setFocusPolicy(Qt::StrongFocus);
    else if (w->focusPolicy() & Qt::TabFocus)
        w->setFocusPolicy(Qt::ClickFocus);
}

void TWinControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

bool TWinControl::IsKeyTarget(QWidget *watched) const
{
    // Qt passes a key the focused widget ignored on to its parents; the key belongs to
    // the control of the focused widget and is handled there only.
    QWidget *fw = QApplication::focusWidget();
    if (!fw || fw == watched || !watched->isAncestorOf(fw))
        return true;
    return TControl::FromHandle(fw) == this;
}

bool TWinControl::DispatchShortCut(TShortCut shortCut)
{
    // The context menus of the control and its parents first, then the nearest form, then
    // the main form (whose actions also serve the program's other windows).
    TWinControl *form = nullptr;
    for (TControl *c = this; c && !form; c = c->Parent()) {
        if (TPopupMenu *menu = c->PopupMenu(); menu && menu->IsShortCut(shortCut))
            return true;
        if (auto *w = dynamic_cast<TWinControl *>(c); w && w->IsWindow())
            form = w;
    }
    if (form && form->IsShortCut(shortCut))
        return true;
    TWinControl *main = Application ? Application->MainForm() : nullptr;
    return main && main != form && main->Enabled() && main->IsShortCut(shortCut);
}

bool TWinControl::HandleKey(QWidget *watched, QKeyEvent *event)
{
    if (FResendingKey || !IsKeyTarget(watched))
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    TWinControl *preview = nullptr;
    for (TWinControl *p = Parent(); p; p = p->Parent())
        if (p->PreviewsKeys())
            preview = p;

    std::uint16_t key = VirtualKeyFromEvent(*event);
    const TShiftState shift = ShiftStateFromQt(event->modifiers());
    // Shortcuts come before the control sees the key.
    if (press && key != 0 && DispatchShortCut(ShortCut(key, shift)))
        return true;
    // Windows sends no key-up for the repeats of a held key.
    if (key != 0 && (press || !event->isAutoRepeat())) {
        if (preview) {
            press ? preview->KeyDown(key, shift) : preview->KeyUp(key, shift);
            if (key == 0)
                return true;
        }
        press ? KeyDown(key, shift) : KeyUp(key, shift);
        if (key == 0)
            return true;
        if (press && key == VK_APPS && PopupContextMenu(QCursor::pos()))
            return true;
    }
    if (!press || event->text().isEmpty())
        return false;

    QChar typed = event->text().at(0);
    // Ctrl with a letter types the control character, as Windows translates it.
    if (shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && key >= 'A' && key <= 'Z')
        typed = QChar(key - 'A' + 1);
    QChar ch = typed;
    if (preview) {
        preview->KeyPress(ch);
        if (ch.isNull())
            return true;
    }
    KeyPress(ch);
    if (ch.isNull())
        return true;
    if (ch != event->text().at(0)) {
        // A handler replaced the character: the widget gets the new one instead.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(ch), event->isAutoRepeat(),
                           static_cast<ushort>(event->count()));
        TFlagGuard guard(FResendingKey);
        QCoreApplication::sendEvent(watched, &replaced);
        return true;
    }
    return false;
}

bool TWinControl::WidgetEvent(QWidget *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (HandleKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching between windows or opening a popup keeps the focused control.
        if (watched == Handle() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            event->type() == QEvent::FocusIn ? DoEnter() : DoExit();
        break;
    }
    default:
        break;
    }
    return TControl::WidgetEvent(watched, event);
}

} // namespace vcl
