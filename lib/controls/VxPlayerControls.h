// TVxPlayerControls: the transport button bar. A row of up to twelve glyph buttons (go to
// start, fast rewind, step back, stop, play, step forward, fast forward, go to end, mark
// in, mark out, play selection, capture) that drives a player bound through PlayerLib and
// follows its state through the player's notification hooks. Without a player the clicks
// are reported through OnControlEvent. The buttons sit at fixed widths (the bar then takes
// their width) or are stretched over the bar's width (AutoSpace).
#pragma once

#include "player/VxCommonPlayer.h"
#include "vcl/Bitmap.h"
#include "vcl/FileDialog.h"
#include "vcl/Jpeg.h"
#include "vcl/SpeedButton.h"

#include <array>
#include <memory>

using TButtons = std::array<vcl::TSpeedButton *, 12>;
using TButtonDims = std::array<int, 12>;
using TControlEvent = std::function<void(vcl::TObject *Sender, TControlOption Option, TSpeedType Speed)>;

// One value per button (a width, or the gap after the button), in button order.
class TButtonParams : public vcl::TObject {
public:
    explicit TButtonParams(int InitialValue);
    ~TButtonParams() override;

    int GotToStart() const { return FGotToStart; }
    void SetGotToStart(int Value) { Set(FGotToStart, Value); }
    int FR() const { return FFR; }
    void SetFR(int Value) { Set(FFR, Value); }
    int StepBack() const { return FStepBack; }
    void SetStepBack(int Value) { Set(FStepBack, Value); }
    int Stop() const { return FStop; }
    void SetStop(int Value) { Set(FStop, Value); }
    int Play() const { return FPlay; }
    void SetPlay(int Value) { Set(FPlay, Value); }
    int StepForward() const { return FStepForward; }
    void SetStepForward(int Value) { Set(FStepForward, Value); }
    int FF() const { return FFF; }
    void SetFF(int Value) { Set(FFF, Value); }
    int GotToEnd() const { return FGotToEnd; }
    void SetGotToEnd(int Value) { Set(FGotToEnd, Value); }
    int MarkIn() const { return FMarkIn; }
    void SetMarkIn(int Value) { Set(FMarkIn, Value); }
    int MarkOut() const { return FMarkOut; }
    void SetMarkOut(int Value) { Set(FMarkOut, Value); }
    int PlaySelection() const { return FPlaySelection; }
    void SetPlaySelection(int Value) { Set(FPlaySelection, Value); }
    int Capture() const { return FCapture; }
    void SetCapture(int Value) { Set(FCapture, Value); }

    // The twelve values in button order.
    TButtonDims Dims() const;
    // Adds Increment to all twelve values (whatever the set holds) without OnChange; a
    // value never drops below 0.
    void ApplyIncrement(int Increment, TButtonSet ButtonSet);

    vcl::TNotifyEvent OnChange;

private:
    void Set(int &Field, int Value);
    int *Fields[12];
    int FFF, FCapture, FFR, FMarkOut, FMarkIn, FStepForward, FStop, FStepBack, FGotToEnd, FGotToStart, FPlay,
        FPlaySelection;
};

// The gaps after the buttons: only its defaults differ from TButtonParams'.
class TButtonSpacings : public TButtonParams {
public:
    using TButtonParams::TButtonParams;
};

class TVxPlayerControls : public vcl::TCustomControl {
public:
    explicit TVxPlayerControls(vcl::TComponent *AOwner);
    ~TVxPlayerControls() override;

    // Presses (play selection: toggles) and clicks the button, while the bar is Enabled and
    // the button visible; false otherwise.
    bool ButtonClick(TPLBtnType Btn);
    // Shows the button pressed without clicking it; never for the step and capture buttons.
    bool ButtonDown(TPLBtnType Btn);
    // Sets the button's down state if it exists, then refreshes the play-selection enabling.
    void ButtonState(TPLBtnType Btn, bool BtnDown);
    TButtons Buttons() const { return FButtons; }
    void PlaySelEnable(bool Enabled);
    // Releases and clicks the pressed mark button, so the player drops the mark.
    bool RemoveMarkIn() { return RemoveMark(btMarkIn); }
    bool RemoveMarkOut() { return RemoveMark(btMarkOut); }
    // The player-state hook.
    void StateUpdate(vcl::TObject *Sender, TPlayerState State);

    bool AutoEnable() const { return FAutoEnable; }
    void SetAutoEnable(bool Value);
    bool AutoSpace() const { return FAutoSpace; }
    void SetAutoSpace(bool Value);
    // The bar's own activity (not the widget's enabled state); default false.
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TButtonParams *ButtonWidths() const { return FButtonWidths.get(); }
    TButtonSpacings *ButtonSpacings() const { return FButtonSpacings.get(); }
    TCaptureMode CaptureMode() const { return FCaptureMode; }
    void SetCaptureMode(TCaptureMode Value) { FCaptureMode = Value; }
    TButtonSet EnabledButtons() const { return FEnabledButtons; }
    // Throws Exception("Cannot enable buttons when AutoEnable is true") for a non-empty
    // set while AutoEnable is on.
    void SetEnabledButtons(TButtonSet Value);
    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool Value);
    bool FullStateUpdate() const { return FFullStateUpdate; }
    void SetFullStateUpdate(bool Value) { FFullStateUpdate = Value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    TVxCommonPlayer *PlayerLib() const { return FPlayLib; }
    void SetPlayerLib(TVxCommonPlayer *Value);
    bool RepeatPlaySelection() const { return FRepeatPlaySelection; }
    void SetRepeatPlaySelection(bool Value) { FRepeatPlaySelection = Value; }
    const QString &SaveToFolder() const { return FSaveToFolder; }
    void SetSaveToFolder(const QString &Value);
    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet Value);
    vcl::TBitmap *CaptureBitmap() const { return FCaptureBitmap.get(); }
    vcl::TJPEGImage *CaptureImage() const { return FCaptureImage.get(); }
    vcl::TSaveDialog *SaveDialog() const { return FSaveDialog; }
    TSpeedType Speed() const { return FSpeed; }

    vcl::TMouseEvent OnCaptureMouseDown;
    vcl::TNotifyEvent OnCaptureToBitmap;
    vcl::TNotifyEvent OnCaptureToImage;
    TControlEvent OnControlEvent;
    vcl::TNotifyEvent OnCustomCapture;
    TOnSaveToFolderEvent OnSaveToFolder;

protected:
    void Notification(vcl::TComponent *AComponent, vcl::TOperation Operation) override;
    bool CanResize(int &NewWidth, int &NewHeight) override;
    void Resize() override;

private:
    vcl::TSpeedButton *CreateButton(TPLBtnType Btn, bool AtConstruction);
    // Places the buttons; returns the width they take (stretch mode: the bar's width).
    int ArrangeButtons();
    int LayOutFixed();
    bool Exists(TPLBtnType Btn) const { return FButtons[Btn] != nullptr; }
    bool Shown(TPLBtnType Btn) const;
    void Press(TPLBtnType Btn);
    void ButtonClicked(vcl::TObject *Sender);
    void ControlEvent(TControlOption Option, TSpeedType Speed);
    void FastStep(TPLBtnType Btn);
    void Mark(TPLBtnType Btn);
    bool RemoveMark(TPLBtnType Btn);
    void Capture();
    void RefreshPlaySelEnable();
    void ApplyEnabledButtons(TButtonSet Value);
    void MediaLoaded();
    void MediaClosed();
    void EndCue();
    void BindHooks(TVxCommonPlayer *Player, bool Bind);

    bool FAutoEnable = true;
    bool FAutoSpace = false;
    QString FSaveToFolder;
    TButtons FButtons{};
    std::unique_ptr<TButtonSpacings> FButtonSpacings;
    std::unique_ptr<TButtonParams> FButtonWidths;
    std::unique_ptr<vcl::TBitmap> FCaptureBitmap;
    std::unique_ptr<vcl::TJPEGImage> FCaptureImage;
    TCaptureMode FCaptureMode = cmFile;
    TButtonSet FEnabledButtons;
    bool FFlatButtons = true;
    bool FFullStateUpdate = false;
    int FGroupIndex = 16;
    TVxCommonPlayer *FPlayLib = nullptr;
    bool FRepeatPlaySelection = false;
    vcl::TSaveDialog *FSaveDialog = nullptr;
    TSpeedType FSpeed = 0;
    TButtonSet FVisibleButtons;
    bool FEnabled = false;
};
