// TForm: a top-level window. Its Width and Height are the client area's (the window
// frame belongs to the window manager); Left and Top are the frame's position. Closing
// runs OnCloseQuery and OnClose, then hides, frees or minimises the form; closing the
// application's main form ends the application. With KeyPreview the form's key events
// run before those of the focused control. OnCreate runs once the form is built: after
// the loading scope of a form built in code, or when the application creates it.
#pragma once

#include "Button.h"
#include "CustomControl.h"

class QEventLoop;

namespace vcl {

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

    void Show();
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
};

// The form that holds control (the control itself when it is a form), or nullptr.
TForm *GetParentForm(TControl *control);

} // namespace vcl
