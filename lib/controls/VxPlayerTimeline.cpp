#include "VxPlayerTimeline.h"

#include "PlayerBinding.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCursorWidth = 20;
constexpr int kCursorHalf = 10;
// Drag seeks farther than this many frames jump; nearer ones seek exactly.
constexpr double kJumpFrames = 36.0;
// How near an end of the highlight a press must be to move that end.
constexpr int kGrabWidth = 20;

} // namespace

TVxPlayerTimeline::TVxPlayerTimeline(vcl::TComponent *AOwner) : vcl::TCustomControl(AOwner)
{
    if (auto *parent = dynamic_cast<vcl::TWinControl *>(AOwner))
        SetParent(parent);
    SetTabStop(false);
    SetColor(vcl::clWhite);
    SetBounds(0, 0, 512, 32);

    FSelBar = new vcl::TShape(this);
    FSelBar->SetParent(this);
    FSelBar->SetBounds(30, 0, 64, Height() - FTickHeight);
    FSelBar->SetVisible(false);
    FSelBar->Brush()->SetColor(FSelColor);
    FSelBar->Brush()->SetStyle(FSelBrushStyle);
    FSelBar->OnMouseDown = [this](vcl::TObject *, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        SelDown(b, s, x, y);
    };
    FSelBar->OnMouseMove = [this](vcl::TObject *, vcl::TShiftState s, int x, int y) { SelMove(s, x, y); };
    FSelBar->OnMouseUp = [this](vcl::TObject *, vcl::TMouseButton, vcl::TShiftState, int, int) {
        FSelMoveIn = FSelMoveOut = false;
    };

    FCursor = new vcl::TImage(this);
    FCursor->SetParent(this);
    FCursor->SetBounds(-kCursorHalf, 0, kCursorWidth, Height());
    FCursor->SetTransparent(true);
    FCursor->OnMouseDown = [this](vcl::TObject *, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        CursorDown(b, s, x, y);
    };
    FCursor->OnMouseMove = [this](vcl::TObject *, vcl::TShiftState s, int x, int y) { CursorMove(s, x, y); };
    FCursor->OnMouseUp = [this](vcl::TObject *, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        CursorUp(b, s, x, y);
    };
    BuildCursorPicture();
    Invalidate();
}

TVxPlayerTimeline::~TVxPlayerTimeline()
{
    SetPlayerLib(nullptr);
}

int TVxPlayerTimeline::PixelOf(double Position) const
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint((Width() - 1) * Position));
}

double TVxPlayerTimeline::PositionOf(int Pixel) const
{
    // A strip of one pixel or less has a single position.
    return Width() > 1 ? static_cast<double>(Pixel) / (Width() - 1) : 0.0;
}

int TVxPlayerTimeline::ClampCursorLeft(int Left) const
{
    return std::clamp(Left, -kCursorHalf, std::max(Width() - 1 - kCursorHalf, -kCursorHalf));
}

double TVxPlayerTimeline::Clamp01(double Value)
{
    return std::isnan(Value) ? 0.0 : std::clamp(Value, 0.0, 1.0);
}

double TVxPlayerTimeline::Position()
{
    FLastCursorPos = PositionOf(FCursor->Left() + FCursor->Width() / 2);
    return FLastCursorPos;
}

void TVxPlayerTimeline::PlaceCursor(double Position)
{
    FCursor->SetLeft(ClampCursorLeft(PixelOf(Position) - kCursorHalf));
    FCursor->Invalidate();
}

void TVxPlayerTimeline::BuildCursorPicture()
{
    vcl::TBitmap *bitmap = FCursor->Picture()->Bitmap();
    bitmap->SetSize(kCursorWidth, Height());
    vcl::TCanvas *c = bitmap->Canvas();
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect(vcl::Rect(0, 0, kCursorWidth, Height()));
    // A pen of width 0 draws one pixel wide, as a cosmetic pen does.
    c->Pen()->SetColor(FCursorColor);
    c->Pen()->SetWidth(std::max(1, FCursorWidth));
    c->MoveTo(kCursorHalf, FCursorWidth / 2);
    c->LineTo(kCursorHalf, Height() - FCursorWidth / 2 - 1);
    FCursor->Picture()->Assign(bitmap);
    FCursor->Invalidate();
}

void TVxPlayerTimeline::LayOutHeights()
{
    FCursor->SetHeight(Height());
    FSelBar->SetHeight(FTickHeight + 2 < Height() ? Height() - FTickHeight : Height());
    BuildCursorPicture();
}

void TVxPlayerTimeline::Paint()
{
    vcl::TCanvas *c = Canvas();
    const int w = Width(), h = Height();
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(FBorderColor);
    c->Pen()->SetWidth(1);
    c->Polygon({{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
    if (FTickSpacing <= 0 || FTickHeight <= 0)
        return;
    c->Pen()->SetColor(FTickColor);
    for (int i = 0; i <= w / FTickSpacing; ++i) {
        c->MoveTo(i * FTickSpacing, h - FTickHeight);
        c->LineTo(i * FTickSpacing, h);
    }
}

void TVxPlayerTimeline::PauseForSeek()
{
    if (FPlayLib->SeeksPlayOn())
        return;
    if (FPlayLib->PlayerState() != psStop && FPlayLib->PlayerState() != psPause)
        FPlayLib->Pause();
}

void TVxPlayerTimeline::DragSeek(double Position)
{
    if (!FPlayLib)
        return;
    PauseForSeek();
    if (static_cast<double>(FPlayLib->GetFrameCount()) * std::abs(Position - FLastSeekPos) > kJumpFrames)
        FPlayLib->SeekRelative(Position);
    else
        FPlayLib->SeekRelativeAbs(Position, {});
    FLastSeekPos = Position;
}

void TVxPlayerTimeline::ExactSeek(double Position)
{
    if (!FPlayLib)
        return;
    PauseForSeek();
    FPlayLib->SeekRelativeAbs(Position, {});
    FLastSeekPos = Position;
}

void TVxPlayerTimeline::SetPosition(double Value)
{
    if (FCursorMouseDown)
        return;
    Value = Clamp01(Value);
    if (!FPlayLib) {
        PlaceCursor(Value);
    } else if (FEnabled && FPlayLib->FullScreenMode()) {
        PlaceCursor(Value);
        DragSeek(Position());
    }
}

void TVxPlayerTimeline::SetPositionAbs(double Value)
{
    if (FCursorMouseDown)
        return;
    Value = Clamp01(Value);
    if (FPlayLib && FEnabled && FPlayLib->FullScreenMode()) {
        PlaceCursor(Value);
        ExactSeek(Position());
    }
}

void TVxPlayerTimeline::CursorDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    if (!FEnabled || (FPlayLib && !FPlayLib->TimelineSeekable()))
        return;
    FCursorMouseDown = true;
    FMousePos = {X, Y};
    if (OnCursorMouseDown)
        OnCursorMouseDown(this, Button, Shift, X + FCursor->Left() + kCursorHalf, Y);
}

void TVxPlayerTimeline::CursorMove(vcl::TShiftState Shift, int X, int Y)
{
    if (!FCursorMouseDown || !FEnabled)
        return;
    FCursor->SetLeft(ClampCursorLeft(FCursor->Left() + X - FMousePos.X));
    DragSeek(Position());
    FCursor->Invalidate();
    if (OnCursorMouseMove)
        OnCursorMouseMove(this, Shift, FCursor->Left() + kCursorHalf, Y);
}

void TVxPlayerTimeline::CursorUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    FCursorMouseDown = false;
    if (OnCursorMouseUp)
        OnCursorMouseUp(this, Button, Shift, X + FCursor->Left() + kCursorHalf, Y);
    if (FPlayLib)
        FPlayLib->SeekRelativeAbs(Position(), Shift);
}

void TVxPlayerTimeline::ClickAt(vcl::TShiftState Shift, int X)
{
    if (!FClickSetPos || !FEnabled || (FPlayLib && !FPlayLib->TimelineSeekable()))
        return;
    FCursor->SetLeft(ClampCursorLeft(X - kCursorHalf));
    const double position = Position();
    if (FPlayLib) {
        if (!FPlayLib->SeeksPlayOn())
            FPlayLib->Pause();
        FPlayLib->SeekRelativeAbs(position, Shift);
    }
}

void TVxPlayerTimeline::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    ClickAt(Shift, X);
    // The cursor now sits under the pointer: holding the button drags it on from here, as
    // a person scrubbing along the strip expects.
    if (Button == vcl::mbLeft && FClickSetPos && FEnabled && !(FPlayLib && !FPlayLib->TimelineSeekable())) {
        FStripDrag = FCursorMouseDown = true;
        FStripDragMoved = false;
    }
    vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVxPlayerTimeline::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    if (FStripDrag && FEnabled) {
        const int left = ClampCursorLeft(X - kCursorHalf);
        if (left != FCursor->Left()) {
            FCursor->SetLeft(left);
            FStripDragMoved = true;
            DragSeek(Position());
            FCursor->Invalidate();
            if (OnCursorMouseMove)
                OnCursorMouseMove(this, Shift, FCursor->Left() + kCursorHalf, Y);
        }
    }
    vcl::TCustomControl::MouseMove(Shift, X, Y);
}

void TVxPlayerTimeline::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    if (FStripDrag) {
        FStripDrag = FCursorMouseDown = false;
        // A plain click has sought already; a drag ends exactly where it was let go.
        if (FStripDragMoved && FPlayLib)
            FPlayLib->SeekRelativeAbs(Position(), Shift);
    }
    vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TVxPlayerTimeline::SelDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    if (!FEnabled)
        return;
    FMousePos = {X, Y};
    if (FAllowDragHL && X < kGrabWidth) {
        FSelMoveIn = true;
    } else if (FAllowDragHL && X > FSelBar->Width() - kGrabWidth) {
        FSelMoveOut = true;
    } else {
        // A press inside the highlight is a click on the strip there.
        MouseDown(Button, Shift, X + FSelBar->Left(), Y + FSelBar->Top());
    }
}

void TVxPlayerTimeline::SelMove(vcl::TShiftState Shift, int X, int Y)
{
    (void)Shift;
    (void)Y;
    if (!FEnabled)
        return;
    const bool nearEnd = X < kGrabWidth || X > FSelBar->Width() - kGrabWidth;
    FSelBar->SetCursor(FAllowDragHL && nearEnd ? vcl::crSizeWE
                       : FAllowDragHL && FPlaySelected ? vcl::crHandPoint
                                                       : vcl::crDefault);
    const int last = std::max(Width() - 1, 0);
    if (FSelMoveIn) {
        const int right = FSelBar->Left() + FSelBar->Width();
        const int b = std::min(std::clamp(FSelBar->Left() + X - FMousePos.X, 0, last), PixelOf(FMarkOut) - 1);
        if (PositionOf(b) != FMarkIn) {
            FMarkIn = PositionOf(b);
            if (FPlayLib)
                FPlayLib->SetRelativeMarkInPos(FMarkIn);
            if (OnInPosChange)
                OnInPosChange(this, FMarkIn);
        }
        FSelBar->SetBounds(b, FSelBar->Top(), std::max(right - b, 0), FSelBar->Height());
    } else if (FSelMoveOut) {
        const int b = std::max(std::clamp(FSelBar->Left() + FSelBar->Width() + X - FMousePos.X, 0, last),
                               PixelOf(FMarkIn) + 1);
        if (PositionOf(b) != FMarkOut) {
            FMarkOut = PositionOf(b);
            if (FPlayLib)
                FPlayLib->SetRelativeMarkOutPos(FMarkOut);
            if (OnOutPosChange)
                OnOutPosChange(this, FMarkOut);
        }
        FSelBar->SetWidth(std::max(b - FSelBar->Left(), 0));
        FMousePos.X = X;
    }
}

void TVxPlayerTimeline::StoreMarks(double In, double Out)
{
    if (In != FMarkIn) {
        FMarkIn = In;
        if (OnInPosChange)
            OnInPosChange(this, In);
    }
    if (Out != FMarkOut) {
        FMarkOut = Out;
        if (OnOutPosChange)
            OnOutPosChange(this, Out);
    }
}

bool TVxPlayerTimeline::SetMarkIn(double InPosition, bool SetIt)
{
    if (!SetIt && !FMarkOutSet) {
        FMarkInSet = false;
        FSelBar->SetVisible(false);
        StoreMarks(0.0, 1.0);
        return false;
    }
    double in = InPosition, out = FMarkOut;
    if (InPosition > FMarkOut || !FMarkOutSet) {
        FMarkOutSet = false;
        out = 1.0;
        const int left = PixelOf(InPosition);
        FSelBar->SetBounds(left, FSelBar->Top(), std::max(Width() - 1 - left, 0), FSelBar->Height());
    } else {
        in = SetIt ? InPosition : 0.0;
        const int left = PixelOf(in);
        FSelBar->SetBounds(left, FSelBar->Top(), std::max(PixelOf(FMarkOut) - left, 0), FSelBar->Height());
    }
    FMarkInSet = SetIt;
    FSelBar->SetVisible(true);
    StoreMarks(in, out);
    return true;
}

bool TVxPlayerTimeline::SetMarkOut(double InPosition, bool SetIt)
{
    bool result = true;
    double in = FMarkIn, out = InPosition;
    if (!SetIt && !FMarkInSet) {
        in = 0.0;
        out = 1.0;
        FSelBar->SetVisible(false);
        result = false;
    } else if (FMarkInSet && InPosition >= FMarkIn) {
        out = SetIt ? InPosition : 1.0;
        FSelBar->SetWidth(std::max(PixelOf(out) - FSelBar->Left(), 0));
        FSelBar->SetVisible(true);
    } else {
        FMarkInSet = false;
        in = 0.0;
        FSelBar->SetBounds(0, FSelBar->Top(), std::max(PixelOf(InPosition), 0), FSelBar->Height());
        FSelBar->SetVisible(true);
    }
    FMarkOutSet = SetIt;
    StoreMarks(in, out);
    return result;
}

void TVxPlayerTimeline::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (!Value && !FMediaLoaded)
        PlaceCursor(0.0);
    FCursor->SetCursor(Value ? vcl::crSizeWE : vcl::crDefault);
}

void TVxPlayerTimeline::SetCursorWidth(int Value)
{
    if (Value < 0)
        throw vcl::Exception(QStringLiteral("Cursor Width must be 0 or greater"));
    if (FCursorWidth == Value)
        return;
    FCursorWidth = Value;
    BuildCursorPicture();
}

void TVxPlayerTimeline::SetSelColor(vcl::TColor Value)
{
    FSelColor = Value;
    FSelBar->Brush()->SetColor(Value);
    FSelBar->Invalidate();
}

void TVxPlayerTimeline::SetSelBrushStyle(vcl::TBrushStyle Value)
{
    FSelBrushStyle = Value;
    FSelBar->Brush()->SetStyle(Value);
    if (Value != vcl::bsClear)
        FSelBar->Brush()->SetColor(FSelColor);
    FSelBar->Invalidate();
}

void TVxPlayerTimeline::SetTickColor(vcl::TColor Value)
{
    FTickColor = Value;
    Invalidate();
    FSelBar->Invalidate();
}

void TVxPlayerTimeline::SetTickHeight(int Value)
{
    if (Value == FTickHeight || Value > Height())
        return;
    FTickHeight = Value;
    LayOutHeights();
    Invalidate();
}

void TVxPlayerTimeline::SetTickSpacing(int Value)
{
    if (Value == FTickSpacing || Value > Width())
        return;
    FTickSpacing = Value;
    Invalidate();
}

bool TVxPlayerTimeline::CanResize(int &NewWidth, int &NewHeight)
{
    // A strip lower than its ticks keeps its height (once built: it starts at none).
    if (FCursor && NewHeight != Height() && Height() < FTickHeight)
        NewHeight = Height();
    return vcl::TCustomControl::CanResize(NewWidth, NewHeight);
}

void TVxPlayerTimeline::Resize()
{
    if (FCursor && FSelBar) {
        if (FCursor->Height() != Height())
            LayOutHeights();
        // Without a player the cursor stays where it is; the highlight follows the
        // strip's new width either way.
        if (FPlayLib)
            PlaceCursor(FLastCursorPos);
        if (FMarkInSet)
            SetMarkIn(FMarkIn, true);
        if (FMarkOutSet)
            SetMarkOut(FMarkOut, true);
    }
    vcl::TCustomControl::Resize();
}

void TVxPlayerTimeline::BindHooks(TVxCommonPlayer *Player, bool Bind)
{
    if (!Bind) {
        Player->FOnTLMediaLoaded = nullptr;
        Player->FOnPositionUpdate = nullptr;
        Player->FOnMarkInNotify = nullptr;
        Player->FOnMarkOutNotify = nullptr;
        Player->FOnCloseMediaT = nullptr;
        return;
    }
    Player->FOnTLMediaLoaded = [this](vcl::TObject *) {
        FMediaLoaded = true;
        SetEnabled(true);
        FCursor->SetCursor(vcl::crSizeWE);
    };
    Player->FOnPositionUpdate = [this](vcl::TObject *Sender, double Position) {
        if (Sender && !FCursorMouseDown && FEnabled)
            PlaceCursor(Position);
    };
    Player->FOnMarkInNotify = [this](vcl::TObject *, bool Mark, double Position) { SetMarkIn(Position, Mark); };
    Player->FOnMarkOutNotify = [this](vcl::TObject *, bool Mark, double Position) { SetMarkOut(Position, Mark); };
    Player->FOnCloseMediaT = [this](vcl::TObject *) {
        FMediaLoaded = false;
        SetEnabled(false);
        FCursor->SetCursor(vcl::crDefault);
    };
}

void TVxPlayerTimeline::SetPlayerLib(TVxCommonPlayer *Value)
{
    if (!MovePlayerHooks(this, FPlayLib, Value, [this](TVxCommonPlayer *p, bool bind) { BindHooks(p, bind); }))
        return;
    const bool loaded = Value && Value->PlayerState() > psClosed;
    if (FAutoEnable)
        SetEnabled(loaded);
    if (loaded) {
        const std::int64_t count = Value->GetFrameCount();
        PlaceCursor(count > 0 ? static_cast<double>(Value->GetCurrentFrame()) / static_cast<double>(count) : 0.0);
    }
}

void TVxPlayerTimeline::Notification(vcl::TComponent *AComponent, vcl::TOperation Operation)
{
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == FPlayLib)
        SetPlayerLib(nullptr);
}
