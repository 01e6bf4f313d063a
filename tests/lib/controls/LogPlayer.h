// A player without media for the player controls' tests: it logs every transport and
// seek call, changes state on request and raises the hooks the controls fill.
#pragma once

#include "player/VxCommonPlayer.h"

#include <QString>
#include <string>
#include <vector>

class TLogPlayer : public TVxCommonPlayer {
public:
    TLogPlayer(vcl::TComponent *owner, std::vector<std::string> &log) : TVxCommonPlayer(owner), FLog(log) {}
    using TVxCommonPlayer::SetPlayerState;
    void EndCue() { FOnEndCueNotify(this); }
    void StopFastPlay() { FOnStopFastPlayNotify(this); }
    void PositionUpdate(double p) { FOnPositionUpdate(this, p); }
    void MarkInNotify(bool mark, double p) { FOnMarkInNotify(this, mark, p); }
    bool HasTimelineHooks() const { return FOnTLMediaLoaded && FOnPositionUpdate && FOnMarkInNotify && FOnCloseMediaT; }
    bool HasHooks() const { return FOnStateUpdate && FOnMediaLoaded && FOnCloseMediaC && FOnEndCueNotify; }

    void Clear() override { FLog.push_back("Clear"); }
    bool CaptureToFile(const QString &f) override { return Log("CaptureToFile " + f.toStdString()); }
    void GoToEnd() override { Log("GoToEnd"); }
    void GoToStart() override { Log("GoToStart"); }
    void Stop() override { Log("Stop"); }
    void Pause() override { Log("Pause"); }
    void Play() override { Log("Play"); }
    void PlayFromTo(bool start) override { Log(start ? "PlayFromTo true" : "PlayFromTo false"); }
    std::int64_t GetFrameCount() override { return FrameCount; }
    void FastPlay(TSpeedType speed) override { Log("FastPlay " + std::to_string(speed)); }
    std::int64_t GetCurrentFrame() override { return CurrentFrame; }
    bool MarkInAtCursor(bool down, double &p) override { return Log(Mark("MarkIn", down, p)); }
    bool MarkOutAtCursor(bool down, double &p) override { return Log(Mark("MarkOut", down, p)); }
    void SeekRelative(double v) override { Log("SeekRelative " + Text(v)); }
    void SeekRelativeAbs(double v, vcl::TShiftState s) override
    {
        Log("SeekRelativeAbs " + Text(v) + (s.Contains(vcl::ssShift) ? " shift" : ""));
    }
    bool GetSelected() override { return Selected; }
    void SetRelativeMarkInPos(double v) override { Log("MarkInPos " + Text(v)); }
    void SetRelativeMarkOutPos(double v) override { Log("MarkOutPos " + Text(v)); }
    void StepBack() override { Log("StepBack"); }
    void StepForward() override { Log("StepForward"); }

    std::int64_t FrameCount = 1000;
    std::int64_t CurrentFrame = 250;
    bool Selected = true;

private:
    // Positions to four decimals.
    static std::string Text(double p) { return QString::number(p, 'f', 4).toStdString(); }
    static std::string Mark(const char *what, bool down, double p)
    {
        return std::string(what) + (down ? " down " : " up ") + Text(p).substr(0, 4);
    }
    bool Log(const std::string &s)
    {
        FLog.push_back(s);
        return true;
    }
    std::vector<std::string> &FLog;
};

