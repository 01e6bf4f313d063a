// Construction, destruction, the player state and the small operations of the common
// player. Volume, picture geometry and full screen, colour controls, the codec-set choice
// and the audio post filter live in the VxCommonPlayer*.cpp files beside this one.
#include "VxCommonPlayer.h"
#include "VxFilterPages.h"

#include "base/Trace.h"
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/FilterRegistry.h"
#include "graph/VxDecoderChooser.h"
#include "graph/VxUtils.h"
#include "graph/mpgConfInt.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/ScreenSaver.h"
#include "vcl/SysUtils.h"
#include "vcl/WindowTarget.h"

using namespace vcl;

namespace {

void CheckSystem()
{
    bool terminate = false;
    if (GetWinVersionClass() < wvWin2000) {
        ShowMessage(QStringLiteral("Win2k or XP required"));
        terminate = true;
    }
    if (!DirectX81Present()) {
        ShowMessage(QStringLiteral("DirectX 8.1 or later is required"));
        terminate = true;
    }
    if (terminate && Application) Application->Terminate();
}

// Fills the process-wide sets of installed decoder families while they are still empty.
void CheckInstalledFamilies()
{
    if (filterSetsNoIndex.Empty()) CheckFiltersPresent(filterSetsIndex, filterSetsNoIndex);
}

} // namespace

TVxCommonPlayer::TVxCommonPlayer(TComponent *AOwner) : TWinControl(AOwner)
{
    FComResult = CoInitialize(nullptr);
    if (FAILED(FComResult)) throw Exception(QStringLiteral("Could not initialise Com"));

    CheckSystem();

    FDisplayControl = this;
    FVideoWindow = this;
    TWinControl::SetBounds(Left(), Top(), 512, 288);
    FDisplayRect = ClientRect();
    if (auto *parent = dynamic_cast<TWinControl *>(AOwner)) {
        SetParent(parent);
        SetParentColor(false);
        SetColor(clBlack);
        TWinControl::SetBounds(10, 10, 512, 288);
    } else {
        SetColor(clBlack);
    }
    BuildFullScreenForm();
    CheckInstalledFamilies();
}

void TVxCommonPlayer::BuildFullScreenForm()
{
    FFullScreenControl = new TForm(this);
    FFullScreenControl->SetBorderStyle(bsNone);
    FFullScreenControl->SetColor(clBlack);
    FFullScreenControl->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState Shift) {
        FullScreenKeyDown(Key, Shift);
    };
    FFullScreenControl->OnCloseQuery = [this](TObject *, bool &CanClose) { FullScreenCloseQuery(CanClose); };

    FFullScreenTCPanel = new TPanel(FFullScreenControl);
    FFullScreenTCPanel->SetParent(FFullScreenControl);
    FFullScreenTCPanel->SetBevelOuter(bvNone);
    FFullScreenTCPanel->SetCaption(QStringLiteral("00:00:00:00"));
    FFullScreenTCPanel->Font()->SetColor(clLime);
    FFullScreenTCPanel->Font()->SetSize(20);
    FFullScreenTCPanel->SetTop(20);
    FFullScreenTCPanel->SetLeft(FFullScreenControl->Width() - FFullScreenTCPanel->Width());
    FFullScreenTCPanel->SetWidth(180);
    FFullScreenTCPanel->SetHeight(40);
    FFullScreenTCPanel->SetAnchors({akTop, akRight});
    FFullScreenTCPanel->SetVisible(FVideoMode == vmVideoRender);
}

TVxCommonPlayer::~TVxCommonPlayer()
{
    FVMRBitmap.reset();
    RemoveAudioPostFilter();
    FScreenSaver.reset();
    if (FGraphRegister > 0) AddGraphToRot(FGraph.Get(), false, FGraphRegister);
    FGraph.Reset();
    ClearObjectList(FAudioRenderers);
    FAudioDec.Reset();
    FVideoDec.Reset();
    FVideoRenderer.Reset();
    FAudioRenderer.Reset();
    FDeMux.Reset();
    if (SUCCEEDED(FComResult)) CoUninitialize();
}

bool TVxCommonPlayer::InitGraph()
{
    FColorControlSupport = FVideoMode == vmVMR9;
    struct Defaults { TColorControl &control; float def, max, min; };
    for (const Defaults &d : {Defaults{FBrightnessControl, 0, 100, -100}, Defaults{FContrastControl, 1, 2, 0},
                              Defaults{FHueControl, 0, 180, -180}, Defaults{FSaturationControl, 1, 2, 0}}) {
        d.control.Supports = false;
        d.control.DefaultValue = d.def;
        d.control.MaxValue = d.max;
        d.control.MinValue = d.min;
        if (!FColorsLoaded) d.control.Value = d.def;
    }
    FVMRBitmap.reset();
    if (FVideoMode == vmVMR9) FVMRBitmap = std::make_unique<TVxVMRBitmap>(this);
    return true;
}

void TVxCommonPlayer::DebugText(const QString &Text)
{
    PVR_TRACE(Player, "%s", qUtf8Printable(Text));
    if (!Destroying() && OnDebugText) OnDebugText(this, Text);
}

void TVxCommonPlayer::SetPlayerState(TPlayerState State)
{
    if (Destroying() || State == FLastPlayerState) return;
    const bool wasUnloaded = FLastPlayerState <= psRendering;
    PVR_TRACE(Player, "player state %d", static_cast<int>(State));
    FPlayerState = State;
    if (OnStateChange) OnStateChange(this, State);
    if (FOnStateUpdate) FOnStateUpdate(this, State);
    if (wasUnloaded && State > psRendering) {
        if (FOnMediaLoaded) FOnMediaLoaded(this);
        if (FOnTLMediaLoaded) FOnTLMediaLoaded(this);
    }
    if (State <= psRendering) {
        if (FOnCloseMediaC) FOnCloseMediaC(this);
        if (FOnCloseMediaT) FOnCloseMediaT(this);
    }
    FLastPlayerState = State;
    UpdateScreenSaver();
}

void TVxCommonPlayer::SetPreventSreenSaver(bool Value)
{
    FPrevScreenSave = Value;
    UpdateScreenSaver();
}

void TVxCommonPlayer::UpdateScreenSaver()
{
    const bool hold = FPrevScreenSave && FPlayerState > psPause && !Destroying();
    if (hold == FScreenSaverHeld) return;
    FScreenSaverHeld = hold;
    if (hold) {
        if (!FScreenSaver) FScreenSaver = std::make_unique<TScreenSaverInhibitor>();
        FScreenSaver->Inhibit(QStringLiteral("Playing media"));
    } else if (FScreenSaver) {
        FScreenSaver->UnInhibit();
    }
}

void TVxCommonPlayer::SetAspectAdjust(TAspectAdjust Value)
{
    if (Value == FAspectAdjust) return;
    FAspectAdjust = Value;
    if (FGraph) UpdateVideoPosition();
}

void TVxCommonPlayer::CreateHandle()
{
    TWinControl::CreateHandle();
    if (FAudioPostInterface) FAudioPostInterface->SetNotifyWindow(WindowTarget(this));
}

void TVxCommonPlayer::WndProc(TMessage &Message)
{
    // The window going away closes the media while the whole player still exists.
    if (Message.Msg == WM_NCDESTROY) Clear();
    TWinControl::WndProc(Message);
}

void TVxCommonPlayer::CreateFilterByClsid(const GUID &Clsid, const QString &Name, ComPtr<IBaseFilter> &Filter)
{
    Filter.Reset();
    try {
        ComPtr<IUnknown> unknown;
        if (SUCCEEDED(CoCreateInstance(Clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                       reinterpret_cast<void **>(&unknown))))
            unknown.As(&Filter);
        if (!Filter) DebugText(Name + QStringLiteral(" not created"));
    } catch (...) {
        Filter.Reset();
        DebugText(QStringLiteral("Exception while creating ") + Name);
    }
}

ComPtr<IVideoWindow> TVxCommonPlayer::GetVideoWindow()
{
    ComPtr<IVideoWindow> window;
    if (FVideoMode != vmNone && FVideoRenderer) FVideoRenderer.As(&window);
    return window;
}

void TVxCommonPlayer::SetAddToRot(bool Value)
{
    if (Value != FAddToRot) FAddToRot = Value;
    if (Designing() || !FGraph || FGraphRegister != 0) return;
    AddGraphToRot(FGraph.Get(), Value, FGraphRegister);
}

void TVxCommonPlayer::SetHalfResolution(bool Value)
{
    if (Value == FHalfResolution) return;
    if (FMpegCodecSet != TFilterSet::Moonlight && FMpegCodecSet != TFilterSet::Elecard) return;
    if (FVideoDec && !SetResolution(FMpegCodecSet, Value, FVideoDec.Get()))
        throw Exception(QStringLiteral("Could not set resolution"));
    FHalfResolution = Value;
}

void TVxCommonPlayer::SetAudioRender(const GUID &Value)
{
    if (Value != FAudioRendererGuid) FAudioRendererGuid = Value;
}

void TVxCommonPlayer::SetColor(TColor Value)
{
    FPlayerColor = Value;
    TWinControl::SetColor(Value);
}

void TVxCommonPlayer::ColorChanged()
{
    // A skinned host repaints colours itself; keep the player's own colour.
    if (FSkinnedApp && Color() != FPlayerColor) TWinControl::SetColor(FPlayerColor);
    TWinControl::ColorChanged();
}

void TVxCommonPlayer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FGraph) UpdateVideoPosition();
}

void TVxCommonPlayer::Resize()
{
    TWinControl::Resize();
    FDisplayRect = Rect(0, 0, Width(), Height());
    if (GetVideoWindow()) UpdateVideoPosition();
}

vcl::TStringList *TVxCommonPlayer::GetAudioRenderers()
{
    ClearObjectList(FAudioRenderers);
    TSysDevEnum devices(CLSID_AudioRendererCategory);
    for (int i = 0; i < devices.CountFilters(); ++i) {
        const TFilCatNode node = devices.Filters(i);
        FAudioRenderers.AddObject(node.FriendlyNameText(), new TGuidObject(node.CLSID));
    }
    return &FAudioRenderers;
}

void TVxCommonPlayer::ClearObjectList(vcl::TStringList &List)
{
    for (int i = 0; i < List.Count(); ++i) delete List.Objects(i);
    List.Clear();
}

HRESULT ShowFilterPropertyPage(TWinControl *ParentWindow, IBaseFilter *Filter, TPropertyPage Page)
{
    if (!Filter) return S_FALSE;
    if (Page == ppDefault) return OpenFilterPropertyPages(ParentWindow ? WindowTarget(ParentWindow) : nullptr, Filter);
    // The capture and compressor dialogs belong to video-for-windows filters, which this
    // system does not have: no filter offers their interfaces.
    return E_NOINTERFACE;
}

void TVxCommonPlayer::ShowDecoderProperties()
{
    if (FVideoDec) ShowFilterPropertyPage(Parent(), FVideoDec.Get(), ppDefault);
}

void TVxCommonPlayer::ShowAudioDecProperties()
{
    if (FAudioDec) ShowFilterPropertyPage(Parent(), FAudioDec.Get(), ppDefault);
}

void TVxCommonPlayer::ShowDemuxProperties()
{
    if (FDeMux) ShowFilterPropertyPage(Parent(), FDeMux.Get(), ppDefault);
}

void TVxCommonPlayer::SetDisplayVisible(bool Visible)
{
    // Shows or hides the video window in the display control.
    if (FGraph) ConnectDisplay(Visible);
}
