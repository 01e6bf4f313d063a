// TForm: a top-level window. Its Width and Height are the client area's (the window
// frame belongs to the window manager); Left and Top are the frame's position. Closing
// runs OnCloseQuery and OnClose, then hides, frees or minimises the form; closing the
// application's main form ends the application. With KeyPreview the form's key events
// run before those of the focused control. OnCreate runs once the form is built: after
// the loading scope of a form built in code, or when the application creates it.
#pragma once

#include "Button.h"
#include "CustomControl.h"
#include "Screen.h"

class QEventLoop;

namespace vcl {

class TMainMenu;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TForm : public TCustomControl {
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value);
    bool Active() const;
    // The control with the focus inside the form (or the one to get it when shown).
    TWinControl *ActiveControl() const;
    void SetActiveControl(TWinControl *value);

    // The menu bar above the client area; Width and Height stay the client area's.
    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *value);
    // The monitor the form is on.
    TMonitor Monitor() const { return Screen->MonitorOf(this); }
    // A form given a parent becomes a child window of that control (a borderless, disabled
    // form placed over a control, say); without a parent it is a window again.
    void SetParent(TWinControl *AParent) override;
    QWidget *ClientHandle() const override;

    void Show();
    // Shows the form without a border over the whole monitor of its owner (of the owner's
    // window when the owner is a control, else of the form) and brings it to the front.
    void ShowFullScreen();
    // Shows the form modally and returns the ModalResult that closed it. Throws
    // Exception("Cannot make a visible window modal") for a visible form.
    TModalResult ShowModal();
    void Close();
    // Frees the form once the current event is done.
    void Release();
    // Runs OnCreate unless it already ran.
    void AfterConstruction();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    bool WidgetEvent(QWidget *watched, QEvent *event) override;
    void Loaded() override;

protected:
    bool IsWindow() const override { return true; }
    int NonClientHeight() const override;
    // The menu's items and shortcuts, then the action lists the form owns, in creation
    // order; the first item or action with the shortcut takes it.
    bool IsShortCut(TShortCut shortCut) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    bool PreviewsKeys() const override { return FKeyPreview; }
    void Paint() override;
    QString GetText() const override { return FText; }
    void StoreText(const QString &value) override;
    void BoundsChanged() override;
    void AdjustSize() override;
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction &Action);
    virtual void DoShow();
    virtual void DoHide();

private:
    void LayOutMenu();
    void ApplyWindowFlags();
    void ApplySizeLimits();
    void PlaceOnScreen();
    bool ClickDialogButton(int qtKey);
    bool FKeyPreview = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FCreated = false;
    bool FPlaced = false;
    QPointer<QWidget> FPendingFocus;
    QEventLoop *FModalLoop = nullptr;
    TMainMenu *FMenu = nullptr;
    // Holds the child controls below the menu bar once the form has a menu.
    QPointer<QWidget> FClient;
};

// The form that holds control (the control itself when it is a form), or nullptr.
TForm *GetParentForm(TControl *control);

} // namespace vcl
