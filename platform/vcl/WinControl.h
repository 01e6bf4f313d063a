// TWinControl: a control that can hold child controls and take the keyboard focus. It
// lays out its aligned and anchored children, and turns its widget's key events into
// key-down, key-up and key-press events with Windows virtual-key codes; a form with
// KeyPreview sees each key before the focused control.
#pragma once

#include "Control.h"
#include "ShortCuts.h"

#include <vector>

class QKeyEvent;

namespace vcl {

using TKeyEvent = std::function<void(TObject *Sender, std::uint16_t &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

class TWinControl : public TControl {
public:
    // A plain container widget.
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl *Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }
    bool ContainsControl(const TControl *control) const;
    // The widget child controls are placed in (the control's own by default).
    virtual QWidget *ClientHandle() const { return Handle(); }

    void SetFocus();
    bool Focused() const;
    // Visible and enabled, with every parent.
    virtual bool CanFocus() const;
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // Whether the control paints its parent's background instead of its colour.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool value);

    // Lays the children out again: aligned ones by alignment, the others by anchors.
    void AlignControls();
    void Realign() { AlignControls(); }
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    bool WidgetEvent(QWidget *watched, QEvent *event) override;
    void Loaded() override;

protected:
    TWinControl(TComponent *AOwner, QWidget *handle);

    virtual void KeyDown(std::uint16_t &Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    virtual void DoEnter();
    virtual void DoExit();
    // Runs what the shortcut stands for (a form's menu items and actions); true when it ran.
    virtual bool IsShortCut(TShortCut shortCut) { (void)shortCut; return false; }
    // Whether this control sees keys before its focused descendants (forms).
    virtual bool PreviewsKeys() const { return false; }
    // The part of the client area aligned children share.
    virtual void AdjustClientRect(TRect &rect) const { (void)rect; }
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;
    void ColorChanged() override;
    void ApplyBackground();

private:
    void InsertControl(TControl *control);
    void RemoveControl(TControl *control);
    void MoveControl(TControl *control, bool toFront);
    void NotifyChildren(void (TControl::*method)());
    bool IsKeyTarget(QWidget *watched) const;
    bool HandleKey(QWidget *watched, QKeyEvent *event);
    bool DispatchShortCut(TShortCut shortCut);
    void FocusPolicyChanged();

    std::vector<TControl *> FControls;
    bool FTabStop = false;
    bool FParentBackground = false;
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FResendingKey = false;

    friend class TControl;
};

} // namespace vcl
