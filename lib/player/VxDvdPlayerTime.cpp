// Time codes of the DVD player: title length, conversions between frames and time codes,
// and the relative seeks of the timeline.
#include "VxDvdPlayerLib.h"

#include "vcl/ErrorText.h"

#include <algorithm>
#include <cmath>

void TVxDvdPlayer::UpdateTitleTime()
{
    FTitleTime = 0;
    const ComPtr<IDvdInfo2> info = DvdInfo2();
    DVD_HMSF_TIMECODE total{};
    ULONG flags = 0;
    if (!info || FAILED(info->GetTotalTitleTime(&total, &flags))) return;
    FFps = (flags & DVD_TC_FLAG_25fps) ? 25 : (flags & DVD_TC_FLAG_30fps) ? 30 : 25;
    FTitleTime = TimeCodeToFrames(total);
}

std::int64_t TVxDvdPlayer::TimeCodeToFrames(const DVD_HMSF_TIMECODE &Time) const
{
    return FFps * (3600 * std::int64_t(Time.bHours) + 60 * Time.bMinutes + Time.bSeconds) + Time.bFrames;
}

DVD_HMSF_TIMECODE TVxDvdPlayer::FramesToTimeCode(std::int64_t Frames) const
{
    const std::int64_t s = Frames / FFps;
    return DVD_HMSF_TIMECODE{static_cast<BYTE>(s / 3600), static_cast<BYTE>((s % 3600) / 60),
                             static_cast<BYTE>(s % 60), static_cast<BYTE>(Frames % FFps)};
}

DVD_HMSF_TIMECODE TVxDvdPlayer::TimeCodeToHMSF(DVD_TIMECODE Time)
{
    return DVD_HMSF_TIMECODE{static_cast<BYTE>(Time.Hours10 * 10 + Time.Hours1),
                             static_cast<BYTE>(Time.Minutes10 * 10 + Time.Minutes1),
                             static_cast<BYTE>(Time.Seconds10 * 10 + Time.Seconds1),
                             static_cast<BYTE>(Time.Frames10 * 10 + Time.Frames1)};
}

int TVxDvdPlayer::FrameRateOf(DVD_TIMECODE Time)
{
    return Time.FrameRateCode == 1 ? 25 : Time.FrameRateCode == 3 ? 30 : 0;
}

void TVxDvdPlayer::SeekRelative(double Value)
{
    // A fraction that is no number names no place: its conversion to frames is undefined.
    if (!std::isfinite(Value) || !DvdInfo2()) return;
    const TPlayerState before = FPlayerState;
    SetPlayerState(psSeeking);
    UpdateTitleTime();
    // A fraction of the title: outside 0..1 would name a time the title does not have.
    // The end itself is no place to play from: the last frame stands for it.
    const double fraction = std::clamp(Value, 0.0, 1.0);
    const std::int64_t frames =
        std::min(static_cast<std::int64_t>(FTitleTime * fraction), std::max<std::int64_t>(FTitleTime - 1, 0));
    DVD_HMSF_TIMECODE target = FramesToTimeCode(frames);
    Command([&](IDvdControl2 *c, IDvdCmd **cmd) { return c->PlayAtTime(&target, DVD_CMD_FLAG_Flush, cmd); });
    // The seek leaves the graph as it was: a paused title shows the new place and stays
    // paused, anything else plays on from there.
    SetPlayerState(before == psPause ? psPause : psPlay);
}

void TVxDvdPlayer::SeekRelativeAbs(double Position, vcl::TShiftState Shift)
{
    // The timeline's position on a DVD is a place in the current title, by time.
    (void)Shift;
    if (TimelineValid()) SeekRelative(Position);
}

HRESULT TVxDvdPlayer::CheckHResult(HRESULT hr)
{
    if (hr >= 0) return hr;
    const QString text = vcl::SysErrorMessage(hr).left(255);
    throw EDirectShowException(text + QString::asprintf(" ($%x).", static_cast<unsigned>(hr)), hr);
}
