#include "VxPlayerControls.h"

#include "PlayerBinding.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QtGlobal>
#include <algorithm>

// The glyphs are a resource compiled into the controls' archive; a program linking the
// archive keeps it only when something refers to it.
static void InitTransportGlyphs()
{
    Q_INIT_RESOURCE(transport_glyphs);
}

namespace {

constexpr int kButtonCount = 12;
constexpr const char *kGlyphs[kButtonCount] = {"GOTOSTART", "FR",      "STEPBACK", "STOP",   "PLAY",    "STEPFWD",
                                               "FF",        "GOTOEND", "MARKIN",   "MARKOUT", "PLAYSEL", "CAP"};
// The radio groups of the mark and play-selection buttons.
constexpr int kMarkInGroup = 65533;
constexpr int kMarkOutGroup = 65334;
constexpr int kPlaySelGroup = 65335;

TPLBtnType ButtonAt(int i)
{
    return static_cast<TPLBtnType>(i);
}

const TButtonSet kAllButtons{btGoToStart, btFR,    btStepBack, btStop,    btPlay,    btStepFrwd,
                             btFF,        btGoToEnd, btMarkIn, btMarkOut, btPlaySel, btCapture};
const TButtonSet kTransportButtons{btGoToStart, btFR, btStepBack, btStop, btPlay, btStepFrwd, btFF, btGoToEnd};

bool InTransportGroup(TPLBtnType Btn)
{
    return Btn == btGoToStart || Btn == btFR || Btn == btStop || Btn == btPlay || Btn == btFF || Btn == btGoToEnd;
}

} // namespace

TButtonParams::TButtonParams(int InitialValue)
    : Fields{&FGotToStart, &FFR, &FStepBack, &FStop, &FPlay, &FStepForward,
             &FFF,         &FGotToEnd, &FMarkIn, &FMarkOut, &FPlaySelection, &FCapture},
      FFF(InitialValue), FCapture(InitialValue), FFR(InitialValue), FMarkOut(InitialValue), FMarkIn(InitialValue),
      FStepForward(InitialValue), FStop(InitialValue), FStepBack(InitialValue), FGotToEnd(InitialValue),
      FGotToStart(InitialValue), FPlay(InitialValue), FPlaySelection(InitialValue)
{
}

TButtonParams::~TButtonParams() = default;

void TButtonParams::Set(int &Field, int Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (OnChange)
        OnChange(this);
}

TButtonDims TButtonParams::Dims() const
{
    TButtonDims dims{};
    for (int i = 0; i < kButtonCount; ++i)
        dims[static_cast<size_t>(i)] = *Fields[i];
    return dims;
}

void TButtonParams::ApplyIncrement(int Increment, TButtonSet ButtonSet)
{
    (void)ButtonSet; // every value moves, whatever the set holds
    for (int *field : Fields)
        *field = std::max(*field + Increment, 0);
}

TVxPlayerControls::TVxPlayerControls(vcl::TComponent *AOwner)
    : vcl::TCustomControl(AOwner), FButtonSpacings(std::make_unique<TButtonSpacings>(0)),
      FButtonWidths(std::make_unique<TButtonParams>(32)), FCaptureBitmap(std::make_unique<vcl::TBitmap>()),
      FCaptureImage(std::make_unique<vcl::TJPEGImage>()), FVisibleButtons(kAllButtons)
{
    InitTransportGlyphs();
    SetTabStop(false);
    FButtonWidths->SetPlay(72);
    FButtonSpacings->SetGotToEnd(20);
    FButtonSpacings->SetPlaySelection(20);
    FButtonWidths->OnChange = [this](vcl::TObject *) { SetWidth(ArrangeButtons()); };
    FButtonSpacings->OnChange = FButtonWidths->OnChange;
    SetBounds(Left(), Top(), Width(), 32);
    for (int i = 0; i < kButtonCount; ++i)
        FButtons[static_cast<size_t>(i)] = CreateButton(ButtonAt(i), true);
    FSaveDialog = new vcl::TSaveDialog(this);
    FSaveDialog->SetDefaultExt(".bmp");
    FSaveDialog->SetFileName("Untitled.bmp");
    FSaveDialog->SetTitle("Save image to file");
    FSaveDialog->SetFilter("Bitmap files (*.bmp)|*.BMP");
    if (!FSaveToFolder.isEmpty())
        FSaveDialog->SetInitialDir(FSaveToFolder);
    SetWidth(ArrangeButtons());
}

TVxPlayerControls::~TVxPlayerControls()
{
    SetPlayerLib(nullptr);
}

vcl::TSpeedButton *TVxPlayerControls::CreateButton(TPLBtnType Btn, bool AtConstruction)
{
    auto *button = new vcl::TSpeedButton(this);
    button->OnClick = [this](vcl::TObject *Sender) { ButtonClicked(Sender); };
    if (AtConstruction && Btn == btCapture)
        button->OnMouseDown = [this](vcl::TObject *Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                     int Y) {
            if (OnCaptureMouseDown)
                OnCaptureMouseDown(Sender, Button, Shift, X, Y);
        };
    button->SetParent(this);
    button->SetBounds(0, 0, FButtonWidths->Dims()[Btn], Height());
    button->SetFlat(FFlatButtons);
    // Buttons made with the bar show the bar's own background through them.
    button->SetTransparent(AtConstruction);
    button->SetVisible(FVisibleButtons.Contains(Btn));
    button->SetEnabled(FEnabledButtons.Contains(Btn));
    if (InTransportGroup(Btn)) {
        button->SetGroupIndex(FGroupIndex);
    } else if (Btn == btMarkIn || Btn == btMarkOut || Btn == btPlaySel) {
        button->SetGroupIndex(Btn == btMarkIn ? kMarkInGroup : Btn == btMarkOut ? kMarkOutGroup : kPlaySelGroup);
        button->SetAllowAllUp(true);
    }
    if (Btn == btStop)
        button->SetDown(true);
    button->Glyph()->LoadFromResourceName(QString::fromLatin1(kGlyphs[Btn]));
    button->SetNumGlyphs(Btn == btMarkIn || Btn == btMarkOut ? 4 : 1);
    return button;
}

bool TVxPlayerControls::Shown(TPLBtnType Btn) const
{
    return FVisibleButtons.Contains(Btn) && Exists(Btn) && FButtons[Btn]->Visible();
}

void TVxPlayerControls::Press(TPLBtnType Btn)
{
    if (Shown(Btn))
        FButtons[Btn]->SetDown(true);
}

int TVxPlayerControls::LayOutFixed()
{
    const TButtonDims widths = FButtonWidths->Dims();
    const TButtonDims spacings = FButtonSpacings->Dims();
    int x = 0;
    for (int i = 0; i < kButtonCount; ++i) {
        vcl::TSpeedButton *button = FButtons[static_cast<size_t>(i)];
        if (!button)
            continue;
        button->SetBounds(x, 0, widths[static_cast<size_t>(i)], button->Height());
        x += widths[static_cast<size_t>(i)] + spacings[static_cast<size_t>(i)];
    }
    return x;
}

int TVxPlayerControls::ArrangeButtons()
{
    if (!FAutoSpace || ComponentState().Contains(vcl::csLoading))
        return LayOutFixed();
    int n = 0, w = 0, s = 0;
    const TButtonDims widths = FButtonWidths->Dims();
    const TButtonDims spacings = FButtonSpacings->Dims();
    for (int i = 0; i < kButtonCount; ++i) {
        const TPLBtnType btn = ButtonAt(i);
        if (Exists(btn) && FButtons[btn]->Visible())
            ++n;
        if (FVisibleButtons.Contains(btn)) {
            w += widths[static_cast<size_t>(i)];
            s += spacings[static_cast<size_t>(i)];
        }
    }
    // With nothing to show there is nothing to share out.
    if (n == 0)
        return Width();
    const int a = Width() - w - s;
    const int inc = a / n - (a < 0 ? 1 : 0);
    FButtonWidths->ApplyIncrement(inc, FVisibleButtons);
    int r = Width() - LayOutFixed();
    // The pixels left over go to the gaps before the last buttons, one each.
    for (int i = kButtonCount - 1; i >= 0 && r != 0; --i) {
        const TPLBtnType btn = ButtonAt(i);
        if (!FVisibleButtons.Contains(btn) || !Exists(btn))
            continue;
        vcl::TSpeedButton *button = FButtons[btn];
        button->SetLeft(button->Left() + r);
        r += r > 0 ? -1 : 1;
    }
    return Width();
}

bool TVxPlayerControls::CanResize(int &NewWidth, int &NewHeight)
{
    for (vcl::TSpeedButton *button : FButtons)
        if (button)
            button->SetHeight(NewHeight);
    if (!FAutoSpace || ComponentState().Contains(vcl::csLoading))
        NewWidth = LayOutFixed();
    return true;
}

void TVxPlayerControls::Resize()
{
    // Stretched buttons follow the bar's new width.
    if (FAutoSpace && !ComponentState().Contains(vcl::csLoading))
        ArrangeButtons();
    vcl::TCustomControl::Resize();
}

void TVxPlayerControls::SetAutoSpace(bool Value)
{
    if (FAutoSpace == Value)
        return;
    FAutoSpace = Value;
    SetWidth(ArrangeButtons());
}

void TVxPlayerControls::SetVisibleButtons(TButtonSet Value)
{
    FVisibleButtons = Value;
    for (int i = 0; i < kButtonCount; ++i) {
        const TPLBtnType btn = ButtonAt(i);
        if (Value.Contains(btn) && !Exists(btn)) {
            FButtons[btn] = CreateButton(btn, false);
        } else if (!Value.Contains(btn) && Exists(btn)) {
            vcl::TSpeedButton *button = FButtons[btn];
            FButtons[btn] = nullptr;
            button->Free();
        }
    }
    SetWidth(ArrangeButtons());
    Invalidate();
}

void TVxPlayerControls::SetGroupIndex(int Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    for (int i = 0; i < kButtonCount; ++i)
        if (kTransportButtons.Contains(ButtonAt(i)) && Exists(ButtonAt(i)))
            FButtons[static_cast<size_t>(i)]->SetGroupIndex(Value);
}

void TVxPlayerControls::SetFlatButtons(bool Value)
{
    if (FFlatButtons == Value)
        return;
    FFlatButtons = Value;
    for (vcl::TSpeedButton *button : FButtons)
        if (button)
            button->SetFlat(Value);
}

void TVxPlayerControls::SetSaveToFolder(const QString &Value)
{
    if (FSaveToFolder == Value)
        return;
    FSaveToFolder = Value;
    FSaveDialog->SetInitialDir(Value);
    if (OnSaveToFolder)
        OnSaveToFolder(this, Value);
}

bool TVxPlayerControls::ButtonClick(TPLBtnType Btn)
{
    if (!FEnabled || !Shown(Btn))
        return false;
    vcl::TSpeedButton *button = FButtons[Btn];
    button->SetDown(Btn == btPlaySel ? !button->Down() : true);
    button->Click();
    return true;
}

bool TVxPlayerControls::ButtonDown(TPLBtnType Btn)
{
    if (!FEnabled || !Shown(Btn) || Btn == btStepBack || Btn == btStepFrwd || Btn == btCapture)
        return false;
    FButtons[Btn]->SetDown(true);
    return true;
}

void TVxPlayerControls::ButtonState(TPLBtnType Btn, bool BtnDown)
{
    if (Exists(Btn))
        FButtons[Btn]->SetDown(BtnDown);
    RefreshPlaySelEnable();
}

void TVxPlayerControls::PlaySelEnable(bool Enabled)
{
    if (FEnabled && Shown(btPlaySel))
        FButtons[btPlaySel]->SetEnabled(Enabled);
}

void TVxPlayerControls::RefreshPlaySelEnable()
{
    if (Shown(btMarkIn) && Shown(btMarkOut) && Shown(btPlaySel))
        PlaySelEnable(FButtons[btMarkIn]->Down() || FButtons[btMarkOut]->Down());
}

bool TVxPlayerControls::RemoveMark(TPLBtnType Btn)
{
    if (!Shown(Btn) || !FButtons[Btn]->Down())
        return false;
    FButtons[Btn]->SetDown(false);
    FButtons[Btn]->Click();
    return true;
}

void TVxPlayerControls::ControlEvent(TControlOption Option, TSpeedType Speed)
{
    if (OnControlEvent)
        OnControlEvent(this, Option, Speed);
}

void TVxPlayerControls::ButtonClicked(vcl::TObject *Sender)
{
    if (!FPlayLib && !OnControlEvent)
        return;
    TPLBtnType btn = btStop;
    for (int i = 0; i < kButtonCount; ++i)
        if (Shown(ButtonAt(i)) && FButtons[static_cast<size_t>(i)] == Sender)
            btn = ButtonAt(i);
    if (btn != btFR && btn != btFF)
        FSpeed = 0;
    TVxCommonPlayer *player = FPlayLib;
    switch (btn) {
    case btGoToStart:
    case btGoToEnd:
        if (!player) {
            ControlEvent(btn == btGoToStart ? coGoToStart : coGoToEnd, FSpeed);
            break;
        }
        btn == btGoToStart ? player->GoToStart() : player->GoToEnd();
        // The button only asks: the bar shows the state the player is in afterwards.
        StateUpdate(player, player->PlayerState());
        break;
    case btStop: player ? player->Pause() : ControlEvent(coPause, FSpeed); break;
    case btPlay:
        if (!player || player->PlayerState() == psPlay)
            ControlEvent(coPlay, FSpeed);
        else
            player->Play();
        break;
    case btStepBack:
    case btStepFrwd:
        Press(btStop);
        if (btn == btStepBack)
            player ? player->StepBack() : ControlEvent(coStepBack, FSpeed);
        else
            player ? player->StepForward() : ControlEvent(coStepForward, FSpeed);
        break;
    case btFF:
    case btFR: FastStep(btn); break;
    case btMarkIn:
    case btMarkOut: Mark(btn); break;
    case btPlaySel:
        if (player && player->GetSelected()) {
            const bool down = FButtons[btPlaySel]->Down();
            down ? player->PlayFromTo(true) : player->Stop();
            ButtonState(btPlay, down);
        }
        break;
    case btCapture: Capture(); break;
    }
}

void TVxPlayerControls::FastStep(TPLBtnType Btn)
{
    const bool forward = Btn == btFF;
    const TControlOption option = forward ? coFastForward : coFastRewind;
    // A step against the current direction at its slowest rate returns to normal speed.
    if (FSpeed == (forward ? -1 : 1)) {
        FSpeed = 0;
        if (FPlayLib) {
            FPlayLib->FastPlay(0);
            FPlayLib->Stop();
        } else {
            ControlEvent(option, 0);
        }
        Press(btStop);
        return;
    }
    if (forward ? FSpeed >= kMaxSpeed : FSpeed <= kMinSpeed)
        return;
    FSpeed = static_cast<TSpeedType>(FSpeed + (forward ? 1 : -1));
    FPlayLib ? FPlayLib->FastPlay(FSpeed) : ControlEvent(option, FSpeed);
}

void TVxPlayerControls::Mark(TPLBtnType Btn)
{
    if (!FPlayLib)
        return;
    const std::int64_t count = FPlayLib->GetFrameCount();
    double position = count == 0 ? 0.0 : static_cast<double>(FPlayLib->GetCurrentFrame()) / static_cast<double>(count);
    const bool down = FButtons[Btn]->Down();
    Btn == btMarkIn ? FPlayLib->MarkInAtCursor(down, position) : FPlayLib->MarkOutAtCursor(down, position);
    RefreshPlaySelEnable();
}

void TVxPlayerControls::Capture()
{
    if (!FPlayLib)
        return;
    switch (FCaptureMode) {
    case cmFile:
        if (FSaveDialog->Execute() && !FPlayLib->CaptureToFile(FSaveDialog->FileName()))
            vcl::ShowMessage(QStringLiteral("The picture on the screen could not be saved as %1: no picture is shown, "
                                            "or the file cannot be written there.")
                                 .arg(FSaveDialog->FileName()));
        break;
    case cmBitmap:
        if (OnCaptureToBitmap)
            OnCaptureToBitmap(this);
        break;
    case cmImage:
        if (OnCaptureToImage)
            OnCaptureToImage(this);
        break;
    case cmCustom:
        if (OnCustomCapture)
            OnCustomCapture(this);
        break;
    }
}

void TVxPlayerControls::ApplyEnabledButtons(TButtonSet Value)
{
    FEnabledButtons = Value;
    for (int i = 0; i < kButtonCount; ++i) {
        const TPLBtnType btn = ButtonAt(i);
        if (Exists(btn))
            FButtons[btn]->SetEnabled(Value.Contains(btn));
        else
            FEnabledButtons.Exclude(btn);
    }
}

void TVxPlayerControls::SetEnabledButtons(TButtonSet Value)
{
    if (FAutoEnable) {
        if (!Value.Empty())
            throw vcl::Exception(QStringLiteral("Cannot enable buttons when AutoEnable is true"));
        return;
    }
    ApplyEnabledButtons(Value);
}

void TVxPlayerControls::SetAutoEnable(bool Value)
{
    if (FAutoEnable == Value)
        return;
    SetEnabledButtons({});
    FAutoEnable = Value;
}

void TVxPlayerControls::MediaLoaded()
{
    if (!FAutoEnable)
        return;
    TButtonSet enabled = FVisibleButtons * kTransportButtons;
    // Marks stay dark on media they cannot act on (a disc), and with them the selection.
    const bool marks = !FPlayLib || FPlayLib->MarksSupported();
    for (TPLBtnType btn : {btMarkIn, btMarkOut, btCapture})
        if (FVisibleButtons.Contains(btn) && (marks || btn == btCapture))
            enabled.Include(btn);
    ApplyEnabledButtons(enabled);
    SetEnabled(true);
}

void TVxPlayerControls::MediaClosed()
{
    if (!FAutoEnable)
        return;
    ApplyEnabledButtons({});
    SetEnabled(false);
}

void TVxPlayerControls::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Value ? MediaLoaded() : MediaClosed();
}

void TVxPlayerControls::StateUpdate(vcl::TObject *Sender, TPlayerState State)
{
    (void)Sender;
    if (!FFullStateUpdate) {
        if (State == psStop || State == psPause)
            Press(btStop);
        return;
    }
    switch (State) {
    case psClosed:
    case psRendering:
    case psStop:
    case psPause:
        if (Shown(btPlaySel))
            FButtons[btPlaySel]->SetDown(false);
        Press(btStop);
        break;
    case psPlay: Press(btPlay); break;
    case psFF: Press(btFF); break;
    case psFR: Press(btFR); break;
    default: break;
    }
}

void TVxPlayerControls::EndCue()
{
    if (!FPlayLib)
        return;
    if (FRepeatPlaySelection) {
        FPlayLib->PlayFromTo(true);
    } else if (Shown(btPlaySel)) {
        FButtons[btPlaySel]->SetDown(false);
        FPlayLib->Stop();
    }
}

void TVxPlayerControls::BindHooks(TVxCommonPlayer *Player, bool Bind)
{
    if (!Bind) {
        Player->FOnStateUpdate = nullptr;
        Player->FOnMediaLoaded = nullptr;
        Player->FOnCloseMediaC = nullptr;
        Player->FOnStopFastPlayNotify = nullptr;
        Player->FOnEndCueNotify = nullptr;
        Player->FOnButtonStateCheck = nullptr;
        Player->FOnPlaySelection = nullptr;
        return;
    }
    Player->FOnStateUpdate = [this](vcl::TObject *Sender, TPlayerState State) { StateUpdate(Sender, State); };
    Player->FOnMediaLoaded = [this](vcl::TObject *) { MediaLoaded(); };
    Player->FOnCloseMediaC = [this](vcl::TObject *) { MediaClosed(); };
    Player->FOnStopFastPlayNotify = [this](vcl::TObject *) { FSpeed = 0; };
    Player->FOnEndCueNotify = [this](vcl::TObject *) { EndCue(); };
    Player->FOnButtonStateCheck = [this](vcl::TObject *, TPLBtnType Btn, bool Down) { ButtonState(Btn, Down); };
    Player->FOnPlaySelection = [this](vcl::TObject *, bool IsDown) {
        if (Shown(btPlaySel))
            FButtons[btPlaySel]->SetDown(IsDown);
    };
}

void TVxPlayerControls::SetPlayerLib(TVxCommonPlayer *Value)
{
    if (!MovePlayerHooks(this, FPlayLib, Value, [this](TVxCommonPlayer *p, bool bind) { BindHooks(p, bind); }))
        return;
    if (FAutoEnable)
        SetEnabled(Value && Value->PlayerState() > psClosed);
    if (!Value)
        return;
    switch (Value->PlayerState()) {
    case psStop:
    case psPause: ButtonState(btStop, true); break;
    case psPlay: ButtonState(btPlay, true); break;
    case psFF: ButtonState(btFF, true); break;
    case psFR: ButtonState(btFR, true); break;
    default: break;
    }
}

void TVxPlayerControls::Notification(vcl::TComponent *AComponent, vcl::TOperation Operation)
{
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == FPlayLib)
        SetPlayerLib(nullptr);
}
