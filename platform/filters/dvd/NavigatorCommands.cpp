// IDvdControl2 of the navigator: each command checks what the domain and the disc allow,
// then runs on the navigator's thread between two blocks.
#include "DvdNavigator.h"
#include "DvdState.h"
#include "DvdTypes.h"

#include "dshow/Events.h"

#include <algorithm>
#include <cmath>

namespace dvd {

namespace {

bool IsMenu(DVD_DOMAIN domain)
{
    return domain == DVD_DOMAIN_VideoManagerMenu || domain == DVD_DOMAIN_VideoTitleSetMenu;
}

ULONG MenuUop(DVD_MENU_ID menu)
{
    switch (menu) {
    case DVD_MENU_Title: return UOP_FLAG_ShowMenu_Title;
    case DVD_MENU_Root: return UOP_FLAG_ShowMenu_Root;
    case DVD_MENU_Subpicture: return UOP_FLAG_ShowMenu_SubPic;
    case DVD_MENU_Audio: return UOP_FLAG_ShowMenu_Audio;
    case DVD_MENU_Angle: return UOP_FLAG_ShowMenu_Angle;
    case DVD_MENU_Chapter: return UOP_FLAG_ShowMenu_Chapter;
    }
    return 0;
}

const char *LanguageCodeOf(LCID lcid)
{
    struct TEntry {
        LCID Primary;
        const char *Code;
    };
    static const TEntry table[] = {{0x09, "en"}, {0x07, "de"}, {0x0C, "fr"}, {0x0A, "es"}, {0x10, "it"},
                                   {0x13, "nl"}, {0x11, "ja"}, {0x04, "zh"}, {0x19, "ru"}, {0x16, "pt"},
                                   {0x1D, "sv"}, {0x06, "da"}, {0x0B, "fi"}, {0x14, "no"}, {0x15, "pl"}};
    for (const TEntry &e : table)
        if (e.Primary == (lcid & 0x3FF))
            return e.Code;
    return nullptr;
}

// A button's jump drops what is queued of the menu, so the new place shows at once.
constexpr DWORD kJumpFlags = DVD_CMD_FLAG_Flush;

} // namespace

HRESULT TDvdNavigator::Issue(TAction action, DWORD flags, IDvdCmd **command)
{
    if (command)
        *command = nullptr;
    ComPtr<TDvdCommand> cmd;
    {
        TLockGuard lock(FNavLock);
        if (!FVolume || !FThread.joinable())
            return VFW_E_DVD_INVALIDDOMAIN;
        cmd = MakeComObject<TDvdCommand>(FNextCommandId++);
        FCommands.push_back({std::move(action), cmd, flags});
        FWake.notify_all();
    }
    HRESULT hr = cmd->WaitForStart();
    if (FAILED(hr))
        return hr;
    if (flags & DVD_CMD_FLAG_Block) {
        const HRESULT end = cmd->WaitForEnd();
        if (FAILED(end))
            return end;
    }
    if (command)
        *command = cmd.Detach();
    return hr;
}

void TDvdNavigator::RunCommand(TPending &pending)
{
    const ULONG id = pending.Command->Id();
    const bool events = pending.Flags & DVD_CMD_FLAG_SendEvents;
    if (events)
        Post(EC_DVD_CMD_START, static_cast<LONG_PTR>(id));
    bool moves = false;
    // Every command may make libdvdnav open files; on a volume that went away it would
    // open what is no longer there.
    const HRESULT hr = VolumeReadable() ? pending.Action(moves) : VFW_E_DVD_INVALIDDOMAIN;
    pending.Command->Started(hr);
    FPollOnce = true; // a highlight or a jump out of a still shows in the next block
    if (FAILED(hr) || !moves) {
        pending.Command->Ended(hr);
        if (events)
            Post(EC_DVD_CMD_END, static_cast<LONG_PTR>(id), hr);
        return;
    }
    FStopped = false;
    // A jump into another domain (a restore from a menu into a title, say) leaves the old
    // page's buttons behind until the new cell is read: they are not on screen.
    if (ReadDomain() != FDomain)
        ClearButtons();
    if (FInStill) {
        FInStill = false;
        FRead.Resync = true;
        Post(EC_DVD_STILL_OFF, 0);
    }
    if (pending.Flags & DVD_CMD_FLAG_Flush)
        FlushDownstream();
    // A newer jump replaces the position an older one was heading for.
    EndPendingCommands(VFW_E_DVD_CMD_CANCELLED);
    if (!Streaming()) {
        pending.Command->Ended(S_OK);
        if (events)
            Post(EC_DVD_CMD_END, static_cast<LONG_PTR>(id), S_OK);
        return;
    }
    FEnding.push_back(pending.Command);
    FEndingEvents.push_back(events);
}

void TDvdNavigator::EndPendingCommands(HRESULT result)
{
    for (std::size_t i = 0; i < FEnding.size(); ++i) {
        FEnding[i]->Ended(result);
        if (FEndingEvents[i])
            Post(EC_DVD_CMD_END, static_cast<LONG_PTR>(FEnding[i]->Id()), result);
    }
    FEnding.clear();
    FEndingEvents.clear();
}

int TDvdNavigator::ShownChapter() const
{
    // Chapter steps go from the chapter on screen; the reading runs up to two seconds ahead.
    const int shown = FShownChapter;
    return FShownTitleTime >= 0 && shown > 0 ? shown : FChapter;
}

HRESULT TDvdNavigator::CheckUop(ULONG flag)
{
    return (ReadUops() & flag) ? VFW_E_DVD_OPERATION_INHIBITED : S_OK;
}

void TDvdNavigator::Restart()
{
    if (!FStopped)
        return;
    // After a stop the machine starts over, so a later jump has a machine to jump in.
    FVolume->Ok(TOp::Reset);
    FStopped = false;
}

HRESULT TDvdNavigator::SetOption(DVD_OPTION_FLAG flag, BOOL value)
{
    TLockGuard lock(FNavLock);
    switch (flag) {
    case DVD_ResetOnStop: FResetOnStop = value; return S_OK;
    case DVD_NotifyParentalLevelChange: FNotifyParental = value; return S_OK;
    case DVD_HMSF_TimeCodeEvents: FHmsf = value != FALSE; return S_OK;
    case DVD_AudioDuringFFwdRew: return value ? E_NOTIMPL : S_OK;
    }
    return E_INVALIDARG;
}

HRESULT TDvdNavigator::SelectDefaultAudioLanguage(LCID language, DVD_AUDIO_LANG_EXT)
{
    const char *code = LanguageCodeOf(language);
    if (!code)
        return E_INVALIDARG;
    TLockGuard lock(FNavLock);
    if (!FVolume)
        return VFW_E_DVD_INVALIDDOMAIN;
    FVolume->Call(TOp::AudioLanguageSelect, 0, 0, 0, code);
    return S_OK;
}

HRESULT TDvdNavigator::StartRate(double rate, DWORD flags, IDvdCmd **command)
{
    if (!std::isfinite(rate) || rate == 0)
        return E_INVALIDARG;
    return Issue(
        [this, rate](bool &moves) REQUIRES(FNavLock) {
            if (rate == FRate)
                return S_OK;
            if (rate != 1.0) {
                if (FDomain != DVD_DOMAIN_Title)
                    return VFW_E_DVD_INVALIDDOMAIN;
                const HRESULT hr = CheckUop(rate > 0 ? UOP_FLAG_Play_Forwards : UOP_FLAG_Play_Backwards);
                if (FAILED(hr))
                    return hr;
            }
            const bool wasTrick = FRate != 1.0;
            FRate = rate;
            FRead.VideoFramer.Reset();
            if (rate == 1.0) {
                FRead.Resync = true;
            } else if (!wasTrick) {
                FinishFramers();
                FRead.Resync = true; // the first fast picture is stamped at the present moment
                FRead.TrickFrameDone = false;
                // From what is on screen, not from what was read ahead of it.
                const std::int64_t shown = FShownTitleTime;
                FVolume->Ok(TOp::TimeSearch, 0, 0, std::max<std::int64_t>(0, shown >= 0 ? shown : FRead.TitleTime));
            }
            Post(EC_DVD_PLAYBACK_RATE_CHANGE, static_cast<LONG_PTR>(std::lround(rate * 10000)));
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::PlayForwards(double speed, DWORD flags, IDvdCmd **command)
{
    return speed > 0 ? StartRate(speed, flags, command) : E_INVALIDARG;
}

HRESULT TDvdNavigator::PlayBackwards(double speed, DWORD flags, IDvdCmd **command)
{
    return speed > 0 ? StartRate(-speed, flags, command) : E_INVALIDARG;
}

HRESULT TDvdNavigator::PlayNextChapter(DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this](bool &moves) REQUIRES(FNavLock) {
            if (FDomain != DVD_DOMAIN_Title)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_PlayNext_Chapter)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            const ULONG chapters = static_cast<ULONG>(std::max(0, FVolume->Value(TOp::Parts, FTitle, 0)));
            const int chapter = ShownChapter();
            if (chapter >= static_cast<int>(chapters))
                return E_FAIL; // the last chapter has no next one
            if (!FVolume->Ok(TOp::PartPlay, FTitle, chapter + 1))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::PlayPrevChapter(DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this](bool &moves) REQUIRES(FNavLock) {
            if (FDomain != DVD_DOMAIN_Title)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_PlayPrev_Or_Replay_Chapter)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            // The first chapter replays itself.
            if (!FVolume->Ok(TOp::PartPlay, FTitle, std::max(1, ShownChapter() - 1)))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::PlayChapterInTitle(ULONG title, ULONG chapter, DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this, title, chapter](bool &moves) REQUIRES(FNavLock) {
            const int32_t titles = FVolume->Value(TOp::Titles, 0, 0);
            std::optional<navigation::TReply> parts;
            if (title >= 1 && static_cast<int32_t>(title) <= titles)
                parts = FVolume->Call(TOp::Parts, static_cast<int32_t>(title));
            if (!parts || parts->Status != DVDNAV_STATUS_OK || chapter < 1 || static_cast<int32_t>(chapter) > parts->A)
                return E_INVALIDARG;
            if (FAILED(CheckUop(UOP_FLAG_Play_Chapter)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            Restart();
            if (!FVolume->Ok(TOp::PartPlay, static_cast<int32_t>(title), static_cast<int32_t>(chapter)))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::PlayTitle(ULONG title, DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this, title](bool &moves) REQUIRES(FNavLock) {
            const int32_t titles = FVolume->Value(TOp::Titles, 0, 0);
            if (title < 1 || static_cast<int32_t>(title) > titles)
                return E_INVALIDARG;
            if (FAILED(CheckUop(UOP_FLAG_Play_Title)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            Restart();
            if (!FVolume->Ok(TOp::TitlePlay, static_cast<int32_t>(title)))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::ShowMenu(DVD_MENU_ID menu, DWORD flags, IDvdCmd **command)
{
    const ULONG uop = MenuUop(menu);
    if (!uop)
        return E_INVALIDARG;
    return Issue(
        [this, menu, uop](bool &moves) REQUIRES(FNavLock) {
            if (FDomain == DVD_DOMAIN_FirstPlay || FDomain == DVD_DOMAIN_Stop)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(uop)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            const navigation::TFacts &facts = FVolume->Facts();
            const std::uint16_t menus = menu == DVD_MENU_Title                                  ? facts.VmgMenus
                                        : FTitleSet >= 1 && FTitleSet <= facts.TitleSets ? facts.TitleSetMenus[FTitleSet]
                                                                                          : 0;
            if (!(menus & (1u << menu)))
                return VFW_E_DVD_MENU_DOES_NOT_EXIST;
            if (!FVolume->Ok(TOp::MenuCall, static_cast<std::int32_t>(menu)))
                return VFW_E_DVD_MENU_DOES_NOT_EXIST;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::ReturnFromSubmenu(DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this](bool &moves) REQUIRES(FNavLock) {
            if (!IsMenu(FDomain))
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_ReturnFromSubMenu)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            if (!FVolume->Ok(TOp::GoUp))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::Resume(DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this](bool &moves) REQUIRES(FNavLock) {
            if (!IsMenu(FDomain))
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_Resume)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            if (!FVolume->Ok(TOp::MenuCall, dvdlib::DVD_MENU_Escape))
                return VFW_E_DVD_NO_RESUME_INFORMATION;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::StopPlayback()
{
    {
        TLockGuard lock(FNavLock);
        if (FEjected)
            return S_OK; // stopped when the volume went away
    }
    return Issue(
        [this](bool &) REQUIRES(FNavLock) {
            if (FStopped)
                return S_OK;
            FVolume->Ok(TOp::Stop);
            FStopped = true;
            FLostPlace.reset(); // a stop of the user's own leaves no place to come back to
            FInStill = false;
            FRate = 1.0;
            EndPendingCommands(VFW_E_DVD_CMD_CANCELLED);
            FlushDownstream();
            if (FDomain != DVD_DOMAIN_Stop) {
                FDomain = DVD_DOMAIN_Stop;
                Post(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
            }
            Post(EC_DVD_PLAYBACK_STOPPED, 0);
            return S_OK;
        },
        0, nullptr);
}

HRESULT TDvdNavigator::CheckButtons()
{
    if (FDomain == DVD_DOMAIN_Stop || FDomain == DVD_DOMAIN_FirstPlay)
        return VFW_E_DVD_INVALIDDOMAIN;
    if (FAILED(CheckUop(UOP_FLAG_Select_Or_Activate_Button)))
        return VFW_E_DVD_OPERATION_INHIBITED;
    // The buttons are those of the domain their packet was read in; once the machine has
    // jumped elsewhere, libdvdnav would run their commands in the wrong domain (and stop
    // on an assertion).
    if (FButtons == 0 || ReadDomain() != FDomain)
        return VFW_E_DVD_NO_BUTTON;
    return S_OK;
}

HRESULT TDvdNavigator::SelectAndActivateButton(ULONG button)
{
    return Issue(
        [this, button](bool &moves) REQUIRES(FNavLock) {
            HRESULT hr = CheckButtons();
            if (FAILED(hr))
                return hr;
            if (button < 1 || button > FButtons)
                return E_INVALIDARG;
            if (!FVolume->Ok(TOp::ButtonSelectAndActivate, static_cast<int32_t>(button)))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        kJumpFlags, nullptr);
}

HRESULT TDvdNavigator::ActivateButton()
{
    return Issue(
        [this](bool &moves) REQUIRES(FNavLock) {
            HRESULT hr = CheckButtons();
            if (FAILED(hr))
                return hr;
            if (!FVolume->Ok(TOp::ButtonActivate))
                return E_FAIL;
            moves = true;
            return S_OK;
        },
        kJumpFlags, nullptr);
}

HRESULT TDvdNavigator::SelectRelativeButton(DVD_RELATIVE_BUTTON direction)
{
    if (direction < DVD_Relative_Upper || direction > DVD_Relative_Right)
        return E_INVALIDARG;
    return Issue(
        [this, direction](bool &) REQUIRES(FNavLock) {
            HRESULT hr = CheckButtons();
            if (FAILED(hr))
                return hr;
            const int way = direction == DVD_Relative_Upper ? 0 : direction == DVD_Relative_Lower ? 1 : direction == DVD_Relative_Left ? 2 : 3;
            if (!FVolume->Ok(TOp::ButtonSelect, way))
                return E_FAIL;
            UpdateButton();
            return S_OK;
        },
        0, nullptr);
}

HRESULT TDvdNavigator::SelectAtPosition(POINT point)
{
    const POINT picture = PicturePoint(point);
    return Issue(
        [this, picture](bool &) REQUIRES(FNavLock) {
            HRESULT hr = CheckButtons();
            if (FAILED(hr))
                return hr;
            if (!FVolume->Ok(TOp::MouseSelect, picture.x, picture.y))
                return VFW_E_DVD_NO_BUTTON;
            UpdateButton();
            return S_OK;
        },
        0, nullptr);
}

HRESULT TDvdNavigator::ActivateAtPosition(POINT point)
{
    const POINT picture = PicturePoint(point);
    return Issue(
        [this, picture](bool &moves) REQUIRES(FNavLock) {
            HRESULT hr = CheckButtons();
            if (FAILED(hr))
                return hr;
            if (!FVolume->Ok(TOp::MouseActivate, picture.x, picture.y))
                return VFW_E_DVD_NO_BUTTON;
            moves = true;
            return S_OK;
        },
        kJumpFlags, nullptr);
}

HRESULT TDvdNavigator::PlayAtTime(DVD_HMSF_TIMECODE *time, DWORD flags, IDvdCmd **command)
{
    if (!time)
        return E_POINTER;
    const DVD_HMSF_TIMECODE target = *time;
    return Issue(
        [this, target](bool &moves) REQUIRES(FNavLock) {
            if (FDomain != DVD_DOMAIN_Title)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_Play_Chapter_Or_AtTime)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            const std::int64_t at = FromHmsf(target, FTimeIsPal);
            if (!FVolume->Ok(TOp::TimeSearch, 0, 0, at))
                return E_INVALIDARG;
            moves = true;
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::SetState(IDvdState *state, DWORD flags, IDvdCmd **command)
{
    if (!state)
        return E_POINTER;
    ComPtr<IDvdState> holder(state);
    TDvdState *saved = TDvdState::From(state);
    if (!saved)
        return E_INVALIDARG; // a state of another class
    const TDvdStateData data = saved->Data();
    return Issue([this, data](bool &moves) REQUIRES(FNavLock) { return ApplyState(data, moves); }, flags, command);
}

HRESULT TDvdNavigator::SelectAudioStream(ULONG stream, DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this, stream](bool &) REQUIRES(FNavLock) {
            if (FDomain != DVD_DOMAIN_Title)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_Select_Audio_Stream)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            const int physical = FVolume->Value(TOp::AudioLogical, static_cast<std::int32_t>(std::min<ULONG>(stream, 7)));
            if (stream > 7 || physical < 0)
                return E_INVALIDARG;
            FAudioChoice = static_cast<int>(stream);
            FAudioPhysical = physical;
            FRead.AudioKind = AudioKindOf(FVolume->Value(TOp::AudioFormat, static_cast<std::int32_t>(stream), 0));
            FRead.AudioType = DvdAudioTypes(FRead.AudioKind).front();
            FRead.AudioFramer = std::make_unique<TStreamFramer>(FRead.AudioKind);
            Post(EC_DVD_AUDIO_STREAM_CHANGE, static_cast<LONG_PTR>(stream));
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::SelectSubpictureStream(ULONG stream, DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this, stream](bool &) REQUIRES(FNavLock) {
            if (FDomain != DVD_DOMAIN_Title)
                return VFW_E_DVD_INVALIDDOMAIN;
            if (FAILED(CheckUop(UOP_FLAG_Select_SubPic_Stream)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            const int physical = stream < 32 ? FVolume->Value(TOp::SpuLogical, static_cast<std::int32_t>(stream)) : -1;
            if (physical < 0)
                return E_INVALIDARG;
            FSpuChoice = static_cast<int>(stream);
            FSpuPhysical = physical & 0x1F;
            FRead.SpuFramer.Reset();
            QueueSubpictureControl();
            Post(EC_DVD_SUBPICTURE_STREAM_CHANGE, static_cast<LONG_PTR>(stream), FSpuShown.value_or(FSpuDiscShown) ? 1 : 0);
            return S_OK;
        },
        flags, command);
}

HRESULT TDvdNavigator::SetSubpictureState(BOOL enabled, DWORD flags, IDvdCmd **command)
{
    return Issue(
        [this, enabled](bool &) REQUIRES(FNavLock) {
            if (FAILED(CheckUop(UOP_FLAG_Select_SubPic_Stream)))
                return VFW_E_DVD_OPERATION_INHIBITED;
            FSpuShown = enabled != FALSE;
            QueueSubpictureControl();
            return S_OK;
        },
        flags, command);
}

} // namespace dvd
