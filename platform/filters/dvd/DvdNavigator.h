// The DVD Navigator: a source filter over libdvdnav. One thread per opened volume runs
// the DVD virtual machine: it executes the IDvdControl2 commands between blocks, turns
// libdvdnav's blocks into pictures, audio frames and subpicture units with continuous
// stream times, and queues them on the output pins ("Video", "SubPicture", "Audio"),
// whose delivery threads push them downstream. libdvdnav's events become EC_DVD_ events
// in the graph. IDvdInfo2 answers from the state the thread keeps under FNavLock.
#pragma once

#include "DvdCommand.h"
#include "DvdOutputPin.h"
#include "DvdState.h"
#include "DvdVolume.h"
#include "StreamFramer.h"
#include "SubpictureControl.h"

#include "dshow/BaseFilter.h"
#include "dshow/DvdInterfaces.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace dvd {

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

class TDvdNavigator final : public TNavigatorFilterBase, public TDvdControlBase, public IDvdInfo2 {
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

protected:
    ~TDvdNavigator() override;
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT StopFilter() override;
    HRESULT StopPlayback() override;

private:
    // A command's work, run on the navigator's thread under FNavLock. It returns the
    // command's result; `moves` says whether it changed the position (so its end waits for
    // the new position to be read).
    using TAction = std::function<HRESULT(bool &moves)>;
    struct TPending {
        TAction Action;
        ComPtr<TDvdCommand> Command;
        DWORD Flags;
    };

    HRESULT Issue(TAction action, DWORD flags, IDvdCmd **command);
    void NavigationLoop();
    void RunCommand(TPending &pending);           // REQUIRES FNavLock
    void ReadBlock();                             // REQUIRES FNavLock
    void HandleEvent(int event, const uint8_t *buffer, int length); // REQUIRES FNavLock
    void HandleBlock(const uint8_t *block);       // REQUIRES FNavLock
    void HandleNavPacket();                       // REQUIRES FNavLock
    void HandleCellChange();                      // REQUIRES FNavLock
    void HandleStill(int seconds);                // REQUIRES FNavLock
    // The machine has stopped: the stop domain, the end of the streams, and the commands
    // still heading for a position ended with `pending`.
    void StopMachine(HRESULT pending);            // REQUIRES FNavLock
    // Whether the volume can still be read; when it cannot, the disc counts as ejected
    // and the machine stops, so libdvdnav never opens the files that are gone.
    bool VolumeReadable();                        // REQUIRES FNavLock
    void UpdateButton();                          // REQUIRES FNavLock
    void TrickStep();                             // REQUIRES FNavLock
    void EndPendingCommands(HRESULT result);      // REQUIRES FNavLock
    void QueueUnits(TDvdOutputPin *pin, std::vector<TStreamUnit> &units, bool video);
    void QueueDrain();
    void QueueSubpictureControl();                // REQUIRES FNavLock
    void FinishFramers();
    void FlushDownstream();
    bool Streaming() const { return State() != State_Stopped; }
    bool QueuesFull();
    REFERENCE_TIME ToStreamTime(std::int64_t pts) const;
    REFERENCE_TIME CurrentStreamTime();
    void OnVideoDelivered(const TQueuedUnit &unit);
    void CloseVolume();
    void Post(LONG code, LONG_PTR param1, LONG_PTR param2 = 0); // REQUIRES FNavLock
    void SendPosted(std::unique_lock<std::mutex> &lock);        // unlocks while notifying
    bool OpenFrom(const QString &path, bool null, HRESULT *result); // REQUIRES FNavLock
    DVD_DOMAIN ReadDomain();                      // REQUIRES FNavLock
    ULONG ReadUops();                             // REQUIRES FNavLock
    HRESULT CheckUop(ULONG flag);                 // REQUIRES FNavLock
    HRESULT CheckButtons(pci_t **pci);            // REQUIRES FNavLock
    HRESULT StartRate(double rate, DWORD flags, IDvdCmd **command);
    HRESULT ApplyState(const TDvdStateData &state, bool &moves); // REQUIRES FNavLock
    void Restart();                               // REQUIRES FNavLock
    int ShownChapter() const;                     // REQUIRES FNavLock
    // A point in the video window's client area as a point of the picture.
    POINT PicturePoint(POINT window);
    TMediaType AudioType(int physical);           // REQUIRES FNavLock
    bool IsPal(int titleSet);                     // REQUIRES FNavLock
    bool IsWide(int titleSet);                    // 16:9 pictures; REQUIRES FNavLock

    std::unique_ptr<TDvdOutputPin> FVideo, FSubpicture, FAudio;

    std::mutex FNavLock; // the volume, the libdvdnav handle and the state below
    std::condition_variable FWake;
    std::unique_ptr<TDvdVolume> FVolume;
    std::thread FThread;
    bool FQuit = false;
    bool FStopped = false;      // the machine has stopped (Stop, or the disc's end)
    bool FPollOnce = false;     // read once in a still, so a command's events come out
    bool FRestart = false;      // the filter stopped with reset-on-stop: first play again
    bool FEjected = false;      // the volume went away: nothing more is read from it
    int FReadFailures = 0;
    std::uint32_t FBlocksToCellEnd = 0; // blocks of the cell's last VOBU still to come
    struct TEvent {
        LONG Code;
        LONG_PTR Param1, Param2;
    };
    std::vector<TEvent> FOutbox; // queued in the graph outside FNavLock, which the graph
                                 // thread may wait for while holding the filter lock
    std::deque<TPending> FCommands;
    std::vector<ComPtr<TDvdCommand>> FEnding; // moved the position; end at the next nav packet
    std::vector<bool> FEndingEvents;         // whether each wants its end event
    ULONG FNextCommandId = 1;

    // Options.
    bool FResetOnStop = true;
    bool FNotifyParental = false;

    // Where the machine is.
    DVD_DOMAIN FDomain = DVD_DOMAIN_Stop;
    int FTitle = 0, FChapter = 0, FTitleSet = 0;
    ULONG FButtons = 0, FButton = 0;
    ULONG FUops = 0;
    bool FInStill = false;
    std::chrono::steady_clock::time_point FStillEnd;
    bool FStillEndless = false;
    int FAudioPhysical = 0, FSpuPhysical = 0;
    std::optional<int> FAudioChoice;  // a logical stream the user chose
    std::optional<int> FSpuChoice;
    std::optional<bool> FSpuShown;     // the user's choice over the disc's
    bool FSpuDiscShown = false;
    std::uint32_t FPalette[16] = {};
    TSubpictureControl FSentControl;
    TMediaType FAudioType;
    double FRate = 1.0;               // negative: backward
    std::int64_t FTrickTitleTime = -1;
    bool FTrickFrameDone = false;

    // Stream time: pts + FOffset, continuous over cells and jumps.
    std::int64_t FExpectedPtm = -1;   // where the next VOBU continues without a jump
    REFERENCE_TIME FOffset = 0;
    REFERENCE_TIME FNextTime = 0;     // stream time where what was read ends
    bool FResync = true;              // the next VOBU starts at the present moment
    bool FDiscontinuity = true;
    std::int64_t FTitleTime = 0;      // of the VOBU being read (90 kHz)
    TStreamFramer FVideoFramer{TFramerKind::fkVideo};
    TStreamFramer FSpuFramer{TFramerKind::fkSubpicture};
    std::unique_ptr<TStreamFramer> FAudioFramer;
    TFramerKind FAudioKind = TFramerKind::fkAc3;

    // Written by the video delivery thread.
    std::atomic<std::int64_t> FShownTitleTime{-1}; // -1: nothing of this title shown yet
    std::atomic<int> FShownChapter{0};
    std::atomic<REFERENCE_TIME> FShownStreamTime{0};
    std::atomic<std::int64_t> FLastTimeEvent{-1};
    std::atomic<bool> FTimeIsPal{true};
    std::atomic<bool> FHmsf{false};
    std::mutex FClockLock; // leaf lock: the clock and run start for stream-time reads
    ComPtr<IReferenceClock> FClock;
    REFERENCE_TIME FRunStart = 0;
    bool FRunning = false;
};

} // namespace dvd
