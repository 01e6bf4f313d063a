// The player controls' common ground. TVxCommonPlayer is the abstract base of every player:
// a windowed control that owns one filter graph and the filters a player cares about
// (video and audio renderers and decoders, demultiplexer, optional audio post filter),
// hosts the renderer's video window inside itself or on a borderless full-screen form, and
// offers volume and mute, the VMR9 colour controls, picture stretching, full screen, the
// running-object-table entry, the player state with its notifications, decoder property
// pages and a diagnostic text event. Concrete players build the graph (InitGraph, calling
// the base version last) and implement the transport operations.
//
// TVxCommonPlayerEx adds the choice of video and audio decoder by class identifier: lists
// of installed decoders for given media types, a choice remembered while no graph exists,
// and the half-resolution setting of the two MPEG decoders that have one.
//
// The transport bar and the timeline attach themselves through the protected notification
// hooks (FOnStateUpdate, FOnMediaLoaded, ...), one receiver each.
//
// Everything runs on the GUI thread.
#pragma once

#include "com/Com.h"
#include "controls/VxVMRBitmap.h"
#include "dshow/AudioPreFilter.h"
#include "dshow/Interfaces.h"
#include "dshow/VideoInterfaces.h"
#include "graph/mpgConfig.h"
#include "vcl/Classes.h"
#include "vcl/Form.h"
#include "vcl/Panel.h"
#include "vcl/WinControl.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vcl {
class TScreenSaverInhibitor;
}
class TVxPlayerControls;
class TVxPlayerTimeline;

// State of a player. The first three mean that no media is loaded; every later one that
// media is loaded.
enum TPlayerState {
    psError, psClosed, psRendering, psStop, psPause, psPlay, psFF, psFR, psSeeking, psReversePlay,
    psRootMenu, psTitleMenu, psChapterMenu
};

// Geometric stretching of the picture inside its window; aaCustom behaves like aaNone.
enum TAspectAdjust { aaNone, aaHStretch, asHStretchVStretch, aaVStretch, aaHShrink, aaHShrinkVStretch, aaCustom };

// Which video renderer the graph holds.
enum TVideoMode { vmNone, vmVideoRender, vmVMR, vmVMR9 };

// Relative volume commands of SetVolume.
enum TVolume { vlMute, vlUp, vlDown, vlUnMute };

// Where the transport bar's capture button puts a frame.
enum TCaptureMode { cmFile, cmBitmap, cmImage, cmCustom };

// Transport command reported by the transport bar.
enum TControlOption {
    coGoToStart, coFastRewind, coStepBack, coStop, coPlayReverse, coPause, coPlay, coStepForward, coFastForward,
    coGoToEnd
};

// The twelve buttons of the transport bar.
enum TPLBtnType {
    btGoToStart, btFR, btStepBack, btStop, btPlay, btStepFrwd, btFF, btGoToEnd, btMarkIn, btMarkOut, btPlaySel,
    btCapture
};
using TButtonSet = vcl::TSet<TPLBtnType>;

// Fast-play speed step: 0 normal speed, +1..+4 faster forward, -1..-4 backward.
using TSpeedType = std::int8_t;
inline constexpr TSpeedType kMinSpeed = -4;
inline constexpr TSpeedType kMaxSpeed = 4;

// Which settings dialog ShowFilterPropertyPage opens.
enum TPropertyPage { ppDefault, ppVFWCapDisplay, ppVFWCapFormat, ppVFWCapSource, ppVFWCompConfig, ppVFWCompAbout };

// One colour control (brightness, contrast, hue or saturation) of the VMR9's ProcAmp.
struct TColorControl {
    bool Supports = false;
    float Value = 0;
    float DefaultValue = 0;
    float MaxValue = 0;
    float MinValue = 0;
    float StepSize = 0;
};

// Declared for players that keep a picture aspect; no operation uses it.
struct TAspectRatio {
    std::uint8_t Horizontal = 0;
    std::uint8_t Vertical = 0;
};

using TOnPositionChangeEvent = std::function<void(vcl::TObject *Sender, double Position)>;
using TOnStateChangeEvent = std::function<void(vcl::TObject *Sender, TPlayerState State)>;
using TOnFullScreenEvent = std::function<void(vcl::TObject *Sender, vcl::TForm *Form)>;
using TDebugTextEvent = std::function<void(vcl::TObject *Sender, const QString &Text)>;
using TButtonStateCheckEvent = std::function<void(vcl::TObject *Sender, TPLBtnType BtnIx, bool BtnDown)>;
using TOnFastPlaySpeedChangeEvent = std::function<void(vcl::TObject *Sender, TSpeedType Speed)>;
using TOnMarkEvent = std::function<void(vcl::TObject *Sender, bool Mark, double Position)>;
using TOnPlaySelectionEvent = std::function<void(vcl::TObject *Sender, bool IsDown)>;
using TOnRendererConnectedEvent = std::function<void(vcl::TObject *Sender, bool Connected)>;
using TOnSaveToFolderEvent = std::function<void(vcl::TObject *Sender, const QString &Folder)>;
using TOnAudioLevel = std::function<void(vcl::TObject *Sender, std::uint32_t Left, std::uint32_t Right)>;

// Largest volume (hundredths of a decibel) the post filter's gain can realise.
inline constexpr int kMaxPostVolume = 2400;

class TVxCommonPlayer : public vcl::TWinControl, public IVxVMRBitmapHost {
public:
    // Initialises COM for the thread ("Could not initialise Com" when that fails), places
    // the player in its owner at (10, 10), 512 x 288, black, and builds the full-screen
    // form with its time-code caption.
    explicit TVxCommonPlayer(vcl::TComponent *AOwner);
    ~TVxCommonPlayer() override;

    // Builds the graph; the base version prepares the colour controls and the overlay
    // bitmap and is called last by the concrete player's version.
    virtual bool InitGraph();
    // Closes the media.
    virtual void Clear() = 0;
    virtual void DebugText(const QString &Text);
    // Chooses the decoder family for MPEG material, falling back to an installed one.
    virtual void SetMpegCodecSet(TFilterSet CodecSet);
    virtual void SetAddToRot(bool Value);
    virtual void SetHalfResolution(bool Value);
    virtual bool CaptureToFile(const QString &Filename) = 0;
    virtual void GoToEnd() = 0;
    virtual void GoToStart() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    virtual void PlayFromTo(bool Start) = 0;
    virtual std::int64_t GetFrameCount() = 0;
    virtual void FastPlay(TSpeedType Speed) = 0;
    virtual std::int64_t GetCurrentFrame() = 0;
    virtual bool MarkInAtCursor(bool Down, double &Position) = 0;
    virtual bool MarkOutAtCursor(bool Down, double &Position) = 0;
    virtual void SetAudioPostProcess(bool Value);
    virtual void SeekRelative(double Value) = 0;
    virtual void SeekRelativeAbs(double Position, vcl::TShiftState Shift) = 0;
    // Whether a place on the timeline means anything now (a DVD's menus have no time).
    virtual bool TimelineSeekable() { return true; }
    // Whether a seek leaves the player as it was, so the timeline does not pause it first.
    virtual bool SeeksPlayOn() const { return false; }
    // Whether marks and the play selection act on this player's media.
    virtual bool MarksSupported() const { return true; }
    virtual bool GetSelected() = 0;
    virtual void SetRelativeMarkInPos(double Position) = 0;
    virtual void SetRelativeMarkOutPos(double Position) = 0;
    virtual void StepBack() = 0;
    virtual void StepForward() = 0;

    // Volume in hundredths of a decibel: 0 full level, -10000 silence, above 0 (up to
    // 2400) only with audio post-processing.
    void SetVolume(TVolume Volume);
    void SetVolumeAbs(int Volume);
    int Volume() const { return FVolume; }
    bool Muted();
    void SetMuted(bool Value);

    // The audio renderers the system lists, each item's object a copy of its class
    // identifier (TGuidObject). The list is the player's.
    vcl::TStringList *GetAudioRenderers();

    // Reads the colour-control ranges from a connected VMR9; false without one.
    bool GetColorParamSettings();
    void SetToDefault();
    const TColorControl &BrightnessControl() const { return FBrightnessControl; }
    const TColorControl &ContrastControl() const { return FContrastControl; }
    const TColorControl &HueControl() const { return FHueControl; }
    const TColorControl &SaturationControl() const { return FSaturationControl; }
    void SetBrightnessControl(const TColorControl &Value);
    void SetContrastControl(const TColorControl &Value);
    void SetHueControl(const TColorControl &Value);
    void SetSaturationControl(const TColorControl &Value);
    bool ColorControlSupport() const { return FColorControlSupport; }
    bool RendererConnected() const { return FRendererConnected; }
    void SetRendererConnected(bool Value);

    void SetDisplayVisible(bool Visible);
    void ShowDecoderProperties();
    void ShowAudioDecProperties();
    void ShowDemuxProperties();

    bool FullScreenMode() const { return FFullScreenMode; }
    void SetFullScreenMode(bool Value);
    vcl::TForm *FullScreenControl() const { return FFullScreenControl; }
    vcl::TPanel *FullScreenCaption() const { return FFullScreenTCPanel; }

    // Color writes both the stored player colour and the control's colour.
    void SetColor(vcl::TColor Value);
    bool SkinnedApp() const { return FSkinnedApp; }
    void SetSkinnedApp(bool Value) { FSkinnedApp = Value; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    bool AddToRot() const { return FAddToRot; }
    bool HalfResolution() const { return FHalfResolution; }
    bool AudioPostProcess() const { return FAudioPostProcess; }
    TFilterSet MpegCodecSet() const { return FMpegCodecSet; }
    bool MpegFrameAccurate() const { return FMpegFrameAccurate; }
    bool PreventSreenSaver() const { return FPrevScreenSave; }
    void SetPreventSreenSaver(bool Value);
    bool TryVMR9() const { return FTryVMR9; }
    void SetTryVMR9(bool Value) { FTryVMR9 = Value; }
    TAspectAdjust AspectAdjust() const { return FAspectAdjust; }
    // Stores the stretching mode and places the picture for it once a graph exists (a
    // value stored while the form loads waits for the graph).
    void SetAspectAdjust(TAspectAdjust Value);
    // Whether the player holds the desktop's screen saver off (while it plays, if
    // PreventSreenSaver is set).
    bool ScreenSaverHeld() const { return FScreenSaverHeld; }

    std::uint8_t KorvelAudioCache() const { return FAudioCache; }
    void SetKorvelAudioCache(std::uint8_t Value) { FAudioCache = Value; }
    std::uint8_t KorvelVideoCache() const { return FVideoCache; }
    void SetKorvelVideoCache(std::uint8_t Value) { FVideoCache = Value; }
    TPlayerState PlayerState() const { return FPlayerState; }
    bool CuePlay() const { return FCuePlay; }
    vcl::TColor ColorKey() const { return FColorKey; }
    bool IsXP() const { return FIsXP; }
    IGraphBuilder *Graph() const { return FGraph.Get(); }
    const GUID &AudioRender() const { return FAudioRendererGuid; }
    void SetAudioRender(const GUID &Value);
    IBaseFilter *VideoRenderer() const override { return FVideoRenderer.Get(); }
    // The overlay bitmap of the VMR9; none with other renderers.
    TVxVMRBitmap *VMRBitmap() const { return FVMRBitmap.get(); }
    IAudioPreFilter *AudioPostInterface() const { return FAudioPostInterface.Get(); }
    void SetAudioPostInterface(IAudioPreFilter *Value) { FAudioPostInterface = Value; }
    TVideoMode VideoMode() const { return FVideoMode; }

    TOnFullScreenEvent OnStartFullScreen;
    vcl::TNotifyEvent OnEndFullScreen;
    TDebugTextEvent OnDebugText;
    TOnMarkEvent OnMarkIn;
    TOnMarkEvent OnMarkOut;
    TOnPositionChangeEvent OnPositionChange;
    TOnRendererConnectedEvent OnRendererConnected;
    TOnStateChangeEvent OnStateChange;
    vcl::TNotifyEvent OnColorKeyChanged;
    vcl::TNotifyEvent OnVMR9Error;
    TOnAudioLevel OnAudioLevel;
    TOnFastPlaySpeedChangeEvent OnFastPlaySpeedChange;
    vcl::TNotifyEvent OnStopFastPlay;
    vcl::TNotifyEvent OnEndCuePlay;

protected:
    // The only way a player changes state with notification (see the order in the .cpp).
    void SetPlayerState(TPlayerState State);
    // Creates a filter by class identifier; failures become diagnostic texts.
    void CreateFilterByClsid(const GUID &Clsid, const QString &Name, ComPtr<IBaseFilter> &Filter);
    ComPtr<IVideoWindow> GetVideoWindow();
    // Places the video window for the current mode and AspectAdjust; needs a graph.
    void UpdateVideoPosition();
    void AttachVideoWindow(vcl::TWinControl *Panel, const vcl::TRect &Rect);
    void ConnectDisplay(bool Connect);
    void UpdateColorKey();
    // Puts the audio post filter between the audio renderer and what feeds it.
    void InsertAudioPostFilter();
    // Frees the class-identifier copies of the list's items and empties it.
    static void ClearObjectList(vcl::TStringList &List);
    // Fills the ProcAmp record with the values of the supported colour controls.
    void FillProcAmpValues(VMR9ProcAmpControl &Control);
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    bool Destroying() const { return ComponentState().Contains(vcl::csDestroying); }

    void Resize() override;
    void ColorChanged() override;
    void WndProc(vcl::TMessage &Message) override;
    // Hands the new window to the audio post filter for its level reports.
    void CreateHandle() override;
    // Takes the audio post filter out of the graph and lets go of it.
    void RemoveAudioPostFilter();

    // Notification hooks of the transport bar and the timeline.
    TOnStateChangeEvent FOnStateUpdate;
    vcl::TNotifyEvent FOnMediaLoaded;
    vcl::TNotifyEvent FOnTLMediaLoaded;
    vcl::TNotifyEvent FOnCloseMediaC;
    vcl::TNotifyEvent FOnCloseMediaT;
    TOnPositionChangeEvent FOnPositionUpdate;
    TButtonStateCheckEvent FOnButtonStateCheck;
    TOnPlaySelectionEvent FOnPlaySelection;
    vcl::TNotifyEvent FOnStopFastPlayNotify;
    vcl::TNotifyEvent FOnEndCueNotify;
    TOnMarkEvent FOnMarkInNotify;
    TOnMarkEvent FOnMarkOutNotify;

    int FVolume = 0;
    GUID FAudioRendererGuid = GUID_NULL;
    vcl::TStringList FAudioRenderers;
    bool FSkinnedApp = false;
    vcl::TColor FPlayerColor = vcl::clBlack;
    TColorControl FBrightnessControl;
    TColorControl FContrastControl;
    TColorControl FHueControl;
    TColorControl FSaturationControl;
    bool FColorsLoaded = false;
    bool FAddToRot = false;
    TAspectRatio FAspectRatio;
    TAspectAdjust FAspectAdjust = aaNone;
    std::uint8_t FAudioCache = 2;
    std::uint8_t FVideoCache = 10;
    ComPtr<IBaseFilter> FAudioPostFilter;
    ComPtr<IAudioPreFilter> FAudioPostInterface;
    bool FCuePlay = false;
    bool FColorControlSupport = false;
    vcl::TWinControl *FDisplayControl = nullptr;
    vcl::TRect FDisplayRect;
    bool FDisplayVisible = false;
    vcl::TForm *FFullScreenControl = nullptr;
    bool FFullScreenMode = false;
    vcl::TPanel *FFullScreenTCPanel = nullptr;
    std::unique_ptr<TVxVMRBitmap> FVMRBitmap;
    bool FGraphReady = false;
    vcl::TColor FColorKey = vcl::clBlack;
    ComPtr<IBaseFilter> FAudioDec, FVideoDec, FVideoRenderer, FAudioRenderer, FDeMux;
    TVideoMode FVideoMode = vmNone;
    bool FPrevScreenSave = true;
    TPlayerState FLastPlayerState = psClosed;
    vcl::TWinControl *FVideoWindow = nullptr;
    TFilterSet FMpegCodecSet = TFilterSet::Moonlight;
    bool FMpegFrameAccurate = true;
    TPlayerState FPlayerState = psClosed;
    bool FInitialised = false;
    std::int64_t FFramePeriod = 400000;
    bool FIsXP = false;
    ComPtr<IGraphBuilder> FGraph;
    DWORD FGraphRegister = 0;
    bool FHalfResolution = false;
    int FSpeedScaler = 1;
    bool FRendererConnected = false;
    bool FTryVMR9 = false;
    bool FAudioPostProcess = false;

private:
    void BuildFullScreenForm();
    void FitFullScreenForm(IVideoWindow *Window);
    void PlaceMixerOutput(IVideoWindow *Window);
    std::array<std::pair<TColorControl *, DWORD>, 4> ColorControls();
    void UpdateScreenSaver();
    void EnterFullScreen();
    void LeaveFullScreen();
    void FullScreenKeyDown(std::uint16_t &Key, vcl::TShiftState Shift);
    void FullScreenCloseQuery(bool &CanClose);
    void SetPostFilterGain(int Gain);
    void SetGraphVolume(int Volume);
    void WriteColorControl(TColorControl &Stored, const TColorControl &Value, DWORD Flag);
    void ChooseCodecSet(TFilterSet CodecSet);

    HRESULT FComResult;
    std::unique_ptr<vcl::TScreenSaverInhibitor> FScreenSaver;
    bool FScreenSaverHeld = false;

    friend class TVxPlayerControls;
    friend class TVxPlayerTimeline;
};

// A pair list of (major type, subtype): element 2k is a major type, 2k+1 its subtype.
using TTypesArray = std::vector<GUID>;

class TVxCommonPlayerEx : public TVxCommonPlayer {
public:
    explicit TVxCommonPlayerEx(vcl::TComponent *AOwner);
    ~TVxCommonPlayerEx() override;

    virtual void SetAudioDecoder(const GUID &Value);
    virtual void SetVideoDecoder(const GUID &Value);
    void SetHalfResolution(bool Value) override;

    // The installed decoders that take one of the TypeCount (major, sub) type pairs, by
    // friendly name, each item's object a copy of the class identifier (TGuidObject).
    // The lists are the player's and are refilled on every call.
    vcl::TStringList *GetVideoCodecs(const TTypesArray &TypesArray, int TypeCount);
    vcl::TStringList *GetAudioCodecs(const TTypesArray &TypesArray, int TypeCount);

    vcl::TStringList *AudioCodecs() { return &FAudioCodecs; }
    vcl::TStringList *VideoCodecs() { return &FVideoCodecs; }
    const GUID &VideoDecoder() const { return FVideoDecoder; }
    const GUID &AudioDecoder() const { return FAudioDecoder; }
    IBaseFilter *VideoDec() const { return FVideoDec.Get(); }
    void SetVideoDec(IBaseFilter *Value) { FVideoDec = Value; }
    IBaseFilter *AudioDec() const { return FAudioDec.Get(); }
    void SetAudioDec(IBaseFilter *Value) { FAudioDec = Value; }

protected:
    // Puts the chosen decoders into the graph (the first time a disc is opened).
    bool InsertDecoders();

    GUID FAudioDecoder = GUID_NULL;
    GUID FVideoDecoder = GUID_NULL;
    vcl::TStringList FVideoCodecs;
    vcl::TStringList FAudioCodecs;
    bool FSkipVideo = false;
    GUID FPendingVideoDecoder = GUID_NULL;
    GUID FPendingAudioDecoder = GUID_NULL;
};

// The 16-byte class identifier an item of the player's filter lists carries.
class TGuidObject : public vcl::TObject {
public:
    explicit TGuidObject(const GUID &Value) : Guid(Value) {}
    GUID Guid;
};

// Opens a settings dialog of the filter; S_FALSE without a filter.
HRESULT ShowFilterPropertyPage(vcl::TWinControl *ParentWindow, IBaseFilter *Filter, TPropertyPage Page);
