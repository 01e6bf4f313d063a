#include "Form.h"

#include "ActnList.h"
#include "Application.h"
#include "Menus.h"
#include "SysUtils.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

namespace vcl {

TForm *GetParentForm(TControl *control)
{
    if (!control)
        return nullptr;
    while (control->Parent())
        control = control->Parent();
    return dynamic_cast<TForm *>(control);
}

TForm::TForm(TComponent *AOwner) : TCustomControl(AOwner, new QWidget(nullptr, Qt::Window))
{
    VisibleFromWidget(false);
    SetParentFont(false);
    SetTabStop(false);
    SetBounds(0, 0, 320, 240);
    ApplyWindowFlags();
    // The window manager keeps the window within the limits too.
    Constraints()->OnChange = [this, clamp = Constraints()->OnChange](TObject *sender) {
        clamp(sender);
        ApplySizeLimits();
    };
}

TForm::~TForm()
{
    Destroying();
    if (FModalLoop)
        FModalLoop->quit();
    if (OnDestroy)
        CallGuarded(this, [this] { OnDestroy(this); });
}

void TForm::SetMenu(TMainMenu *value)
{
    if (FMenu == value)
        return;
    if (FMenu && FMenu->MenuBar(Handle()))
        FMenu->MenuBar(Handle())->hide();
    FMenu = value;
    if (value) {
        value->FreeNotification(this);
        if (!FClient) {
            FClient = new QWidget(Handle());
            FClient->show();
            for (int i = 0; i < ControlCount(); ++i) {
                QWidget *w = Controls(i)->Handle();
                if (!w || w->parentWidget() != Handle())
                    continue;
                const bool hidden = w->isHidden();
                w->setParent(FClient.data());
                if (!hidden)
                    w->show();
            }
        }
        value->MenuBar(Handle())->show();
    }
    ApplyGeometry();
    ApplySizeLimits();
    LayOutMenu();
}

QWidget *TForm::ClientHandle() const
{
    return FClient ? FClient.data() : Handle();
}

int TForm::NonClientHeight() const
{
    if (!FMenu || !Handle())
        return 0;
    return FMenu->MenuBar(Handle())->sizeHint().height();
}

void TForm::LayOutMenu()
{
    const int bar = NonClientHeight();
    if (FMenu)
        FMenu->MenuBar(Handle())->setGeometry(0, 0, Width(), bar);
    if (FClient)
        FClient->setGeometry(0, bar, Width(), Height());
}

void TForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        ApplyGeometry();
        ApplySizeLimits();
        LayOutMenu();
    }
}

bool TForm::IsShortCut(TShortCut shortCut)
{
    if (shortCut == scNone)
        return false;
    if (FMenu && FMenu->IsShortCut(shortCut))
        return true;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *list = dynamic_cast<TActionList *>(Components(i)); list && list->IsShortCut(shortCut))
            return true;
    return false;
}

void TForm::SetParent(TWinControl *AParent)
{
    TCustomControl::SetParent(AParent);
    if (!AParent) {
        ApplyWindowFlags();
        ApplyGeometry();
    }
}

void TForm::ShowFullScreen()
{
    auto *owner = dynamic_cast<TControl *>(Owner());
    const TMonitor monitor = Screen->MonitorOf(owner ? owner : this);
    SetBorderStyle(bsNone);
    FPlaced = true;
    SetBoundsRect(monitor.BoundsRect);
    Show();
    BringToFront();
}

void TForm::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (OnCreate)
        CallGuarded(this, [this] { OnCreate(this); });
}

void TForm::Loaded()
{
    TCustomControl::Loaded();
    AfterConstruction();
}

void TForm::StoreText(const QString &value)
{
    FText = value;
    if (Handle())
        Handle()->setWindowTitle(value);
}

void TForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    QWidget *w = Handle();
    if (!w)
        return;
    Qt::WindowFlags f = Qt::Window;
    switch (FBorderStyle) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsSingle:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
             | Qt::WindowCloseButtonHint;
        break;
    case bsDialog:
        f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool; break;
    default: break;
    }
    // A form placed in another control is a child window and keeps no window frame.
    if (Parent())
        return;
    if (w->windowFlags() != f) {
        const bool visible = w->isVisible();
        w->setWindowFlags(f);
        if (visible)
            w->show();
    }
    ApplySizeLimits();
}

void TForm::ApplySizeLimits()
{
    QWidget *w = Handle();
    if (!w)
        return;
    const int bar = NonClientHeight();
    const bool fixed = AutoSize() || (FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin);
    if (fixed) {
        w->setFixedSize(Width(), Height() + bar);
    } else {
        const TSizeConstraints *c = Constraints();
        w->setMinimumSize(c->MinWidth(), c->MinHeight() + (c->MinHeight() ? bar : 0));
        w->setMaximumSize(c->MaxWidth() ? c->MaxWidth() : QWIDGETSIZE_MAX,
                          c->MaxHeight() ? c->MaxHeight() + bar : QWIDGETSIZE_MAX);
    }
}

void TForm::BoundsChanged()
{
    ApplySizeLimits();
    LayOutMenu();
    TCustomControl::BoundsChanged();
}

void TForm::AdjustSize()
{
    TCustomControl::AdjustSize();
    ApplySizeLimits();
}

void TForm::SetWindowState(TWindowState value)
{
    if (FWindowState == value)
        return;
    FWindowState = value;
    if (QWidget *w = Handle())
        w->setWindowState(value == wsMaximized ? Qt::WindowMaximized
                                               : value == wsMinimized ? Qt::WindowMinimized : Qt::WindowNoState);
}

void TForm::SetModalResult(TModalResult value)
{
    FModalResult = value;
    if (FModalLoop && value != mrNone)
        FModalLoop->quit();
}

bool TForm::Active() const
{
    return Handle() && Handle()->isActiveWindow();
}

TWinControl *TForm::ActiveControl() const
{
    QWidget *w = Handle();
    if (!w)
        return nullptr;
    QWidget *focus = w->focusWidget() ? w->focusWidget() : FPendingFocus.data();
    return dynamic_cast<TWinControl *>(TControl::FromHandle(focus));
}

void TForm::SetActiveControl(TWinControl *value)
{
    if (!value) {
        FPendingFocus = nullptr;
        return;
    }
    if (Showing())
        value->SetFocus();
    else
        FPendingFocus = value->Handle();
}

void TForm::PlaceOnScreen()
{
    if (FPlaced)
        return;
    FPlaced = true;
    // A form inside another control stays where it was put.
    if (Parent())
        return;
    QRect area;
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
        if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
    } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        TForm *other = FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TForm *>(Owner());
        if (other && other != this)
            area = QRect(other->Left(), other->Top(), other->Width(), other->Height());
    }
    if (area.isValid())
        SetBounds(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2, Width(),
                  Height());
}

void TForm::Show()
{
    HandleNeeded();
    PlaceOnScreen();
    // A window shown anew comes up in front; one already shown is brought there.
    if (Showing())
        BringToFront();
    SetVisible(true);
}

TModalResult TForm::ShowModal()
{
    if (Visible() || FModal)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    FModal = true;
    FModalResult = mrNone;
    Handle()->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    FModalLoop = &loop;
    TCloseAction action = caNone;
    for (;;) {
        if (FModalResult == mrNone && !Application->Terminated())
            loop.exec();
        if (Application->Terminated())
            FModalResult = mrCancel;
        if (FModalResult == mrNone)
            continue;
        // Closing may still be refused.
        action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action != caNone || Application->Terminated())
            break;
        FModalResult = mrNone;
    }
    FModalLoop = nullptr;
    Hide();
    Handle()->setWindowModality(Qt::NonModal);
    FModal = false;
    if (action == caFree)
        Release();
    return FModalResult;
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction &Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TForm::Close()
{
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
        Hide();
        Release();
        break;
    default: Hide(); break;
    }
}

void TForm::Release()
{
    QPointer<QWidget> handle = Handle();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handle] {
            if (handle)
                if (auto *form = dynamic_cast<TForm *>(TControl::FromHandle(handle)))
                    form->Free();
        },
        Qt::QueuedConnection);
}

bool TForm::ClickDialogButton(int qtKey)
{
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    if (!enter && qtKey != Qt::Key_Escape)
        return false;
    std::function<TButton *(TWinControl *)> find = [&](TWinControl *p) -> TButton * {
        for (int i = 0; i < p->ControlCount(); ++i) {
            TControl *c = p->Controls(i);
            if (!c->Visible() || !c->Enabled())
                continue;
            if (auto *b = dynamic_cast<TButton *>(c); b && (enter ? b->Default() : b->Cancel()))
                return b;
            if (auto *w = dynamic_cast<TWinControl *>(c))
                if (TButton *b = find(w))
                    return b;
        }
        return nullptr;
    };
    if (TButton *b = find(this)) {
        b->Click();
        return true;
    }
    return false;
}

bool TForm::WidgetEvent(QWidget *watched, QEvent *event)
{
    if (watched == Handle()) {
        switch (event->type()) {
        case QEvent::Close:
            // Closing goes through the form's own rules, which hide or free it.
            event->ignore();
            Close();
            return true;
        case QEvent::Show:
            if (!event->spontaneous()) {
                VisibleFromWidget(true);
                DoShow();
                if (FPendingFocus) {
                    FPendingFocus->setFocus(Qt::OtherFocusReason);
                    FPendingFocus = nullptr;
                }
            }
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) {
                VisibleFromWidget(false);
                DoHide();
            }
            break;
        case QEvent::WindowActivate:
            if (OnActivate)
                OnActivate(this);
            break;
        case QEvent::WindowDeactivate:
            if (OnDeactivate)
                OnDeactivate(this);
            break;
        default:
            break;
        }
    }
    if (TCustomControl::WidgetEvent(watched, event))
        return true;
    // Enter and Escape no control wanted click the default and cancel buttons.
    if (watched == Handle() && event->type() == QEvent::KeyPress)
        return ClickDialogButton(static_cast<QKeyEvent *>(event)->key());
    return false;
}

} // namespace vcl
