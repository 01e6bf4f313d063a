// The DVD side of the engine: the DVD graph builder, the DVD Navigator's control and
// information interfaces, command objects, saved navigator states, and the records,
// enumerations and flags they pass. Values are the usual ones, so results and codes read
// from a log or a bookmark mean what they always did.
//
// Threads: every method may be called from any thread; commands run on the navigator's
// own thread, and IDvdCmd waits are bounded (see kDvdCommandTimeoutMs).
#pragma once

#include "dshow/Interfaces.h"

PVR_DEFINE_GUID(CLSID_DvdGraphBuilder, "{FCC152B7-F372-11D0-8E00-00C04FD7C08B}");
PVR_DEFINE_GUID(CLSID_DVDNavigator, "{9B8C4620-2C1A-11D0-8493-00A02438AD48}");

// How long IDvdCmd::WaitForStart and WaitForEnd wait before giving up with
// VFW_E_TIMEOUT: a command that has not taken effect by then never will.
inline constexpr DWORD kDvdCommandTimeoutMs = 10000;

using LCID = DWORD;

// Hours, minutes, seconds and frames as plain numbers.
struct DVD_HMSF_TIMECODE {
    BYTE bHours;
    BYTE bMinutes;
    BYTE bSeconds;
    BYTE bFrames;
};

// The packed binary-coded decimal time code of the older events, lowest bits first.
struct DVD_TIMECODE {
    ULONG Hours1 : 4;
    ULONG Hours10 : 4;
    ULONG Minutes1 : 4;
    ULONG Minutes10 : 4;
    ULONG Seconds1 : 4;
    ULONG Seconds10 : 4;
    ULONG Frames1 : 4;
    ULONG Frames10 : 2;
    ULONG FrameRateCode : 2; // 1: 25 frames a second, 3: 30 (drop frame)
};
static_assert(sizeof(DVD_TIMECODE) == 4);

enum DVD_TIMECODE_FLAGS : ULONG {
    DVD_TC_FLAG_25fps = 0x1,
    DVD_TC_FLAG_30fps = 0x2,
    DVD_TC_FLAG_DropFrame = 0x4,
    DVD_TC_FLAG_Interpolated = 0x8,
};

struct DVD_PLAYBACK_LOCATION2 {
    ULONG TitleNum;
    ULONG ChapterNum;
    DVD_HMSF_TIMECODE TimeCode;
    ULONG TimeCodeFlags;
};

enum DVD_DOMAIN {
    DVD_DOMAIN_FirstPlay = 1,
    DVD_DOMAIN_VideoManagerMenu = 2,
    DVD_DOMAIN_VideoTitleSetMenu = 3,
    DVD_DOMAIN_Title = 4,
    DVD_DOMAIN_Stop = 5,
};

enum DVD_MENU_ID {
    DVD_MENU_Title = 2,
    DVD_MENU_Root = 3,
    DVD_MENU_Subpicture = 4,
    DVD_MENU_Audio = 5,
    DVD_MENU_Angle = 6,
    DVD_MENU_Chapter = 7,
};

enum DVD_RELATIVE_BUTTON {
    DVD_Relative_Upper = 1,
    DVD_Relative_Lower = 2,
    DVD_Relative_Left = 3,
    DVD_Relative_Right = 4,
};

// Command flags: Flush discards what is queued for the renderers so the command shows at
// once; Block makes the call itself return only when the command has ended.
enum DVD_CMD_FLAGS : DWORD {
    DVD_CMD_FLAG_None = 0x0,
    DVD_CMD_FLAG_Flush = 0x1,
    DVD_CMD_FLAG_SendEvents = 0x2,
    DVD_CMD_FLAG_Block = 0x4,
    DVD_CMD_FLAG_StartWhenRendered = 0x8,
    DVD_CMD_FLAG_EndAfterRendered = 0x10,
};

enum DVD_OPTION_FLAG {
    DVD_ResetOnStop = 1,
    DVD_NotifyParentalLevelChange = 2,
    DVD_HMSF_TimeCodeEvents = 3,
    DVD_AudioDuringFFwdRew = 4,
};

enum DVD_AUDIO_LANG_EXT {
    DVD_AUD_EXT_NotSpecified = 0,
    DVD_AUD_EXT_Captions = 1,
    DVD_AUD_EXT_VisuallyImpaired = 2,
    DVD_AUD_EXT_DirectorComments1 = 3,
    DVD_AUD_EXT_DirectorComments2 = 4,
};

enum DVD_DISC_SIDE { DVD_SIDE_A = 1, DVD_SIDE_B = 2 };

// The user operations a disc currently permits: a set bit forbids the operation.
enum VALID_UOP_FLAG : ULONG {
    UOP_FLAG_Play_Title_Or_AtTime = 0x00000001,
    UOP_FLAG_Play_Chapter = 0x00000002,
    UOP_FLAG_Play_Title = 0x00000004,
    UOP_FLAG_Stop = 0x00000008,
    UOP_FLAG_ReturnFromSubMenu = 0x00000010,
    UOP_FLAG_Play_Chapter_Or_AtTime = 0x00000020,
    UOP_FLAG_PlayPrev_Or_Replay_Chapter = 0x00000040,
    UOP_FLAG_PlayNext_Chapter = 0x00000080,
    UOP_FLAG_Play_Forwards = 0x00000100,
    UOP_FLAG_Play_Backwards = 0x00000200,
    UOP_FLAG_ShowMenu_Title = 0x00000400,
    UOP_FLAG_ShowMenu_Root = 0x00000800,
    UOP_FLAG_ShowMenu_SubPic = 0x00001000,
    UOP_FLAG_ShowMenu_Audio = 0x00002000,
    UOP_FLAG_ShowMenu_Angle = 0x00004000,
    UOP_FLAG_ShowMenu_Chapter = 0x00008000,
    UOP_FLAG_Resume = 0x00010000,
    UOP_FLAG_Select_Or_Activate_Button = 0x00020000,
    UOP_FLAG_Still_Off = 0x00040000,
    UOP_FLAG_Pause_On = 0x00080000,
    UOP_FLAG_Select_Audio_Stream = 0x00100000,
    UOP_FLAG_Select_SubPic_Stream = 0x00200000,
    UOP_FLAG_Select_Angle = 0x00400000,
    UOP_FLAG_Karaoke_Audio_Pres_Mode_Change = 0x00800000,
    UOP_FLAG_Select_Video_Mode_Preference = 0x01000000,
};

// Param1 of EC_DVD_ERROR.
enum DVD_ERROR {
    DVD_ERROR_Unexpected = 1,
    DVD_ERROR_CopyProtectFail = 2,
    DVD_ERROR_InvalidDVD1_0Disc = 3,
    DVD_ERROR_InvalidDiscRegion = 4,
    DVD_ERROR_LowParentalLevel = 5,
    DVD_ERROR_MacrovisionFail = 6,
    DVD_ERROR_IncompatibleSystemAndDecoderRegions = 7,
    DVD_ERROR_IncompatibleDiscAndDecoderRegions = 8,
};

// Param1 of EC_DVD_WARNING.
enum DVD_WARNING {
    DVD_WARNING_InvalidDVD1_0Disc = 1,
    DVD_WARNING_FormatNotSupported = 2,
    DVD_WARNING_IllegalNavCommand = 3,
    DVD_WARNING_Open = 4,
    DVD_WARNING_Seek = 5,
    DVD_WARNING_Read = 6,
};

// What RenderDvdVideoVolume managed to build.
struct AM_DVD_RENDERSTATUS {
    HRESULT hrVPEStatus;
    BOOL bDvdVolInvalid;
    BOOL bDvdVolUnknown;
    BOOL bNoLine21In;
    BOOL bNoLine21Out;
    int iNumStreams;
    int iNumStreamsFailed;
    DWORD dwFailedStreamsFlag;
};

// Bits of AM_DVD_RENDERSTATUS::dwFailedStreamsFlag.
enum AM_DVD_STREAM_FLAGS : DWORD {
    AM_DVD_STREAM_VIDEO = 0x1,
    AM_DVD_STREAM_AUDIO = 0x2,
    AM_DVD_STREAM_SUBPIC = 0x4,
};

// A command in flight. WaitForStart returns once the navigator has begun the command,
// WaitForEnd once it has taken effect (the new position is being read); both give the
// command's own failure, VFW_E_DVD_CMD_CANCELLED when a later command or a stop replaced
// it, or VFW_E_TIMEOUT after kDvdCommandTimeoutMs.
class IDvdCmd : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdCmd, IUnknown, "{5A4A97E4-94EE-4A55-9751-74B5643AA27D}")
    virtual HRESULT WaitForStart() = 0;
    virtual HRESULT WaitForEnd() = 0;
};

// A saved navigator position: title, chapter, time, domain, streams and the disc it
// belongs to. It also offers IPersistStream, which is how bookmarks store it.
class IDvdState : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdState, IUnknown, "{86303D6D-1C4A-4087-AB42-F711167048EF}")
    virtual HRESULT GetDiscID(ULONGLONG *discId) = 0;
    virtual HRESULT GetParentalLevel(ULONG *level) = 0;
};

// The class of the states the DVD Navigator saves: the class identifier a stored state
// begins with, which a bookmark checks before it loads one.
PVR_DEFINE_GUID(CLSID_DvdState, "{0C6B3A71-8C55-4C0F-9C2E-47A52B1DF3A9}");

// Commands. Each optional `command` out parameter receives an IDvdCmd to wait on (or
// nullptr when the command ended at once). Failures come back from the call itself:
// VFW_E_DVD_OPERATION_INHIBITED when the disc forbids it, VFW_E_DVD_INVALIDDOMAIN when
// the current domain does not allow it, VFW_E_DVD_MENU_DOES_NOT_EXIST for a missing menu.
class IDvdControl2 : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdControl2, IUnknown, "{33BC7430-EEC0-11D2-8201-00A0C9D74842}")
    // A volume: its VIDEO_TS folder, the folder above it, its VIDEO_TS.IFO, an image, an
    // optical drive's device or drive letter; null: the first optical drive holding a DVD.
    virtual HRESULT SetDVDDirectory(LPCWSTR path) = 0;
    virtual HRESULT SetOption(DVD_OPTION_FLAG flag, BOOL value) = 0;
    virtual HRESULT SelectDefaultAudioLanguage(LCID language, DVD_AUDIO_LANG_EXT extension) = 0;
    virtual HRESULT PlayForwards(double speed, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT PlayBackwards(double speed, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT PlayNextChapter(DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT PlayPrevChapter(DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT PlayChapterInTitle(ULONG title, ULONG chapter, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT PlayTitle(ULONG title, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT ShowMenu(DVD_MENU_ID menu, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT ReturnFromSubmenu(DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT Resume(DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT SelectAndActivateButton(ULONG button) = 0;
    virtual HRESULT SelectRelativeButton(DVD_RELATIVE_BUTTON direction) = 0;
    // Points in the client coordinates of the video window, mapped onto the picture
    // through the video renderer.
    virtual HRESULT SelectAtPosition(POINT point) = 0;
    virtual HRESULT ActivateAtPosition(POINT point) = 0;
    virtual HRESULT ActivateButton() = 0;
    virtual HRESULT PlayAtTime(DVD_HMSF_TIMECODE *time, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT SetState(IDvdState *state, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT SelectAudioStream(ULONG stream, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT SelectSubpictureStream(ULONG stream, DWORD flags, IDvdCmd **command) = 0;
    virtual HRESULT SetSubpictureState(BOOL enabled, DWORD flags, IDvdCmd **command) = 0;
};

class IDvdInfo2 : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdInfo2, IUnknown, "{34151510-EEC0-11D2-8201-00A0C9D74842}")
    virtual HRESULT GetCurrentDomain(DVD_DOMAIN *domain) = 0;
    virtual HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2 *location) = 0;
    // Buttons on the current menu page and the selected one (1-based); 0 and 0 without.
    virtual HRESULT GetCurrentButton(ULONG *buttonsAvailable, ULONG *currentButton) = 0;
    virtual HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags) = 0;
    virtual HRESULT GetCurrentUOPS(ULONG *uops) = 0;
    virtual HRESULT GetState(IDvdState **state) = 0;
    // S_OK with LCID 0 for a stream whose language the disc does not name.
    virtual HRESULT GetAudioLanguage(ULONG stream, LCID *language) = 0;
    virtual HRESULT GetSubpictureLanguage(ULONG stream, LCID *language) = 0;
    virtual HRESULT GetCurrentAudio(ULONG *streamsAvailable, ULONG *currentStream) = 0;
    virtual HRESULT GetCurrentSubpicture(ULONG *streamsAvailable, ULONG *currentStream, BOOL *isDisabled) = 0;
    virtual HRESULT GetDVDVolumeInfo(ULONG *volumes, ULONG *volume, DVD_DISC_SIDE *side, ULONG *titles) = 0;
    virtual HRESULT GetNumberOfChapters(ULONG title, ULONG *chapters) = 0;
    // The folder the volume was opened from; actualSize counts the terminator.
    virtual HRESULT GetDVDDirectory(LPWSTR path, ULONG maxSize, ULONG *actualSize) = 0;
};

// The navigator's answers beyond IDvdInfo2, for players that list a disc's titles.
class IDvdTitleInfo : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdTitleInfo, IUnknown, "{EEE67991-C7A2-4C9E-84B6-FE02705FA20A}")
    // The length of any title of the disc (1-based), from the disc's tables, whether it
    // plays or not; the flags say its frame rate as GetTotalTitleTime's do.
    virtual HRESULT GetTitleDuration(ULONG title, DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags) = 0;
};

// The navigator's account of the last volume it refused: the cause in words for the user
// ("FILE does not exist", "the disc's tables are damaged (TABLE)", ...), beside the
// result SetDVDDirectory gave. Empty (actualSize 1) after a volume that opened.
class IDvdVolumeRefusal : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdVolumeRefusal, IUnknown, "{6B0F3C52-8E1D-4B7A-9C44-2F5D1E7A0B93}")
    virtual HRESULT GetRefusalText(LPWSTR text, ULONG maxSize, ULONG *actualSize) = 0;
};

class IDvdGraphBuilder : public IUnknown {
public:
    PVR_COM_INTERFACE(IDvdGraphBuilder, IUnknown, "{FCC152B6-F372-11D0-8E00-00C04FD7C08B}")
    // The graph this builder works in (created empty with the builder).
    virtual HRESULT GetFiltergraph(IGraphBuilder **graph) = 0;
    // IDvdControl2 and IDvdInfo2 come from the navigator, IVideoWindow and the rest from
    // the graph; E_NOINTERFACE when neither has it.
    virtual HRESULT GetDvdInterface(REFIID iid, void **object) = 0;
    // Adds the navigator, opens the volume (null: the first DVD drive) and renders its
    // pins. S_FALSE when some streams could not be rendered; status says which.
    virtual HRESULT RenderDvdVideoVolume(LPCWSTR path, DWORD flags, AM_DVD_RENDERSTATUS *status) = 0;
};

inline constexpr const GUID &IID_IDvdControl2 = IDvdControl2::ComInterfaceId;
inline constexpr const GUID &IID_IDvdInfo2 = IDvdInfo2::ComInterfaceId;
inline constexpr const GUID &IID_IDvdTitleInfo = IDvdTitleInfo::ComInterfaceId;
inline constexpr const GUID &IID_IDvdCmd = IDvdCmd::ComInterfaceId;
inline constexpr const GUID &IID_IDvdState = IDvdState::ComInterfaceId;
inline constexpr const GUID &IID_IDvdGraphBuilder = IDvdGraphBuilder::ComInterfaceId;
inline constexpr const GUID &IID_IDvdVolumeRefusal = IDvdVolumeRefusal::ComInterfaceId;
