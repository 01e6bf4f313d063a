// The DVD Navigator: a source filter over libdvdnav. One thread per opened volume runs
// the DVD virtual machine: it executes the IDvdControl2 commands between blocks, turns
// libdvdnav's blocks into pictures, audio frames and subpicture units with continuous
// stream times, and queues them on the output pins ("Video", "SubPicture", "Audio"),
// whose delivery threads push them downstream. libdvdnav's events become EC_DVD_ events
// in the graph. IDvdInfo2 answers from the state the thread keeps under FNavLock; how
// blocks become units (FRead) is the thread's alone.
#pragma once

#include "DvdCommand.h"
#include "DvdOutputPin.h"
#include "DvdState.h"
#include "StreamFramer.h"
#include "SubpictureControl.h"
#include "navigation/Session.h"

#include "dshow/BaseFilter.h"
#include "base/Mutex.h"
#include "dshow/DvdInterfaces.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace dvd {

using navigation::TOp;

// IMediaFilter and IDvdControl2 both name a Stop; each gets its own implementation.
class TNavigatorFilterBase : public TBaseFilter {
public:
    HRESULT Stop() final { return StopFilter(); }

protected:
    using TBaseFilter::TBaseFilter;
    virtual HRESULT StopFilter() = 0;
};

class TDvdControlBase : public IDvdControl2 {
public:
    HRESULT Stop() final { return StopPlayback(); }

protected:
    virtual HRESULT StopPlayback() = 0;
};

class TDvdNavigator final : public TNavigatorFilterBase, public TDvdControlBase, public IDvdInfo2, public IDvdTitleInfo,
                            public IDvdVolumeRefusal {
public:
    TDvdNavigator();
    PVR_FORWARD_UNKNOWN(TNavigatorFilterBase)

    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    int PinCount() override { return 3; }
    TBasePin *Pin(int index) override;

    // IDvdControl2
    HRESULT SetDVDDirectory(LPCWSTR path) override;
    HRESULT SetOption(DVD_OPTION_FLAG flag, BOOL value) override;
    HRESULT SelectDefaultAudioLanguage(LCID language, DVD_AUDIO_LANG_EXT extension) override;
    HRESULT PlayForwards(double speed, DWORD flags, IDvdCmd **command) override;
    HRESULT PlayBackwards(double speed, DWORD flags, IDvdCmd **command) override;
    HRESULT PlayNextChapter(DWORD flags, IDvdCmd **command) override;
    HRESULT PlayPrevChapter(DWORD flags, IDvdCmd **command) override;
    HRESULT PlayChapterInTitle(ULONG title, ULONG chapter, DWORD flags, IDvdCmd **command) override;
    HRESULT PlayTitle(ULONG title, DWORD flags, IDvdCmd **command) override;
    HRESULT ShowMenu(DVD_MENU_ID menu, DWORD flags, IDvdCmd **command) override;
    HRESULT ReturnFromSubmenu(DWORD flags, IDvdCmd **command) override;
    HRESULT Resume(DWORD flags, IDvdCmd **command) override;
    HRESULT SelectAndActivateButton(ULONG button) override;
    HRESULT SelectRelativeButton(DVD_RELATIVE_BUTTON direction) override;
    HRESULT SelectAtPosition(POINT point) override;
    HRESULT ActivateAtPosition(POINT point) override;
    HRESULT ActivateButton() override;
    HRESULT PlayAtTime(DVD_HMSF_TIMECODE *time, DWORD flags, IDvdCmd **command) override;
    HRESULT SetState(IDvdState *state, DWORD flags, IDvdCmd **command) override;
    HRESULT SelectAudioStream(ULONG stream, DWORD flags, IDvdCmd **command) override;
    HRESULT SelectSubpictureStream(ULONG stream, DWORD flags, IDvdCmd **command) override;
    HRESULT SetSubpictureState(BOOL enabled, DWORD flags, IDvdCmd **command) override;

    // IDvdInfo2
    HRESULT GetCurrentDomain(DVD_DOMAIN *domain) override;
    HRESULT GetCurrentLocation(DVD_PLAYBACK_LOCATION2 *location) override;
    HRESULT GetCurrentButton(ULONG *buttonsAvailable, ULONG *currentButton) override;
    HRESULT GetTotalTitleTime(DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags) override;
    HRESULT GetCurrentUOPS(ULONG *uops) override;
    HRESULT GetState(IDvdState **state) override;
    HRESULT GetAudioLanguage(ULONG stream, LCID *language) override;
    HRESULT GetSubpictureLanguage(ULONG stream, LCID *language) override;
    HRESULT GetCurrentAudio(ULONG *streamsAvailable, ULONG *currentStream) override;
    HRESULT GetCurrentSubpicture(ULONG *streamsAvailable, ULONG *currentStream, BOOL *isDisabled) override;
    HRESULT GetDVDVolumeInfo(ULONG *volumes, ULONG *volume, DVD_DISC_SIDE *side, ULONG *titles) override;
    HRESULT GetNumberOfChapters(ULONG title, ULONG *chapters) override;
    HRESULT GetDVDDirectory(LPWSTR path, ULONG maxSize, ULONG *actualSize) override;

    // IDvdTitleInfo
    HRESULT GetTitleDuration(ULONG title, DVD_HMSF_TIMECODE *total, ULONG *timeCodeFlags) override;

    // IDvdVolumeRefusal
    HRESULT GetRefusalText(LPWSTR text, ULONG maxSize, ULONG *actualSize) override;

protected:
    ~TDvdNavigator() override;
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT StopFilter() override;
    HRESULT StopPlayback() override;

private:
    // A command's work, run on the navigator's thread under FNavLock (its lambdas say
    // REQUIRES(FNavLock)). It returns the
    // command's result; `moves` says whether it changed the position (so its end waits for
    // the new position to be read).
    using TAction = std::function<HRESULT(bool &moves)>;
    struct TPending {
        TAction Action;
        ComPtr<TDvdCommand> Command;
        DWORD Flags;
    };

    HRESULT Issue(TAction action, DWORD flags, IDvdCmd **command) EXCLUDES(FNavLock);
    void NavigationLoop() EXCLUDES(FNavLock);
    void RunCommand(TPending &pending) REQUIRES(FNavLock);
    void ReadBlock() REQUIRES(FNavLock);
    void HandleEvent(int event, const uint8_t *buffer, int length) REQUIRES(FNavLock);
    void HandleBlock(const uint8_t *block) REQUIRES(FNavLock);
    void HandleNavPacket() REQUIRES(FNavLock);
    void HandleCellChange() REQUIRES(FNavLock);
    void HandleStill(int seconds) REQUIRES(FNavLock);
    // The machine has stopped: the stop domain, the end of the streams, and the commands
    // still heading for a position ended with `pending`.
    void StopMachine(HRESULT pending) REQUIRES(FNavLock);
    // Whether the volume can still be read; when it cannot, the disc counts as ejected
    // and the machine stops, so libdvdnav never opens the files that are gone.
    bool VolumeReadable() REQUIRES(FNavLock);
    // Whether the volume's navigation process is gone; the first time, the damaged disc
    // is reported (EC_DVD_ERROR) so the player stops.
    bool SessionLost() REQUIRES(FNavLock);
    // Where the machine is, as a saved state records it; none outside a title or a menu.
    std::optional<TDvdStateData> CurrentPlace() REQUIRES(FNavLock);
    void UpdateButton() REQUIRES(FNavLock);
    void ReadButtons(const pci_t *pci) REQUIRES(FNavLock); // the buttons a packet offers
    void ClearButtons() REQUIRES(FNavLock);
    void TrickStep() REQUIRES(FNavLock);
    void EndPendingCommands(HRESULT result) REQUIRES(FNavLock);
    void QueueUnits(TDvdOutputPin *pin, std::vector<TStreamUnit> &units, bool video) REQUIRES(FNavLock);
    void QueueDrain();
    void QueueSubpictureControl() REQUIRES(FNavLock);
    void FinishFramers() REQUIRES(FNavLock);
    void FlushDownstream() REQUIRES(FNavLock);
    // What the filter's start asked for: the volume opened again after a reset-on-stop,
    // and stream time from 0.
    void RestartStream() REQUIRES(FNavLock);
    void ResetReading();
    bool Streaming() const { return State() != State_Stopped; }
    bool QueuesFull() REQUIRES(FNavLock);
    REFERENCE_TIME ToStreamTime(std::int64_t pts) const;
    REFERENCE_TIME CurrentStreamTime() EXCLUDES(FClockLock);
    void OnVideoDelivered(const TQueuedUnit &unit);
    void CloseVolume() EXCLUDES(FNavLock);
    void Post(LONG code, LONG_PTR param1, LONG_PTR param2 = 0) REQUIRES(FNavLock);
    void SendPosted() REQUIRES(FNavLock); // unlocks while notifying
    void Send(LONG code, LONG_PTR param1, LONG_PTR param2); // to the graph, traced
    bool OpenFrom(const QString &path, bool null, HRESULT *result) REQUIRES(FNavLock);
    // Resolves `path` and opens it in a new navigation process, touching no navigator
    // state, so it may run without the lock (and let the window paint meanwhile).
    static HRESULT OpenSession(const QString &path, bool null, std::unique_ptr<navigation::TSession> *session,
                               QString *refusal);
    // Takes an opened session as the navigator's volume and starts its state afresh.
    void Install(std::unique_ptr<navigation::TSession> session) REQUIRES(FNavLock);
    DVD_DOMAIN ReadDomain() REQUIRES(FNavLock);
    ULONG ReadUops() REQUIRES(FNavLock);
    HRESULT CheckUop(ULONG flag) REQUIRES(FNavLock);
    HRESULT CheckButtons() REQUIRES(FNavLock);
    HRESULT StartRate(double rate, DWORD flags, IDvdCmd **command) EXCLUDES(FNavLock);
    HRESULT ApplyState(const TDvdStateData &state, bool &moves) REQUIRES(FNavLock);
    void Restart() REQUIRES(FNavLock);
    int ShownChapter() const REQUIRES(FNavLock);
    // A point in the video window's client area as a point of the picture.
    POINT PicturePoint(POINT window);
    TMediaType AudioType(int physical) REQUIRES(FNavLock);
    bool IsPal(int titleSet) REQUIRES(FNavLock);
    bool IsWide(int titleSet) REQUIRES(FNavLock); // 16:9 pictures

    std::unique_ptr<TDvdOutputPin> FVideo, FSubpicture, FAudio;

    TMutex FNavLock; // the volume, the libdvdnav handle and the machine's state below
    TCondition FWake;
    std::unique_ptr<navigation::TSession> FVolume GUARDED_BY(FNavLock); // its navigation process
    bool FLostReported GUARDED_BY(FNavLock) = false; // the process's loss went out as an event
    std::thread FThread GUARDED_BY(FNavLock);
    bool FQuit GUARDED_BY(FNavLock) = false;
    bool FStopped GUARDED_BY(FNavLock) = false;      // the machine has stopped (Stop, or the disc's end)
    bool FPollOnce GUARDED_BY(FNavLock) = false;     // read once in a still, so a command's events come out
    bool FRestart GUARDED_BY(FNavLock) = false;      // the filter stopped with reset-on-stop: first play again
    bool FStreamStart GUARDED_BY(FNavLock) = false;  // the filter started: RestartStream before reading
    bool FEjected GUARDED_BY(FNavLock) = false;      // the volume went away: nothing more is read from it
    // Where the machine stopped when the volume went away or could not be read on.
    std::optional<TDvdStateData> FLostPlace GUARDED_BY(FNavLock);
    QString FRefusal GUARDED_BY(FNavLock); // why the last volume was refused; empty after one that opened
    struct TEvent {
        LONG Code;
        LONG_PTR Param1, Param2;
    };
    std::vector<TEvent> FOutbox GUARDED_BY(FNavLock); // queued in the graph outside FNavLock, which the
                                                      // graph thread may wait for while holding the filter lock
    std::deque<TPending> FCommands GUARDED_BY(FNavLock);
    std::vector<ComPtr<TDvdCommand>> FEnding GUARDED_BY(FNavLock); // moved the position; end at the next nav packet
    std::vector<bool> FEndingEvents GUARDED_BY(FNavLock);         // whether each wants its end event
    ULONG FNextCommandId GUARDED_BY(FNavLock) = 1;

    // Options.
    bool FResetOnStop GUARDED_BY(FNavLock) = true;
    bool FNotifyParental GUARDED_BY(FNavLock) = false;

    // Where the machine is.
    DVD_DOMAIN FDomain GUARDED_BY(FNavLock) = DVD_DOMAIN_Stop;
    int FTitle GUARDED_BY(FNavLock) = 0;
    int FChapter GUARDED_BY(FNavLock) = 0;
    int FTitleSet GUARDED_BY(FNavLock) = 0;
    ULONG FButtons GUARDED_BY(FNavLock) = 0;
    ULONG FButton GUARDED_BY(FNavLock) = 0;
    ULONG FUops GUARDED_BY(FNavLock) = 0;
    bool FInStill GUARDED_BY(FNavLock) = false;
    std::chrono::steady_clock::time_point FStillEnd GUARDED_BY(FNavLock);
    bool FStillEndless GUARDED_BY(FNavLock) = false;
    int FAudioPhysical GUARDED_BY(FNavLock) = 0;
    int FSpuPhysical GUARDED_BY(FNavLock) = 0;
    std::optional<int> FAudioChoice GUARDED_BY(FNavLock); // a logical stream the user chose
    std::optional<int> FSpuChoice GUARDED_BY(FNavLock);
    std::optional<bool> FSpuShown GUARDED_BY(FNavLock); // the user's choice over the disc's
    bool FSpuDiscShown GUARDED_BY(FNavLock) = false;
    double FRate GUARDED_BY(FNavLock) = 1.0; // negative: backward

    // How blocks become units: touched only by the navigation thread (its reads and the
    // commands it runs), and by the opening and closing code while no such thread runs.
    // The filter's start reaches it through FStreamStart. No lock.
    struct TReadState {
        int ReadFailures = 0;
        std::uint32_t BlocksToCellEnd = 0; // blocks of the cell's last VOBU still to come
        std::uint32_t Palette[16] = {};
        TSubpictureControl SentControl;
        TMediaType AudioType;
        TFramerKind AudioKind = TFramerKind::fkAc3;
        bool TrickFrameDone = false;
        // Stream time: pts + Offset, continuous over cells and jumps.
        std::int64_t ExpectedPtm = -1; // where the next VOBU continues without a jump
        REFERENCE_TIME Offset = 0;
        REFERENCE_TIME NextTime = 0;   // stream time where what was read ends
        bool Resync = true;            // the next VOBU starts at the present moment
        bool Discontinuity = true;
        std::int64_t TitleTime = 0;    // of the VOBU being read (90 kHz)
        TStreamFramer VideoFramer{TFramerKind::fkVideo};
        TStreamFramer SpuFramer{TFramerKind::fkSubpicture};
        std::unique_ptr<TStreamFramer> AudioFramer;
    };
    TReadState FRead;

    // Written by the video delivery thread.
    std::atomic<std::int64_t> FShownTitleTime{-1}; // -1: nothing of this title shown yet
    std::atomic<int> FShownChapter{0};
    std::atomic<REFERENCE_TIME> FShownStreamTime{0};
    std::atomic<std::int64_t> FLastTimeEvent{-1};
    std::atomic<bool> FTimeIsPal{true};
    std::atomic<bool> FHmsf{false};
    TMutex FClockLock ACQUIRED_AFTER(FNavLock); // leaf lock: the clock and run start for stream-time reads
    ComPtr<IReferenceClock> FClock GUARDED_BY(FClockLock);
    REFERENCE_TIME FRunStart GUARDED_BY(FClockLock) = 0;
    bool FRunning GUARDED_BY(FClockLock) = false;
};

} // namespace dvd
