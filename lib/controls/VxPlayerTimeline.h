// TVxPlayerTimeline: a strip showing and setting a player's position. A thin cursor marks
// the position and is dragged to seek; a click on the strip jumps there; a hatched
// highlight shows the selection between the marks and, with AllowDragHighlight, its ends
// move the marks. Ticks run along the bottom edge. Positions are relative: 0.0 at the left
// end, 1.0 at the right.
#pragma once

#include "player/VxCommonPlayer.h"
#include "vcl/CustomControl.h"
#include "vcl/Image.h"
#include "vcl/Shape.h"

using TPositionEvent = std::function<void(vcl::TObject *Sender, double Position)>;

class TVxPlayerTimeline : public vcl::TCustomControl {
public:
    explicit TVxPlayerTimeline(vcl::TComponent *AOwner);
    ~TVxPlayerTimeline() override;

    // Sets or clears a mark and lays out the highlight; false when no selection is left.
    bool SetMarkIn(double InPosition, bool SetIt);
    bool SetMarkOut(double InPosition, bool SetIt);
    void SetBarVisible(bool Visible) { FSelBar->SetVisible(Visible); }

    // The cursor's relative position.
    double Position();
    // Clamped to [0, 1]; ignored while the cursor is dragged. Without a player the cursor
    // moves there; with one only when Enabled and in full screen, and the player seeks.
    void SetPosition(double Value);
    double PositionAbs() { return Position(); }
    // As SetPosition, with the player seeking exactly and only with a player.
    void SetPositionAbs(double Value);

    bool AllowDragHighlight() const { return FAllowDragHL; }
    void SetAllowDragHighlight(bool Value) { FAllowDragHL = Value; }
    bool AutoEnable() const { return FAutoEnable; }
    void SetAutoEnable(bool Value) { FAutoEnable = Value; }
    vcl::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(vcl::TColor Value) { FBorderColor = Value; }
    bool ClickSetsPosition() const { return FClickSetPos; }
    void SetClickSetsPosition(bool Value) { FClickSetPos = Value; }
    vcl::TColor CursorColor() const { return FCursorColor; }
    void SetCursorColor(vcl::TColor Value) { FCursorColor = Value; }
    int CursorWidth() const { return FCursorWidth; }
    // Throws Exception("Cursor Width must be 0 or greater") below 0.
    void SetCursorWidth(int Value);
    // The strip's own activity (not the widget's enabled state); default false.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TVxCommonPlayer *PlayerLib() const { return FPlayLib; }
    void SetPlayerLib(TVxCommonPlayer *Value);
    bool PlaySelected() const { return FPlaySelected; }
    void SetPlaySelected(bool Value) { FPlaySelected = Value; }
    vcl::TBrushStyle SelBrushStyle() const { return FSelBrushStyle; }
    void SetSelBrushStyle(vcl::TBrushStyle Value);
    vcl::TColor SelColor() const { return FSelColor; }
    void SetSelColor(vcl::TColor Value);
    vcl::TColor TickColor() const { return FTickColor; }
    void SetTickColor(vcl::TColor Value);
    int TickHeight() const { return FTickHeight; }
    // Taken when Value <= Height; 0 or less draws no ticks.
    void SetTickHeight(int Value);
    int TickSpacing() const { return FTickSpacing; }
    // Taken when Value <= Width; 0 or less draws no ticks.
    void SetTickSpacing(int Value);
    double MarkIn() const { return FMarkIn; }
    bool MarkInSet() const { return FMarkInSet; }
    double MarkOut() const { return FMarkOut; }
    bool MarkOutSet() const { return FMarkOutSet; }
    vcl::TImage *CursorImage() const { return FCursor; }
    vcl::TShape *SelBar() const { return FSelBar; }
    // The pixel of a relative position: (W - 1) * p rounded, halves to even.
    int PixelOf(double Position) const;

    vcl::TMouseEvent OnCursorMouseDown;
    vcl::TMouseMoveEvent OnCursorMouseMove;
    vcl::TMouseEvent OnCursorMouseUp;
    TPositionEvent OnInPosChange;
    TPositionEvent OnOutPosChange;

protected:
    void Notification(vcl::TComponent *AComponent, vcl::TOperation Operation) override;
    void Paint() override;
    void Resize() override;
    bool CanResize(int &NewWidth, int &NewHeight) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

private:
    double PositionOf(int Pixel) const;
    int ClampCursorLeft(int Left) const;
    void PlaceCursor(double Position);
    void BuildCursorPicture();
    void LayOutHeights();
    void DragSeek(double Position);
    void ExactSeek(double Position);
    void PauseForSeek();
    void ClickAt(vcl::TShiftState Shift, int X);
    void StoreMarks(double In, double Out);
    void CursorDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void CursorMove(vcl::TShiftState Shift, int X, int Y);
    void CursorUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void SelDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void SelMove(vcl::TShiftState Shift, int X, int Y);
    void BindHooks(TVxCommonPlayer *Player, bool Bind);
    static double Clamp01(double Value);

    bool FAutoEnable = true;
    vcl::TColor FBorderColor = vcl::clBlack;
    bool FClickSetPos = true;
    vcl::TImage *FCursor = nullptr;
    vcl::TColor FCursorColor = vcl::clRed;
    bool FCursorMouseDown = false;
    // A press on the strip that placed the cursor goes on as a drag of the cursor while
    // the button is held; FStripDragMoved says whether it went anywhere.
    bool FStripDrag = false;
    bool FStripDragMoved = false;
    bool FEnabled = false;
    double FLastCursorPos = 0.0;
    double FLastSeekPos = 0.0;
    double FMarkIn = 0.0;
    bool FMarkInSet = false;
    double FMarkOut = 1.0;
    bool FMarkOutSet = false;
    bool FMediaLoaded = false;
    vcl::TPoint FMousePos;
    TVxCommonPlayer *FPlayLib = nullptr;
    bool FPlaySelected = true;
    vcl::TShape *FSelBar = nullptr;
    vcl::TBrushStyle FSelBrushStyle = vcl::bsDiagCross;
    vcl::TColor FSelColor = vcl::clAqua;
    bool FSelMoveIn = false;
    bool FSelMoveOut = false;
    vcl::TColor FTickColor = vcl::clBlack;
    int FTickHeight = 10;
    int FTickSpacing = 10;
    int FCursorWidth = 1;
    bool FAllowDragHL = false;
};
