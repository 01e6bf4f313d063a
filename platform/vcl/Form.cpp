#include "Form.h"

#include "Application.h"
#include "SysUtils.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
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
}

TForm::~TForm()
{
    Destroying();
    if (FModalLoop)
        FModalLoop->quit();
    if (OnDestroy)
        CallGuarded(this, [this] { OnDestroy(this); });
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
    const bool fixed = AutoSize() || (FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin);
    if (fixed) {
        w->setFixedSize(Width(), Height());
    } else {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::BoundsChanged()
{
    ApplySizeLimits();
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
