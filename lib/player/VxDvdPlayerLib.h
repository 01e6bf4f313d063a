// TVxDvdPlayer: the DVD player control. It builds a graph around the DVD Navigator (the
// DVD graph builder supplies the empty graph), opens a volume, drives playback, fast play,
// chapters, the disc's menus and their buttons through the navigator's control and
// information interfaces, saves and restores bookmarks as compound files, and republishes
// every graph and DVD event the graph posts to its window as an event of its own.
//
// Everything runs on the GUI thread. Navigator commands wait for their command objects
// (bounded by the navigator); closing waits, bounded, for the stop domain.
#pragma once

#include "VxCommonPlayer.h"

#include "dshow/DvdInterfaces.h"
#include "vcl/Messages.h"
#include "vcl/SysUtils.h"

#include <QString>
#include <cstdint>
#include <functional>

// A failing HRESULT as an exception; the message is the result's text and its code.
class EDirectShowException : public vcl::Exception {
public:
    EDirectShowException(const QString &Message, HRESULT Code) : vcl::Exception(Message), ErrorCode(Code) {}
    HRESULT ErrorCode;
};

// Aspect-ratio mode of a mixing renderer; rmCrop makes no renderer call.
enum TRatioModes { rmStretched, rmLetterBox, rmCrop };
// Keyboard-style navigation of DVD menu buttons.
enum TMenuActions { macNone, macEnter, macLeft, macRight, macUp, macDown };

using TOnDSEvent = std::function<void(vcl::TComponent *Sender, LONG Event, LONG_PTR Param1, LONG_PTR Param2)>;
using TOnGraphBufferingData = std::function<void(vcl::TObject *Sender, bool Buffering)>;
using TOnGraphComplete = std::function<void(vcl::TObject *Sender, HRESULT Result, IBaseFilter *Renderer)>;
using TOnGraphDeviceLost = std::function<void(vcl::TObject *Sender, IUnknown *Device, bool Removed)>;
using TOnGraphEndOfSegment = std::function<void(vcl::TObject *Sender, std::int64_t StreamTime, std::uint32_t NumSegment)>;
using TOnDSResult = std::function<void(vcl::TObject *Sender, HRESULT Result)>;
using TOnGraphFullscreenLost = std::function<void(vcl::TObject *Sender, IBaseFilter *Renderer)>;
using TOnGraphOleEvent = std::function<void(vcl::TObject *Sender, const QString &String1, const QString &String2)>;
using TOnGraphOpeningFile = std::function<void(vcl::TObject *Sender, bool opening)>;
using TOnGraphSNDDevError = std::function<void(vcl::TObject *Sender, LONG_PTR OccurWhen, std::uint32_t ErrorCode)>;
using TOnGraphStreamControl = std::function<void(vcl::TObject *Sender, IPin *PinSender, std::uint32_t Cookie)>;
using TOnGraphStreamError = std::function<void(vcl::TObject *Sender, HRESULT Operation, std::uint32_t Value)>;
using TOnGraphVideoSizeChanged = std::function<void(vcl::TObject *Sender, std::uint16_t Width, std::uint16_t height)>;
using TOnGraphTimeCodeAvailable = std::function<void(vcl::TObject *Sender, IBaseFilter *From, std::uint32_t DeviceID)>;
using TOnGraphEXTDeviceModeChange = std::function<void(vcl::TObject *Sender, std::uint32_t NewMode, std::uint32_t DeviceID)>;
using TOnGraphVMRRenderDevice = std::function<void(vcl::TObject *Sender, std::uint8_t RenderDevice)>;
using TOnDVDAudioStreamChange = std::function<void(vcl::TObject *Sender, int stream, int lcid, const QString &Lang)>;
using TOnDVDCurrentTime = std::function<void(vcl::TObject *Sender, int Hours, int minutes, int seconds, int frames, int frate)>;
using TOnDVDTitleChange = std::function<void(vcl::TObject *Sender, int title)>;
using TOnDVDChapterStart = std::function<void(vcl::TObject *Sender, int chapter)>;
using TOnDVDValidUOPSChange = std::function<void(vcl::TObject *Sender, int UOPS)>;
using TOnDVDChange = std::function<void(vcl::TObject *Sender, int total, int current)>;
using TOnDVDStillOn = std::function<void(vcl::TObject *Sender, bool NoButtonAvailable, int seconds)>;
using TOnDVDSubpictureStreamChange = std::function<void(vcl::TObject *Sender, int SubNum, int lcid, const QString &Lang)>;
using TOnDVDPlaybackRateChange = std::function<void(vcl::TObject *Sender, float rate)>;
using TOnDVDParentalLevelChange = std::function<void(vcl::TObject *Sender, int level)>;
using TOnDVDAnglesAvailable = std::function<void(vcl::TObject *Sender, bool available)>;
using TOnDVDButtonAutoActivated = std::function<void(vcl::TObject *Sender, std::uint32_t Button)>;
using TOnDVDCMD = std::function<void(vcl::TObject *Sender, std::uint32_t CmdID)>;
using TOnDVDCurrentHMSFTime = std::function<void(vcl::TObject *Sender, DVD_HMSF_TIMECODE HMSFTimeCode, DVD_TIMECODE TimeCode)>;
using TOnDVDKaraokeMode = std::function<void(vcl::TObject *Sender, bool Played)>;

// The message the graph posts to the player's window when events are queued.
inline constexpr unsigned WM_GRAPHNOTIFY = vcl::WM_APP + 4;

class TVxDvdPlayer : public TVxCommonPlayerEx {
public:
    explicit TVxDvdPlayer(vcl::TComponent *AOwner);
    ~TVxDvdPlayer() override;

    // Opens the DVD volume at Filename (a path the navigator accepts: the volume's folder,
    // its VIDEO_TS folder or VIDEO_TS.IFO, an image; empty: the navigator searches the
    // drives). Str receives the error text of a refusal.
    bool PlayDVD(const QString &Filename, QString &Str);
    void CloseDvd();
    bool IsOpen() const { return FIsOpen; }
    // Takes the last picture of a disc that can no longer be read off the screen; the
    // next PlayDVD that succeeds shows the video window again.
    void ClearPicture() { ShowPicture(false); }

    bool InitGraph() override;
    void Clear() override;
    bool CaptureToFile(const QString &Filename) override;
    void GoToEnd() override;
    void GoToStart() override;
    void Stop() override;
    void Pause() override;
    void Play() override;
    void PlayFromTo(bool Start) override;
    std::int64_t GetFrameCount() override;
    void FastPlay(TSpeedType Speed) override;
    std::int64_t GetCurrentFrame() override;
    bool MarkInAtCursor(bool Down, double &Position) override;
    bool MarkOutAtCursor(bool Down, double &Position) override;
    void SetAudioPostProcess(bool Value) override;
    void SeekRelative(double Value) override;
    void SeekRelativeAbs(double Position, vcl::TShiftState Shift) override;
    bool TimelineSeekable() override { return TimelineValid(); }
    bool MarksSupported() const override { return false; }
    bool SeeksPlayOn() const override { return true; }
    bool GetSelected() override;
    void SetRelativeMarkInPos(double Position) override;
    void SetRelativeMarkOutPos(double Position) override;
    void StepBack() override;
    void StepForward() override;

    void RunIfNotRunning();
    void NextChapter();
    void PreviousChapter();
    void RootMenu();
    void TitleMenu();
    void ChapterMenu();
    void ReturnFromSubMenu();
    bool MenuAction(TMenuActions MenuAction);
    void SelectAtPosition(int X, int Y);
    void ActivateAtPosition(int X, int Y);
    // Whether a timeline position means something: the navigator plays a title.
    bool TimelineValid();
    // An empty name means "bookmark.bmk" beside the program.
    void SaveBookmark(const QString &BookMarkFile);
    // False for a missing or damaged bookmark or one of another disc; raises
    // vcl::Exception for a file refused unread (not a regular file, over 16 MiB).
    bool RestoreBookmark(const QString &BookMarkFile);

    TRatioModes DvdAspectRatio() const { return FAspectMode; }
    void SetDvdAspectRatio(TRatioModes Value);
    ComPtr<IDvdInfo2> DvdInfo2() const;
    // The hook the timeline attaches to, here also a design-time event.
    void SetOnPositionUpdate(TOnPositionChangeEvent Value) { FOnPositionUpdate = std::move(Value); }

    // How long CloseDvd waits for the navigator to reach the stop domain.
    static constexpr int kCloseWaitMs = 5000;

    TOnDSEvent OnDSEvent;
    TOnGraphBufferingData OnGraphBufferingData;
    vcl::TNotifyEvent OnGraphClockChanged;
    TOnGraphComplete OnGraphComplete;
    TOnGraphDeviceLost OnGraphDeviceLost;
    TOnGraphEndOfSegment OnGraphEndOfSegment;
    TOnDSResult OnGraphErrorStillPlaying;
    TOnDSResult OnGraphErrorAbort;
    TOnGraphFullscreenLost OnGraphFullscreenLost;
    vcl::TNotifyEvent OnGraphChanged;
    TOnGraphOleEvent OnGraphOleEvent;
    TOnGraphOpeningFile OnGraphOpeningFile;
    vcl::TNotifyEvent OnGraphPaletteChanged;
    TOnDSResult OnGraphPaused;
    vcl::TNotifyEvent OnGraphQualityChange;
    TOnGraphSNDDevError OnGraphSNDDevInError;
    TOnGraphSNDDevError OnGraphSNDDevOutError;
    vcl::TNotifyEvent OnGraphStepComplete;
    TOnGraphStreamControl OnGraphStreamControlStarted;
    TOnGraphStreamControl OnGraphStreamControlStopped;
    TOnGraphStreamError OnGraphStreamErrorStillPlaying;
    TOnGraphStreamError OnGraphStreamErrorStopped;
    vcl::TNotifyEvent OnGraphUserAbort;
    TOnGraphVideoSizeChanged OnGraphVideoSizeChanged;
    TOnGraphTimeCodeAvailable OnGraphTimeCodeAvailable;
    TOnGraphEXTDeviceModeChange OnGraphEXTDeviceModeChange;
    vcl::TNotifyEvent OnGraphClockUnset;
    TOnGraphVMRRenderDevice OnGraphVMRRenderDevice;
    TOnDVDCurrentHMSFTime OnDVDCurrentHMSFTime;
    TOnDVDAudioStreamChange OnDVDAudioStreamChange;
    TOnDVDCurrentTime OnDVDCurrentTime;
    TOnDVDTitleChange OnDVDTitleChange;
    TOnDVDChapterStart OnDVDChapterStart;
    TOnDVDChange OnDVDAngleChange;
    TOnDVDValidUOPSChange OnDVDValidUOPSChange;
    TOnDVDChange OnDVDButtonChange;
    vcl::TNotifyEvent OnDVDChapterAutoStop;
    TOnDVDStillOn OnDVDStillOn;
    vcl::TNotifyEvent OnDVDStillOff;
    TOnDVDSubpictureStreamChange OnDVDSubpictureStreamChange;
    vcl::TNotifyEvent OnDVDNoFP_PGC;
    TOnDVDPlaybackRateChange OnDVDPlaybackRateChange;
    TOnDVDParentalLevelChange OnDVDParentalLevelChange;
    vcl::TNotifyEvent OnDVDPlaybackStopped;
    TOnDVDAnglesAvailable OnDVDAnglesAvailable;
    vcl::TNotifyEvent OnDVDPlayPeriodAutoStop;
    TOnDVDButtonAutoActivated OnDVDButtonAutoActivated;
    TOnDVDCMD OnDVDCMDStart;
    TOnDVDCMD OnDVDCMDEnd;
    vcl::TNotifyEvent OnDVDDiscEjected;
    vcl::TNotifyEvent OnDVDDiscInserted;
    TOnDVDKaraokeMode OnDVDKaraokeMode;
    vcl::TNotifyEvent OnDVDDomainFirstPlay;
    vcl::TNotifyEvent OnDVDDomainVideoManagerMenu;
    vcl::TNotifyEvent OnDVDDomainVideoTitleSetMenu;
    vcl::TNotifyEvent OnDVDDomainTitle;
    vcl::TNotifyEvent OnDVDDomainStop;
    vcl::TNotifyEvent OnDVDErrorUnexpected;
    vcl::TNotifyEvent OnDVDErrorCopyProtectFail;
    vcl::TNotifyEvent OnDVDErrorInvalidDVD1_0Disc;
    vcl::TNotifyEvent OnDVDErrorInvalidDiscRegion;
    vcl::TNotifyEvent OnDVDErrorLowParentalLevel;
    vcl::TNotifyEvent OnDVDErrorMacrovisionFail;
    vcl::TNotifyEvent OnDVDErrorIncompatibleSystemAndDecoderRegions;
    vcl::TNotifyEvent OnDVDErrorIncompatibleDiscAndDecoderRegions;
    vcl::TNotifyEvent OnDVDWarningInvalidDVD1_0Disc;
    vcl::TNotifyEvent OnDVDWarningFormatNotSupported;
    vcl::TNotifyEvent OnDVDWarningIllegalNavCommand;
    vcl::TNotifyEvent OnDVDWarningOpen;
    vcl::TNotifyEvent OnDVDWarningSeek;
    vcl::TNotifyEvent OnDVDWarningRead;
    vcl::TNotifyEvent OnOperationInhibitied;
    vcl::TNotifyEvent OnMenuNotExist;

protected:
    bool ConnectVideoWindow();
    bool RenderNavigatorPins();
    void StopFastPlay();
    void UpdateTitleTime();
    DVD_HMSF_TIMECODE FramesToTimeCode(std::int64_t Frames) const;
    std::int64_t TimeCodeToFrames(const DVD_HMSF_TIMECODE &Time) const;
    void HandleGraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2);
    HRESULT CheckHResult(HRESULT hr);
    static DVD_HMSF_TIMECODE TimeCodeToHMSF(DVD_TIMECODE Time);
    // The frame rate a packed time code carries: 25, 30 or 0.
    static int FrameRateOf(DVD_TIMECODE Time);
    void WndProc(vcl::TMessage &Message) override;

    ComPtr<IMediaEventEx> FMediaEventEx;
    ComPtr<IDvdGraphBuilder> FDVDGraph;
    TRatioModes FAspectMode = rmLetterBox;
    ComPtr<IBaseFilter> FDvdNavigator;
    bool FNotFirstDvd = false;
    std::int64_t FTitleTime = 0;
    std::int64_t FFps = 25;
    bool FIsOpen = false;

private:
    ComPtr<IDvdControl2> Control() const;
    // The navigator's words for why it refused the last volume; empty when it gave none.
    QString RefusalText() const;
    // Runs a navigator command and waits for its command object; the command's result.
    HRESULT Command(const std::function<HRESULT(IDvdControl2 *, IDvdCmd **)> &Call);
    bool WaitForGraphState(OAFilterState Wanted);
    void ShowMenuCommand(DVD_MENU_ID Menu, TPlayerState Reached, bool ReportMissing);
    void BuildGraph();
    void ShowPicture(bool Shown);
    void DrainGraphEvents();
    void RaiseStreamLanguage(LONG Event, LONG_PTR Stream);
    static QString BookmarkPath(const QString &BookMarkFile);

    bool FClosing = false;
    bool FFastPlaying = false; // a fast play the navigator accepted is running
};
