// The DVD player: graph building around the navigator, opening and closing a volume, graph
// control, fast play and the navigator's chapter and menu commands.
#include "VxDvdPlayerLib.h"

#include "base/Trace.h"
#include "com/ClassRegistry.h"
#include "dshow/GraphUtil.h"
#include "dshow/Uuids.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Screen.h"
#include "vcl/WindowTarget.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QThread>

using namespace vcl;

namespace {

constexpr LONG kChildWindowStyle = 0x46000000; // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
// Polls of the graph state after Run or Pause, 10 ms each.
constexpr int kStatePolls = 11;
constexpr LONG kStatePollMs = 10;
constexpr LCID kEnglishUnitedStates = 0x409;

} // namespace

TVxDvdPlayer::TVxDvdPlayer(TComponent *AOwner) : TVxCommonPlayerEx(AOwner)
{
    FAspectMode = rmLetterBox;
    FVideoMode = vmNone;
}

TVxDvdPlayer::~TVxDvdPlayer()
{
    CloseDvd();
    if (FMediaEventEx) {
        FMediaEventEx->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY);
        FMediaEventEx->SetNotifyWindow(nullptr, 0, 0);
        FMediaEventEx.Reset();
    }
}

ComPtr<IDvdControl2> TVxDvdPlayer::Control() const
{
    ComPtr<IDvdControl2> control;
    if (FDvdNavigator) FDvdNavigator.As(&control);
    return control;
}

QString TVxDvdPlayer::RefusalText() const
{
    ComPtr<IDvdVolumeRefusal> refusal;
    ULONG size = 0;
    if (!FDvdNavigator || FAILED(FDvdNavigator.As(&refusal)) || refusal->GetRefusalText(nullptr, 0, &size) != S_OK)
        return {};
    std::u16string text(size, u'\0');
    if (refusal->GetRefusalText(text.data(), size, &size) != S_OK || size == 0)
        return {};
    text.resize(size - 1);
    return QString::fromStdU16String(text);
}

ComPtr<IDvdInfo2> TVxDvdPlayer::DvdInfo2() const
{
    ComPtr<IDvdInfo2> info;
    if (FDvdNavigator) FDvdNavigator.As(&info);
    return info;
}

HRESULT TVxDvdPlayer::Command(const std::function<HRESULT(IDvdControl2 *, IDvdCmd **)> &Call)
{
    const ComPtr<IDvdControl2> control = Control();
    if (!control) return E_NOINTERFACE;
    ComPtr<IDvdCmd> command;
    const HRESULT hr = Call(control.Get(), &command);
    // The navigator bounds the wait; a command that does not end in time gives up.
    if (hr == S_OK && command) command->WaitForEnd();
    return hr;
}

// Graph building ---------------------------------------------------------------------

void TVxDvdPlayer::BuildGraph()
{
    if (FAILED(FDVDGraph->GetFiltergraph(&FGraph)) || !FGraph) throw Exception(QStringLiteral("Graph creation Failed"));
    if (SUCCEEDED(FGraph.As(&FMediaEventEx))) {
        FMediaEventEx->SetNotifyFlags(0);
        FMediaEventEx->SetNotifyWindow(WindowTarget(this), WM_GRAPHNOTIFY,
                                       reinterpret_cast<LONG_PTR>(FMediaEventEx.Get()));
    }
    CreateFilterByClsid(CLSID_DVDNavigator, QStringLiteral("Dvd Navigator"), FDvdNavigator);
    if (FDvdNavigator) FGraph->AddFilter(FDvdNavigator.Get(), u"Dvd Navigator");

    struct TCandidate {
        const GUID &Clsid;
        TVideoMode Mode;
        const char16_t *Name;
    };
    const TCandidate candidates[] = {{CLSID_VideoMixingRenderer9, vmVMR9, u"VMR9"},
                                     {CLSID_VideoMixingRenderer, vmVMR, u"VMR"},
                                     {CLSID_VideoRenderer, vmVideoRender, u"Video Renderer?"}};
    const char16_t *rendererName = nullptr;
    for (const TCandidate &c : candidates) {
        if (c.Mode == vmVMR9 && !FTryVMR9) continue;
        try {
            ComPtr<IBaseFilter> renderer;
            if (SUCCEEDED(CoCreateInstance(c.Clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                           IID_PPV_ARGS(&renderer)))) {
                FVideoRenderer = renderer;
                FVideoMode = c.Mode;
                rendererName = c.Name;
                break;
            }
        } catch (...) {
            PVR_TRACE(Player, "video renderer %s not created: %s", qUtf8Printable(QString::fromUtf16(c.Name)),
                      TraceExceptionText().c_str());
            if (c.Mode == vmVMR9 && OnVMR9Error) OnVMR9Error(this);
        }
    }
    if (!FVideoRenderer) throw Exception(QStringLiteral("failed Video Renderer creation"));
    FGraph->AddFilter(FVideoRenderer.Get(), rendererName);

    ComPtr<IBaseFilter> audio;
    CoCreateInstance(CLSID_AudioRender, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&audio));
    if (!audio) throw Exception(QStringLiteral("failed Audio Renderer creation"));
    FAudioRenderer = audio;
    FGraph->AddFilter(FAudioRenderer.Get(), u"my audio renderer");
    if (!FMediaEventEx) throw Exception(QStringLiteral("Graph creation Failed"));

    FInitialised = true;
    SetVideoDecoder(FPendingVideoDecoder);
    SetAudioDecoder(FPendingAudioDecoder);
}

bool TVxDvdPlayer::InitGraph()
{
    bool result = false;
    CoCreateInstance(CLSID_DvdGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FDVDGraph));
    if (FDVDGraph) {
        try {
            BuildGraph();
            result = true;
        } catch (const std::exception &e) {
            PVR_TRACE(Player, "DVD graph not built: %s", e.what());
            ShowMessage(QStringLiteral("Failed Graph build"));
        }
    }
    TVxCommonPlayerEx::InitGraph();
    return result;
}

bool TVxDvdPlayer::RenderNavigatorPins()
{
    VCL_ASSERT("VxDvdPlayerLib", FDvdNavigator);
    bool rendered = false;
    for (const ComPtr<IPin> &pin : PinsOf(FDvdNavigator.Get(), PINDIR_OUTPUT)) {
        try {
            const HRESULT hr = FGraph->Render(pin.Get());
            if (SUCCEEDED(hr)) rendered = true;
            else PVR_TRACE(Player, "%s not rendered (0x%08x)", qUtf8Printable(NameOf(pin.Get())), static_cast<unsigned>(hr));
        } catch (...) {
            PVR_TRACE(Player, "rendering %s failed: %s", qUtf8Printable(NameOf(pin.Get())), TraceExceptionText().c_str());
        }
    }
    if (FAudioPostProcess) {
        // The flag alone puts no filter in: create it now, so volumes above full level work.
        if (!FAudioPostFilter) {
            FAudioPostProcess = false;
            TVxCommonPlayerEx::SetAudioPostProcess(true);
        }
        InsertAudioPostFilter();
    }
    return rendered;
}

bool TVxDvdPlayer::ConnectVideoWindow()
{
    const ComPtr<IVideoWindow> window = GetVideoWindow();
    if (!window) return false;
    const HRESULT owned = window->put_Owner(WindowTarget(this));
    if (FAILED(owned) && owned != VFW_E_NOT_CONNECTED) return false;
    window->put_WindowStyle(kChildWindowStyle);
    if (FFullScreenMode)
        window->SetWindowPosition(0, 0, Screen->Width(), Screen->Height());
    else // inside the player, from its own corner, as the stored AspectAdjust places it
        UpdateVideoPosition();
    SetDvdAspectRatio(FAspectMode);
    if (window->put_Visible(TRUE) != S_OK) return false;
    if (FFullScreenMode) {
        window->put_MessageDrain(WindowTarget(FFullScreenControl));
        FFullScreenControl->OnMouseDown = OnMouseDown;
        FFullScreenControl->OnMouseUp = OnMouseUp;
        FFullScreenControl->OnMouseMove = OnMouseMove;
    } else {
        window->put_MessageDrain(WindowTarget(this));
    }
    return true;
}

void TVxDvdPlayer::SetDvdAspectRatio(TRatioModes Value)
{
    FAspectMode = Value;
    if (FVideoMode != vmVMR && FVideoMode != vmVMR9) return;
    if (!FVideoRenderer) throw Exception(QStringLiteral("No Aspect Ratio Control"));
    if (Value == rmCrop) return;
    const DWORD mode = Value == rmStretched ? VMR_ARMODE_NONE : VMR_ARMODE_LETTER_BOX;
    if (FVideoMode == vmVMR) {
        ComPtr<IVMRAspectRatioControl> control;
        CheckHResult(FVideoRenderer.As(&control));
        control->SetAspectRatioMode(mode);
    } else {
        ComPtr<IVMRAspectRatioControl9> control;
        CheckHResult(FVideoRenderer.As(&control));
        control->SetAspectRatioMode(mode);
    }
}

// Opening and closing ----------------------------------------------------------------

bool TVxDvdPlayer::PlayDVD(const QString &Filename, QString &Str)
{
    Str.clear();
    FIsOpen = false;
    if (!FDVDGraph) InitGraph();
    if (!FDVDGraph || !FGraph || !FDvdNavigator) return false;
    SetPlayerState(psRendering);
    const ComPtr<IDvdControl2> control = Control();
    const std::u16string path = Filename.toStdU16String();
    const HRESULT hr = control->SetDVDDirectory(Filename.isEmpty() ? nullptr : path.c_str());
    PVR_TRACE(Player, "DVD volume %s: 0x%08x", qUtf8Printable(Filename.isEmpty() ? QStringLiteral("(first drive)") : Filename),
              static_cast<unsigned>(hr));
    if (hr != S_OK && hr != S_FALSE) {
        ShowPicture(false);
        SetRendererConnected(false);
        // The navigator names the cause of a refused volume (a missing file, a folder
        // without a disc, damaged tables, a sector that cannot be read).
        Str = RefusalText();
        if (Str.isEmpty()) {
            switch (hr) {
            case VFW_E_DVD_RENDERFAIL: Str = QStringLiteral("Unknown error occurred."); break;
            case VFW_E_DVD_DECNOTENOUGH: Str = QStringLiteral("Insufficient decoders."); break;
            default: break;
            }
        }
        SetPlayerState(psError);
        return false;
    }
    control->SetOption(DVD_HMSF_TimeCodeEvents, TRUE);
    control->SetOption(DVD_ResetOnStop, TRUE);
    control->SelectDefaultAudioLanguage(kEnglishUnitedStates, DVD_AUD_EXT_NotSpecified);
    if (!FNotFirstDvd) {
        // A failure here is tried again at the next PlayDVD.
        if (!InsertDecoders() || !RenderNavigatorPins() || !ConnectVideoWindow()) {
            Str = QStringLiteral("The disc's pictures and sound could not be connected.");
            SetRendererConnected(false);
            SetPlayerState(psError);
            return false;
        }
        SetPlayerState(psStop);
        FNotFirstDvd = true;
    }
    SetPlayerState(psPause);
    FIsOpen = true;
    ShowPicture(true);
    SetRendererConnected(true);
    return true;
}

void TVxDvdPlayer::CloseDvd()
{
    // CloseDvd lets the application process messages while it waits; a handler that
    // closes again (or the window going away meanwhile) must not start a second wait.
    if (FClosing || !FGraph || !FDvdNavigator) return;
    FClosing = true;
    StopFastPlay();
    const ComPtr<IDvdControl2> control = Control();
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        control->Stop();
        DVD_DOMAIN domain = DVD_DOMAIN_Stop;
        if (!info || FAILED(info->GetCurrentDomain(&domain)) || domain == DVD_DOMAIN_Stop) break;
        if (waited.elapsed() >= kCloseWaitMs) break;
        if (Application) Application->ProcessMessages();
        QThread::msleep(10);
    }
    ShowPicture(false);
    SetPlayerState(psClosed);
    FIsOpen = false;
    FClosing = false;
}

void TVxDvdPlayer::ShowPicture(bool Shown)
{
    // A disc that is gone leaves no picture of its own behind: the player's colour shows.
    if (!FNotFirstDvd) return;
    if (const ComPtr<IVideoWindow> window = GetVideoWindow()) window->put_Visible(Shown ? TRUE : FALSE);
}

void TVxDvdPlayer::Clear()
{
    CloseDvd();
}

// Graph control ----------------------------------------------------------------------

bool TVxDvdPlayer::WaitForGraphState(OAFilterState Wanted)
{
    ComPtr<IMediaControl> media;
    if (!FGraph || FAILED(FGraph.As(&media))) return false;
    for (int i = 0; i < kStatePolls; ++i) {
        OAFilterState state = State_Stopped;
        media->GetState(kStatePollMs, &state);
        if (state == Wanted) return true;
    }
    return false;
}

void TVxDvdPlayer::Play()
{
    StopFastPlay();
    ComPtr<IMediaControl> media;
    if (!FGraph || FAILED(FGraph.As(&media))) return;
    if (FAILED(media->Run())) {
        SetPlayerState(psError);
        return;
    }
    WaitForGraphState(State_Running);
    SetPlayerState(psPlay);
}

void TVxDvdPlayer::Pause()
{
    StopFastPlay();
    ComPtr<IMediaControl> media;
    if (!FGraph || FAILED(FGraph.As(&media))) return;
    media->Pause();
    WaitForGraphState(State_Paused);
    SetPlayerState(psPause);
}

void TVxDvdPlayer::Stop()
{
    StopFastPlay();
    ComPtr<IMediaControl> media;
    if (!FGraph || FAILED(FGraph.As(&media))) return;
    // A DVD is paused rather than stopped, so the position stays.
    media->Pause();
    SetPlayerState(psPause);
}

void TVxDvdPlayer::RunIfNotRunning()
{
    ComPtr<IMediaControl> media;
    if (FPlayerState >= psPlay || !FGraph || FAILED(FGraph.As(&media))) return;
    media->Run();
    FPlayerState = psPlay;
}

// Fast play --------------------------------------------------------------------------

void TVxDvdPlayer::FastPlay(TSpeedType Speed)
{
    if (!FDvdNavigator) return;
    const int step = std::clamp<int>(Speed, kMinSpeed, kMaxSpeed);
    const double rate = step == 0 ? 1.0 : 6.0 * std::abs(step);
    const DWORD flags = step == 1 ? DVD_CMD_FLAG_None : DVD_CMD_FLAG_Flush;
    // The command's end is the settle: it ends once the navigator reads at the new rate,
    // so nothing more is waited for here.
    const HRESULT hr = Command([&](IDvdControl2 *c, IDvdCmd **cmd) {
        return step < 0 ? c->PlayBackwards(rate, flags, cmd) : c->PlayForwards(rate, flags, cmd);
    });
    FFastPlaying = step != 0 && hr == S_OK;
    if (step < 0) {
        SetPlayerState(psFR);
    } else if (step > 0) {
        SetPlayerState(psFF);
    }
}

void TVxDvdPlayer::StopFastPlay()
{
    // Only fast play has anything to end; every other command goes straight on.
    if (FDvdNavigator && FFastPlaying) FastPlay(0);
}

// Navigator commands -----------------------------------------------------------------

void TVxDvdPlayer::NextChapter()
{
    StopFastPlay();
    Command([](IDvdControl2 *c, IDvdCmd **cmd) { return c->PlayNextChapter(DVD_CMD_FLAG_Flush, cmd); });
}

void TVxDvdPlayer::StepForward()
{
    StopFastPlay();
    if (!FDvdNavigator) return;
    Command([](IDvdControl2 *c, IDvdCmd **cmd) { return c->PlayNextChapter(DVD_CMD_FLAG_Flush, cmd); });
    SetPlayerState(psPlay);
}

void TVxDvdPlayer::PreviousChapter()
{
    StopFastPlay();
    if (!FDvdNavigator) return;
    Command([](IDvdControl2 *c, IDvdCmd **cmd) { return c->PlayPrevChapter(DVD_CMD_FLAG_Flush, cmd); });
    SetPlayerState(psPlay);
}

void TVxDvdPlayer::StepBack()
{
    PreviousChapter();
}

void TVxDvdPlayer::GoToStart()
{
    StopFastPlay();
    if (!FDvdNavigator) return;
    // The state follows what the navigator did: the root menu plays, or (on a title set
    // without one) the title plays on as before.
    const HRESULT hr =
        Command([](IDvdControl2 *c, IDvdCmd **cmd) { return c->ShowMenu(DVD_MENU_Root, DVD_CMD_FLAG_Flush, cmd); });
    if (hr == S_OK) SetPlayerState(psRootMenu);
}

void TVxDvdPlayer::GoToEnd()
{
    StopFastPlay();
}

void TVxDvdPlayer::ShowMenuCommand(DVD_MENU_ID Menu, TPlayerState Reached, bool ReportMissing)
{
    StopFastPlay();
    if (!FDvdNavigator) return;
    const HRESULT hr = Command([Menu](IDvdControl2 *c, IDvdCmd **cmd) { return c->ShowMenu(Menu, DVD_CMD_FLAG_Flush, cmd); });
    if (hr == S_OK)
        SetPlayerState(Reached);
    else if (hr == VFW_E_DVD_OPERATION_INHIBITED && OnOperationInhibitied)
        OnOperationInhibitied(this);
    else if (hr == VFW_E_DVD_MENU_DOES_NOT_EXIST && ReportMissing && OnMenuNotExist)
        OnMenuNotExist(this);
}

void TVxDvdPlayer::RootMenu()
{
    ShowMenuCommand(DVD_MENU_Root, psRootMenu, false);
}

void TVxDvdPlayer::TitleMenu()
{
    ShowMenuCommand(DVD_MENU_Title, psTitleMenu, true);
}

void TVxDvdPlayer::ChapterMenu()
{
    ShowMenuCommand(DVD_MENU_Chapter, psChapterMenu, true);
}

void TVxDvdPlayer::ReturnFromSubMenu()
{
    StopFastPlay();
    if (!FDvdNavigator) return;
    const HRESULT hr = Command([](IDvdControl2 *c, IDvdCmd **cmd) { return c->ReturnFromSubmenu(DVD_CMD_FLAG_Flush, cmd); });
    if (hr == S_OK) {
        if (FPlayerState == psTitleMenu)
            SetPlayerState(psRootMenu);
        else if (FPlayerState == psChapterMenu)
            SetPlayerState(psTitleMenu);
    } else if (hr == VFW_E_DVD_OPERATION_INHIBITED && OnOperationInhibitied) {
        OnOperationInhibitied(this);
    }
}

bool TVxDvdPlayer::MenuAction(TMenuActions MenuAction)
{
    if (MenuAction == macNone) return false;
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    const ComPtr<IDvdControl2> control = Control();
    ULONG available = 0, current = 0;
    if (!info || !control || FAILED(info->GetCurrentButton(&available, &current)) || available == 0) return false;
    switch (MenuAction) {
    case macEnter: control->SelectAndActivateButton(current); break;
    case macUp: control->SelectRelativeButton(DVD_Relative_Upper); break;
    case macDown: control->SelectRelativeButton(DVD_Relative_Lower); break;
    case macLeft: control->SelectRelativeButton(DVD_Relative_Left); break;
    case macRight: control->SelectRelativeButton(DVD_Relative_Right); break;
    case macNone: break;
    }
    return true;
}

void TVxDvdPlayer::SelectAtPosition(int X, int Y)
{
    if (const ComPtr<IDvdControl2> control = Control()) control->SelectAtPosition(POINT{X, Y});
}

void TVxDvdPlayer::ActivateAtPosition(int X, int Y)
{
    if (const ComPtr<IDvdControl2> control = Control()) control->ActivateAtPosition(POINT{X, Y});
}

bool TVxDvdPlayer::TimelineValid()
{
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    return info && SUCCEEDED(info->GetCurrentDomain(&domain)) && domain == DVD_DOMAIN_Title;
}

void TVxDvdPlayer::SetAudioPostProcess(bool Value)
{
    // Only the flag: the post filter goes in when the navigator's pins are rendered.
    FAudioPostProcess = Value;
}

bool TVxDvdPlayer::CaptureToFile(const QString &Filename)
{
    // The picture as the screen shows it, in the format the file's name asks for.
    if (!FIsOpen || !FGraph) return false;
    const ComPtr<IVideoWindow> window = GetVideoWindow();
    LONG visible = 0;
    if (!window || FAILED(window->get_Visible(&visible)) || !visible) return false;
    const QImage picture = Handle()->grab().toImage();
    return !picture.isNull() && picture.save(Filename);
}

// Operations that mean nothing on a DVD ----------------------------------------------

void TVxDvdPlayer::PlayFromTo(bool) {}
std::int64_t TVxDvdPlayer::GetFrameCount() { return 0; }
std::int64_t TVxDvdPlayer::GetCurrentFrame() { return 0; }
bool TVxDvdPlayer::GetSelected() { return false; }
void TVxDvdPlayer::SetRelativeMarkInPos(double) {}
void TVxDvdPlayer::SetRelativeMarkOutPos(double) {}

bool TVxDvdPlayer::MarkInAtCursor(bool, double &Position)
{
    Position = 0;
    return false;
}

bool TVxDvdPlayer::MarkOutAtCursor(bool, double &Position)
{
    Position = 0;
    return false;
}
