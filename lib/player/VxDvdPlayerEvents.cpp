// Event delivery of the DVD player: the graph posts its notification message to the
// player's window; each queued event is raised as OnDSEvent and as the player's own event
// for its code.
#include "VxDvdPlayerLib.h"

#include "dshow/Events.h"
#include "vcl/Application.h"
#include "vcl/LanguageNames.h"

#include <cstring>

namespace {

void Raise(const vcl::TNotifyEvent &event, vcl::TObject *sender)
{
    if (event) event(sender);
}

// The event of a parameter that picks one of several events (domains, errors, warnings),
// numbered from 1.
void RaiseNumbered(std::initializer_list<const vcl::TNotifyEvent *> events, LONG_PTR number, vcl::TObject *sender)
{
    if (number >= 1 && number <= static_cast<LONG_PTR>(events.size())) Raise(*events.begin()[number - 1], sender);
}

DVD_TIMECODE PackedTimeCode(LONG_PTR param)
{
    DVD_TIMECODE code;
    const auto bits = static_cast<std::uint32_t>(param);
    std::memcpy(&code, &bits, sizeof(code));
    return code;
}

DVD_HMSF_TIMECODE HmsfTimeCode(LONG_PTR param)
{
    DVD_HMSF_TIMECODE code;
    const auto bits = static_cast<std::uint32_t>(param);
    std::memcpy(&code, &bits, sizeof(code));
    return code;
}

QString BstrText(LONG_PTR param)
{
    const auto *text = reinterpret_cast<const char16_t *>(param);
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

void TVxDvdPlayer::WndProc(vcl::TMessage &Message)
{
    if (Message.Msg == WM_GRAPHNOTIFY) {
        DrainGraphEvents();
        return;
    }
    TVxCommonPlayerEx::WndProc(Message);
}

void TVxDvdPlayer::DrainGraphEvents()
{
    if (!FMediaEventEx) return;
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    try {
        while (FMediaEventEx && FMediaEventEx->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            // Freed even when a handler throws, so no event's parameters leak.
            struct TFree {
                IMediaEventEx *Events;
                LONG Code;
                LONG_PTR P1, P2;
                ~TFree() { Events->FreeEventParams(Code, P1, P2); }
            } release{FMediaEventEx.Get(), code, p1, p2};
            HandleGraphEvent(code, p1, p2);
        }
    } catch (...) {
        if (vcl::Application) vcl::Application->HandleException(this);
    }
}

void TVxDvdPlayer::RaiseStreamLanguage(LONG Event, LONG_PTR Stream)
{
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    if (!info) return;
    // Outside a title (in a menu) the stream has no language: the event then carries
    // LCID 0 and no name rather than an error box during ordinary playback.
    LCID lcid = 0;
    const auto stream = static_cast<ULONG>(Stream);
    const HRESULT hr = Event == EC_DVD_AUDIO_STREAM_CHANGE ? info->GetAudioLanguage(stream, &lcid)
                                                           : info->GetSubpictureLanguage(stream, &lcid);
    if (FAILED(hr)) lcid = 0;
    const QString name = lcid ? vcl::EnglishLanguageName(lcid) : QString();
    if (Event == EC_DVD_AUDIO_STREAM_CHANGE)
        OnDVDAudioStreamChange(this, static_cast<int>(Stream), static_cast<int>(lcid), name);
    else
        OnDVDSubpictureStreamChange(this, static_cast<int>(Stream), static_cast<int>(lcid), name);
}

void TVxDvdPlayer::HandleGraphEvent(LONG Event, LONG_PTR Param1, LONG_PTR Param2)
{
    if (OnDSEvent) OnDSEvent(this, Event, Param1, Param2);
    const auto u1 = static_cast<std::uint32_t>(Param1);
    const auto u2 = static_cast<std::uint32_t>(Param2);
    const auto hr1 = static_cast<HRESULT>(Param1);
    switch (Event) {
    case EC_COMPLETE:
        if (OnGraphComplete) OnGraphComplete(this, hr1, reinterpret_cast<IBaseFilter *>(Param2));
        break;
    case EC_USERABORT: Raise(OnGraphUserAbort, this); break;
    case EC_ERRORABORT:
        if (OnGraphErrorAbort) OnGraphErrorAbort(this, hr1);
        break;
    case EC_STREAM_ERROR_STOPPED:
        if (OnGraphStreamErrorStopped) OnGraphStreamErrorStopped(this, hr1, u2);
        break;
    case EC_STREAM_ERROR_STILLPLAYING:
        if (OnGraphStreamErrorStillPlaying) OnGraphStreamErrorStillPlaying(this, hr1, u2);
        break;
    case EC_ERROR_STILLPLAYING:
        if (OnGraphErrorStillPlaying) OnGraphErrorStillPlaying(this, hr1);
        break;
    case EC_PALETTE_CHANGED: Raise(OnGraphPaletteChanged, this); break;
    case EC_VIDEO_SIZE_CHANGED:
        if (OnGraphVideoSizeChanged)
            OnGraphVideoSizeChanged(this, static_cast<std::uint16_t>(u1 & 0xFFFF), static_cast<std::uint16_t>(u1 >> 16));
        break;
    case EC_QUALITY_CHANGE: Raise(OnGraphQualityChange, this); break;
    case EC_CLOCK_CHANGED: Raise(OnGraphClockChanged, this); break;
    case EC_PAUSED:
        if (OnGraphPaused) OnGraphPaused(this, hr1);
        break;
    case EC_OPENING_FILE:
        if (OnGraphOpeningFile) OnGraphOpeningFile(this, Param1 == 1);
        break;
    case EC_BUFFERING_DATA:
        if (OnGraphBufferingData) OnGraphBufferingData(this, Param1 == 1);
        break;
    case EC_FULLSCREEN_LOST:
        if (OnGraphFullscreenLost) OnGraphFullscreenLost(this, reinterpret_cast<IBaseFilter *>(Param2));
        break;
    case EC_OLE_EVENT:
        if (OnGraphOleEvent) OnGraphOleEvent(this, BstrText(Param1), BstrText(Param2));
        break;
    case EC_STREAM_CONTROL_STOPPED:
        if (OnGraphStreamControlStopped) OnGraphStreamControlStopped(this, reinterpret_cast<IPin *>(Param1), u2);
        break;
    case EC_STREAM_CONTROL_STARTED:
        if (OnGraphStreamControlStarted) OnGraphStreamControlStarted(this, reinterpret_cast<IPin *>(Param1), u2);
        break;
    case EC_END_OF_SEGMENT:
        if (OnGraphEndOfSegment && Param1)
            OnGraphEndOfSegment(this, *reinterpret_cast<const std::int64_t *>(Param1), u2);
        break;
    case EC_DEVICE_LOST:
        if (OnGraphDeviceLost) OnGraphDeviceLost(this, reinterpret_cast<IUnknown *>(Param1), Param2 == 1);
        break;
    case EC_STEP_COMPLETE: Raise(OnGraphStepComplete, this); break;
    case EC_TIMECODE_AVAILABLE:
        if (OnGraphTimeCodeAvailable) OnGraphTimeCodeAvailable(this, reinterpret_cast<IBaseFilter *>(Param1), u2);
        break;
    case EC_EXTDEVICE_MODE_CHANGE:
        if (OnGraphEXTDeviceModeChange) OnGraphEXTDeviceModeChange(this, u1, u2);
        break;
    case EC_GRAPH_CHANGED: Raise(OnGraphChanged, this); break;
    case EC_CLOCK_UNSET: Raise(OnGraphClockUnset, this); break;
    case EC_VMR_RENDERDEVICE_SET:
        if (OnGraphVMRRenderDevice) OnGraphVMRRenderDevice(this, static_cast<std::uint8_t>(u1 & 0xFF));
        break;
    case EC_DVD_DOMAIN_CHANGE:
        RaiseNumbered({&OnDVDDomainFirstPlay, &OnDVDDomainVideoManagerMenu, &OnDVDDomainVideoTitleSetMenu,
                       &OnDVDDomainTitle, &OnDVDDomainStop},
                      Param1, this);
        // A menu has no place in a title: the timeline's cursor goes back to the start.
        if (FOnPositionUpdate && (Param1 == DVD_DOMAIN_VideoManagerMenu || Param1 == DVD_DOMAIN_VideoTitleSetMenu))
            FOnPositionUpdate(this, 0.0);
        break;
    case EC_DVD_TITLE_CHANGE:
        if (OnDVDTitleChange) OnDVDTitleChange(this, static_cast<int>(Param1));
        if (FOnPositionUpdate) UpdateTitleTime();
        break;
    case EC_DVD_CHAPTER_START:
        if (OnDVDChapterStart) OnDVDChapterStart(this, static_cast<int>(Param1));
        break;
    case EC_DVD_AUDIO_STREAM_CHANGE:
        if (OnDVDAudioStreamChange) RaiseStreamLanguage(Event, Param1);
        break;
    case EC_DVD_SUBPICTURE_STREAM_CHANGE:
        if (OnDVDSubpictureStreamChange) RaiseStreamLanguage(Event, Param1);
        break;
    case EC_DVD_ANGLE_CHANGE:
        if (OnDVDAngleChange) OnDVDAngleChange(this, static_cast<int>(Param1), static_cast<int>(Param2));
        break;
    case EC_DVD_BUTTON_CHANGE:
        if (OnDVDButtonChange) OnDVDButtonChange(this, static_cast<int>(Param1), static_cast<int>(Param2));
        break;
    case EC_DVD_VALID_UOPS_CHANGE:
        if (OnDVDValidUOPSChange) OnDVDValidUOPSChange(this, static_cast<int>(Param1));
        break;
    case EC_DVD_STILL_ON:
        if (OnDVDStillOn) OnDVDStillOn(this, Param1 == 1, static_cast<int>(Param2));
        break;
    case EC_DVD_STILL_OFF: Raise(OnDVDStillOff, this); break;
    case EC_DVD_CURRENT_TIME:
        if (OnDVDCurrentTime) {
            const DVD_TIMECODE packed = PackedTimeCode(Param1);
            const DVD_HMSF_TIMECODE t = TimeCodeToHMSF(packed);
            OnDVDCurrentTime(this, t.bHours, t.bMinutes, t.bSeconds, t.bFrames, FrameRateOf(packed));
        }
        break;
    case EC_DVD_ERROR:
        RaiseNumbered({&OnDVDErrorUnexpected, &OnDVDErrorCopyProtectFail, &OnDVDErrorInvalidDVD1_0Disc,
                       &OnDVDErrorInvalidDiscRegion, &OnDVDErrorLowParentalLevel, &OnDVDErrorMacrovisionFail,
                       &OnDVDErrorIncompatibleSystemAndDecoderRegions, &OnDVDErrorIncompatibleDiscAndDecoderRegions},
                      Param1, this);
        break;
    case EC_DVD_WARNING:
        RaiseNumbered({&OnDVDWarningInvalidDVD1_0Disc, &OnDVDWarningFormatNotSupported,
                       &OnDVDWarningIllegalNavCommand, &OnDVDWarningOpen, &OnDVDWarningSeek, &OnDVDWarningRead},
                      Param1, this);
        break;
    case EC_DVD_CHAPTER_AUTOSTOP: Raise(OnDVDChapterAutoStop, this); break;
    case EC_DVD_NO_FP_PGC: Raise(OnDVDNoFP_PGC, this); break;
    case EC_DVD_PLAYBACK_RATE_CHANGE:
        if (OnDVDPlaybackRateChange) OnDVDPlaybackRateChange(this, static_cast<float>(Param1) / 10000.0f);
        break;
    case EC_DVD_PARENTAL_LEVEL_CHANGE:
        if (OnDVDParentalLevelChange) OnDVDParentalLevelChange(this, static_cast<int>(Param1));
        break;
    case EC_DVD_PLAYBACK_STOPPED: Raise(OnDVDPlaybackStopped, this); break;
    case EC_DVD_ANGLES_AVAILABLE:
        if (OnDVDAnglesAvailable) OnDVDAnglesAvailable(this, Param1 == 1);
        break;
    case EC_DVD_PLAYPERIOD_AUTOSTOP: Raise(OnDVDPlayPeriodAutoStop, this); break;
    case EC_DVD_BUTTON_AUTO_ACTIVATED:
        if (OnDVDButtonAutoActivated) OnDVDButtonAutoActivated(this, u1);
        break;
    case EC_DVD_CMD_START:
        if (OnDVDCMDStart) OnDVDCMDStart(this, u1);
        break;
    case EC_DVD_CMD_END:
        if (OnDVDCMDEnd) OnDVDCMDEnd(this, u1);
        break;
    case EC_DVD_DISC_EJECTED: Raise(OnDVDDiscEjected, this); break;
    case EC_DVD_DISC_INSERTED: Raise(OnDVDDiscInserted, this); break;
    case EC_DVD_CURRENT_HMSF_TIME: {
        const DVD_HMSF_TIMECODE hmsf = HmsfTimeCode(Param1);
        if (OnDVDCurrentHMSFTime) {
            // The converted time's four bytes travel in the packed time code's place.
            const DVD_HMSF_TIMECODE converted = TimeCodeToHMSF(PackedTimeCode(Param2));
            DVD_TIMECODE carried;
            std::memcpy(&carried, &converted, sizeof(carried));
            OnDVDCurrentHMSFTime(this, hmsf, carried);
        }
        if (FOnPositionUpdate && FTitleTime != 0)
            FOnPositionUpdate(this, static_cast<double>(TimeCodeToFrames(hmsf)) / static_cast<double>(FTitleTime));
        break;
    }
    case EC_DVD_KARAOKE_MODE:
        if (OnDVDKaraokeMode) OnDVDKaraokeMode(this, Param1 != 0);
        break;
    case EC_SNDDEV_IN_ERROR:
        if (OnGraphSNDDevInError) OnGraphSNDDevInError(this, Param1, u2);
        break;
    case EC_SNDDEV_OUT_ERROR:
        if (OnGraphSNDDevOutError) OnGraphSNDDevOutError(this, Param1, u2);
        break;
    default: break;
    }
}
