#include "DvdNavigator.h"

#include "VolumeCheck.h"

#include "DvdPack.h"
#include "DvdTypes.h"

#include "base/Trace.h"
#include "drives/DvdVolumeName.h"
#include "dshow/Events.h"

#include <algorithm>
#include <cstring>

namespace dvd {

namespace {

// How far ahead of the clock a jump's first picture is stamped, so it is not late: room for
// the decoders to make the first picture and the sound device to take the first samples,
// no more, since it is also the delay until the new place shows.
constexpr REFERENCE_TIME kResyncLatency = 500000;
// Stream time between the pictures of fast play.
constexpr REFERENCE_TIME kTrickInterval = 4000000;
constexpr int kMaxReadFailures = 16;

// The rectangle and colours of a button, from the PCI's highlight table (bounded by the
// table's size, whatever the disc says its count is).
void SetHighlightArea(const pci_t &pci, ULONG button, TSubpictureControl &control)
{
    const hl_gi_t &info = pci.hli.hl_gi;
    constexpr ULONG kTableSize = sizeof pci.hli.btnit / sizeof pci.hli.btnit[0];
    if (button < 1 || button > info.btn_ns || button > kTableSize)
        return;
    const btni_t &b = pci.hli.btnit[button - 1];
    control.Button = button;
    control.Left = b.x_start;
    control.Top = b.y_start;
    control.Right = b.x_end;
    control.Bottom = b.y_end;
    control.ColourContrast = b.btn_coln >= 1 && b.btn_coln <= 3 ? pci.hli.btn_colit.btn_coli[b.btn_coln - 1][0] : 0;
}

TQueuedUnit Marker(TQueuedUnit::TKind kind)
{
    TQueuedUnit unit;
    unit.Kind = kind;
    return unit;
}

} // namespace

TDvdNavigator::TDvdNavigator() : TNavigatorFilterBase(CLSID_DVDNavigator)
{
    FVideo = std::make_unique<TDvdOutputPin>(this, u"Video", std::vector<TMediaType>{DvdVideoType(true)}, 2 << 20, 48,
                                             [this](const TQueuedUnit &unit) { OnVideoDelivered(unit); });
    FSubpicture = std::make_unique<TDvdOutputPin>(this, u"SubPicture", std::vector<TMediaType>{DvdSubpictureType()},
                                                  64 << 10, 64, nullptr);
    FAudio = std::make_unique<TDvdOutputPin>(this, u"Audio", DvdAudioTypes(TFramerKind::fkAc3), 64 << 10, 512, nullptr);
}

TDvdNavigator::~TDvdNavigator()
{
    CloseVolume();
    FVideo->StopDelivery(false);
    FSubpicture->StopDelivery(false);
    FAudio->StopDelivery(false);
}

bool TDvdNavigator::QueryExtraInterface(REFIID iid, void **object)
{
    if (iid == IID_IDvdControl2) {
        *object = static_cast<IDvdControl2 *>(this);
        return true;
    }
    if (iid == IID_IDvdInfo2) {
        *object = static_cast<IDvdInfo2 *>(this);
        return true;
    }
    if (iid == IID_IDvdTitleInfo) {
        *object = static_cast<IDvdTitleInfo *>(this);
        return true;
    }
    if (iid == IID_IDvdVolumeRefusal) {
        *object = static_cast<IDvdVolumeRefusal *>(this);
        return true;
    }
    return false;
}

TBasePin *TDvdNavigator::Pin(int index)
{
    switch (index) {
    case 0: return FVideo.get();
    case 1: return FSubpicture.get();
    case 2: return FAudio.get();
    default: return nullptr;
    }
}

// ---- Filter state ----------------------------------------------------------------------

HRESULT TDvdNavigator::Pause()
{
    const bool wasStopped = State() == State_Stopped;
    const HRESULT hr = TBaseFilter::Pause();
    if (FAILED(hr))
        return hr;
    {
        TLockGuard clock(FClockLock);
        FClock = Clock();
        FRunning = false;
    }
    if (!wasStopped)
        return hr;
    TLockGuard lock(FNavLock);
    FShownStreamTime = 0;
    for (TDvdOutputPin *pin : {FVideo.get(), FSubpicture.get(), FAudio.get()})
        pin->StartDelivery(true);
    FStreamStart = true; // the thread starts the stream over before it reads again
    FWake.notify_all();
    return hr;
}

void TDvdNavigator::RestartStream()
{
    FStreamStart = false;
    if (FRestart && FVolume) {
        FRestart = false;
        HRESULT reopened = S_OK;
        const QString path = FVolume->Path(); // the old session goes when the new one is open
        OpenFrom(path, false, &reopened);
    }
    ResetReading();
    FRead.NextTime = 0;
    FRead.SentControl.Button = ~0u; // whatever comes next differs: send it
    QueueSubpictureControl();
}

void TDvdNavigator::ResetReading()
{
    FRead.VideoFramer.Reset();
    FRead.SpuFramer.Reset();
    if (FRead.AudioFramer)
        FRead.AudioFramer->Reset();
    FRead.Resync = true;
    FRead.Discontinuity = true;
}

HRESULT TDvdNavigator::Run(REFERENCE_TIME start)
{
    const HRESULT hr = TBaseFilter::Run(start);
    TLockGuard clock(FClockLock);
    FClock = Clock();
    FRunStart = start;
    FRunning = SUCCEEDED(hr);
    return hr;
}

HRESULT TDvdNavigator::StopFilter()
{
    TBaseFilter::Stop(); // decommits the allocators, so a waiting delivery gives up
    {
        TLockGuard clock(FClockLock);
        FRunning = false;
    }
    TLockGuard lock(FNavLock);
    for (TDvdOutputPin *pin : {FVideo.get(), FSubpicture.get(), FAudio.get()})
        pin->StopDelivery(false);
    // What is half gathered is dropped when the filter starts again (RestartStream).
    FRestart = FResetOnStop;
    return S_OK;
}

REFERENCE_TIME TDvdNavigator::CurrentStreamTime()
{
    TLockGuard clock(FClockLock);
    REFERENCE_TIME now = 0;
    if (FRunning && FClock && SUCCEEDED(FClock->GetTime(&now)))
        return std::max<REFERENCE_TIME>(0, now - FRunStart);
    return FShownStreamTime;
}

// ---- The volume and the thread ---------------------------------------------------------

HRESULT TDvdNavigator::OpenSession(const QString &path, bool null, std::unique_ptr<navigation::TSession> *session,
                                   QString *refusal)
{
    // The drive namespace is this process's: the volume's name is resolved here, and the
    // navigation process opens what it names.
    const std::optional<drives::TDvdVolumeName> name = null ? drives::FirstDvdVolume() : drives::ResolveDvdVolume(path);
    const TVolumeRefusal refused = CheckVolumeName(path, null, name ? name->Path : QString());
    *refusal = refused.Text;
    const HRESULT result = refused.Refused() ? refused.Result : navigation::TSession::Open(name->Path, false, session, refusal);
    PVR_TRACE(Navigator, "open %s: 0x%08x", qUtf8Printable(path), static_cast<unsigned>(result));
    return result;
}

bool TDvdNavigator::OpenFrom(const QString &path, bool null, HRESULT *result)
{
    std::unique_ptr<navigation::TSession> session;
    *result = OpenSession(path, null, &session, &FRefusal);
    if (FAILED(*result))
        return false;
    Install(std::move(session));
    return true;
}

void TDvdNavigator::Install(std::unique_ptr<navigation::TSession> session)
{
    FVolume = std::move(session);
    FLostReported = false;
    FDomain = DVD_DOMAIN_FirstPlay;
    FStopped = false;
    FEjected = false;
    FLostPlace.reset();
    FInStill = false;
    FTitle = FChapter = FTitleSet = 0;
    FButtons = FButton = 0;
    FUops = 0;
    FRate = 1.0;
    FAudioChoice.reset();
    FSpuChoice.reset();
    FSpuShown.reset();
    FRead.ExpectedPtm = -1;
    FRead.ReadFailures = 0;
    FRead.BlocksToCellEnd = 0;
    ResetReading();
    FRead.AudioKind = static_cast<TFramerKind>(FVolume->Facts().FirstAudioKind);
    FRead.AudioFramer = std::make_unique<TStreamFramer>(FRead.AudioKind);
    FRead.AudioType = DvdAudioTypes(FRead.AudioKind).front();
    const bool pal = IsPal(1);
    FTimeIsPal = pal;
    if (!FVideo->IsConnected())
        FVideo->SetTypes({DvdVideoType(pal, IsWide(1))});
    if (!FAudio->IsConnected())
        FAudio->SetTypes(DvdAudioTypes(FRead.AudioKind));
}

HRESULT TDvdNavigator::SetDVDDirectory(LPCWSTR path)
{
    CloseVolume();
    const bool null = path == nullptr || *path == 0;
    // Opened before the lock is taken: the wait lets the window paint, and what runs
    // meanwhile may ask the navigator, which has no volume yet.
    std::unique_ptr<navigation::TSession> session;
    QString refusal;
    const HRESULT hr = OpenSession(null ? QString() : QString::fromUtf16(path), null, &session, &refusal);
    TLockGuard lock(FNavLock);
    FRefusal = refusal;
    if (FAILED(hr)) {
        lock.unlock();
        if (hr == VFW_E_COPYPROT_FAILED)
            Send(EC_DVD_ERROR, DVD_ERROR_CopyProtectFail, 0);
        return hr;
    }
    Install(std::move(session));
    FQuit = false;
    FCommands.clear();
    FThread = std::thread([this] { NavigationLoop(); });
    return S_OK;
}

void TDvdNavigator::CloseVolume()
{
    std::thread thread;
    {
        TLockGuard lock(FNavLock);
        if (!FThread.joinable())
            return;
        FQuit = true;
        FWake.notify_all();
        thread = std::move(FThread);
    }
    thread.join();
    TLockGuard lock(FNavLock);
    for (TPending &pending : FCommands)
        pending.Command->Ended(VFW_E_DVD_CMD_CANCELLED);
    FCommands.clear();
    EndPendingCommands(VFW_E_DVD_CMD_CANCELLED);
    FlushDownstream();
    FVolume.reset();
    FDomain = DVD_DOMAIN_Stop;
}

void TDvdNavigator::Post(LONG code, LONG_PTR param1, LONG_PTR param2) { FOutbox.push_back({code, param1, param2}); }

void TDvdNavigator::Send(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    PVR_TRACE(Navigator, "event 0x%03lx (%ld, %ld)", static_cast<long>(code), static_cast<long>(param1),
              static_cast<long>(param2));
    NotifyEvent(code, param1, param2);
}

void TDvdNavigator::SendPosted()
{
    if (FOutbox.empty())
        return;
    std::vector<TEvent> events;
    events.swap(FOutbox);
    FNavLock.unlock();
    for (const TEvent &e : events)
        Send(e.Code, e.Param1, e.Param2);
    FNavLock.lock();
}

void TDvdNavigator::NavigationLoop()
{
    TLockGuard lock(FNavLock);
    while (!FQuit) {
        SendPosted();
        if (FStreamStart)
            RestartStream();
        if (SessionLost() && !FStopped) {
            StopMachine(VFW_E_DVD_CMD_CANCELLED);
            continue;
        }
        if (!FCommands.empty()) {
            TPending pending = std::move(FCommands.front());
            FCommands.pop_front();
            RunCommand(pending);
            continue;
        }
        if (FStopped || !Streaming()) {
            FWake.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        if (FInStill && !FPollOnce) {
            const auto now = std::chrono::steady_clock::now();
            if (FStillEndless || now < FStillEnd) {
                FWake.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
            // The still's end may jump into another title set.
            if (!VolumeReadable())
                continue;
            FVolume->Ok(TOp::StillSkip);
            FInStill = false;
            FRead.Resync = true;
            Post(EC_DVD_STILL_OFF, 0);
        }
        FPollOnce = false;
        if (QueuesFull()) {
            FWake.wait_for(lock, std::chrono::milliseconds(10));
            continue;
        }
        ReadBlock();
    }
    SendPosted();
}

bool TDvdNavigator::QueuesFull()
{
    // Fast play reads no further ahead than the next picture or two, so the position
    // (and a title's end) is not reached long before it is shown.
    if (FRate != 1.0 && FVideo->IsConnected() && FVideo->Count() >= 4)
        return true;
    return FVideo->Full() || FAudio->Full() || FSubpicture->Full();
}

// ---- Reading ---------------------------------------------------------------------------

void TDvdNavigator::ReadBlock()
{
    alignas(8) std::uint8_t buffer[DVD_VIDEO_LB_LEN];
    int32_t event = 0, length = 0;
    // The block is read without the lock, so the graph's and the player's questions do not
    // wait for the process; nothing else replaces the session while this thread runs.
    navigation::TSession *session = FVolume.get();
    FNavLock.unlock();
    const bool read = session->NextBlock(buffer, &event, &length);
    FNavLock.lock();
    if (!read) {
        if (SessionLost())
            return;
        Post(EC_DVD_WARNING, DVD_WARNING_Read);
        if (!VolumeReadable())
            return;
        if (++FRead.ReadFailures >= kMaxReadFailures) {
            // The disc cannot be read on: end as the disc's own end would, keeping the
            // place for a bookmark.
            FLostPlace = CurrentPlace();
            Post(EC_DVD_ERROR, DVD_ERROR_Unexpected);
            StopMachine(S_OK);
        }
        return;
    }
    FRead.ReadFailures = 0;
    HandleEvent(event, buffer, length);
    // The read after a cell's last block may run the disc's commands, which can open
    // another title set's files: whether they are still there is known before that read,
    // as at each new VOBU, cell and title set.
    bool check = event == DVDNAV_CELL_CHANGE || event == DVDNAV_VTS_CHANGE;
    if (event == DVDNAV_NAV_PACKET) {
        check = true;
        const dsi_t *dsi = &FVolume->Dsi();
        FRead.BlocksToCellEnd = dsi->vobu_sri.next_vobu == SRI_END_OF_CELL ? dsi->dsi_gi.vobu_ea : 0;
    } else if (event == DVDNAV_BLOCK_OK && FRead.BlocksToCellEnd > 0) {
        check = --FRead.BlocksToCellEnd == 0;
    }
    if (check)
        VolumeReadable();
}

bool TDvdNavigator::VolumeReadable()
{
    if (FEjected || SessionLost())
        return false;
    if (FVolume->Readable())
        return true;
    FEjected = true;
    FLostPlace = CurrentPlace();
    Post(EC_DVD_DISC_EJECTED, 0);
    if (!FStopped)
        StopMachine(VFW_E_DVD_CMD_CANCELLED);
    return false;
}

bool TDvdNavigator::SessionLost()
{
    if (!FVolume || !FVolume->Lost())
        return false;
    if (!FLostReported) {
        // The navigation process crashed, looped or stopped answering on this disc.
        FLostReported = true;
        PVR_TRACE(Navigator, "the disc's navigation process is gone: reporting a damaged disc");
        Post(EC_DVD_ERROR, DVD_ERROR_Unexpected);
    }
    return true;
}

void TDvdNavigator::StopMachine(HRESULT pending)
{
    FStopped = true;
    FinishFramers();
    if (FDomain != DVD_DOMAIN_Stop) {
        FDomain = DVD_DOMAIN_Stop;
        Post(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
    }
    Post(EC_DVD_PLAYBACK_STOPPED, 0);
    for (TDvdOutputPin *pin : {FVideo.get(), FSubpicture.get(), FAudio.get()})
        if (pin->IsConnected())
            pin->PushEndOfStream();
    EndPendingCommands(pending);
}

void TDvdNavigator::HandleEvent(int event, const uint8_t *buffer, int)
{
    switch (event) {
    case DVDNAV_BLOCK_OK:
        HandleBlock(buffer);
        break;
    case DVDNAV_STILL_FRAME:
        HandleStill(reinterpret_cast<const dvdnav_still_event_t *>(buffer)->length);
        break;
    case DVDNAV_SPU_CLUT_CHANGE:
        std::memcpy(FRead.Palette, buffer, sizeof FRead.Palette);
        QueueSubpictureControl();
        break;
    case DVDNAV_SPU_STREAM_CHANGE: {
        const auto *e = reinterpret_cast<const dvdnav_spu_stream_change_event_t *>(buffer);
        const int physical = e->physical_wide;
        if (!FSpuChoice) {
            FSpuPhysical = physical & 0x1F;
            FSpuDiscShown = physical >= 0 && !(physical & 0x80);
        }
        FRead.SpuFramer.Reset();
        Post(EC_DVD_SUBPICTURE_STREAM_CHANGE, std::max(0, e->logical), FSpuShown.value_or(FSpuDiscShown) ? 1 : 0);
        QueueSubpictureControl();
        break;
    }
    case DVDNAV_AUDIO_STREAM_CHANGE: {
        const auto *e = reinterpret_cast<const dvdnav_audio_stream_change_event_t *>(buffer);
        if (!FAudioChoice) {
            FAudioPhysical = std::max(0, e->physical);
            const TFramerKind kind = AudioKindOf(FVolume->Value(TOp::AudioFormat, std::max(0, e->logical), 0));
            if (kind != FRead.AudioKind || !FRead.AudioFramer) {
                FRead.AudioKind = kind;
                FRead.AudioType = DvdAudioTypes(kind).front();
            }
            FRead.AudioFramer = std::make_unique<TStreamFramer>(FRead.AudioKind);
        }
        Post(EC_DVD_AUDIO_STREAM_CHANGE, std::max(0, e->logical));
        break;
    }
    case DVDNAV_VTS_CHANGE:
        FTitleSet = reinterpret_cast<const dvdnav_vts_change_event_t *>(buffer)->new_vtsN;
        break;
    case DVDNAV_CELL_CHANGE:
        HandleCellChange();
        break;
    case DVDNAV_NAV_PACKET:
        HandleNavPacket();
        break;
    case DVDNAV_HIGHLIGHT:
        UpdateButton();
        break;
    case DVDNAV_HOP_CHANNEL:
        // libdvdnav jumped: what is half gathered belongs to the old position.
        FRead.VideoFramer.Reset();
        FRead.SpuFramer.Reset();
        if (FRead.AudioFramer)
            FRead.AudioFramer->Reset();
        break;
    case DVDNAV_WAIT:
        FVolume->Ok(TOp::WaitSkip);
        break;
    case DVDNAV_STOP:
        StopMachine(S_OK);
        break;
    default:
        break;
    }
}

void TDvdNavigator::ReadButtons(const pci_t *pci)
{
    const ULONG buttons = pci->hli.hl_gi.hli_ss ? pci->hli.hl_gi.btn_ns : 0;
    if (buttons == FButtons)
        return;
    FButtons = buttons;
    const int32_t button = FVolume->Value(TOp::Highlight, 0, 0);
    FButton = buttons ? static_cast<ULONG>(std::max(0, button)) : 0;
    Post(EC_DVD_BUTTON_CHANGE, static_cast<LONG_PTR>(FButtons), static_cast<LONG_PTR>(FButton));
    QueueSubpictureControl();
}

void TDvdNavigator::ClearButtons()
{
    if (FButtons == 0)
        return;
    FButtons = FButton = 0;
    Post(EC_DVD_BUTTON_CHANGE, 0, 0);
    QueueSubpictureControl();
}

void TDvdNavigator::UpdateButton()
{
    const int32_t button = FVolume->Value(TOp::Highlight, 0, 0);
    const ULONG current = FButtons ? static_cast<ULONG>(std::max(0, button)) : 0;
    if (current != FButton) {
        FButton = current;
        Post(EC_DVD_BUTTON_CHANGE, static_cast<LONG_PTR>(FButtons), static_cast<LONG_PTR>(FButton));
    }
    QueueSubpictureControl();
}

void TDvdNavigator::HandleCellChange()
{
    const DVD_DOMAIN domain = ReadDomain();
    if (domain != FDomain) {
        FDomain = domain;
        Post(EC_DVD_DOMAIN_CHANGE, domain);
    }
    // The old cell's buttons are gone (a new domain's too); the new one's come with its
    // first nav packet, and a command in between must not act on the old ones.
    ClearButtons();
    const std::optional<navigation::TReply> info = FVolume->Call(TOp::TitleInfo);
    const int32_t title = info ? info->A : 0, part = info ? info->B : 0;
    if (domain == DVD_DOMAIN_Title) {
        if (title != FTitle) {
            FTitle = title;
            FChapter = 0;
            FShownTitleTime = -1;
            FShownChapter = 0;
            FTimeIsPal = IsPal(FTitleSet);
            Post(EC_DVD_TITLE_CHANGE, title);
            const std::optional<navigation::TReply> angleInfo = FVolume->Call(TOp::AngleInfo);
            const int32_t angle = angleInfo ? angleInfo->A : 0, angles = angleInfo ? angleInfo->B : 0;
            if (angleInfo && angleInfo->Status == DVDNAV_STATUS_OK && angles > 0) {
                Post(EC_DVD_ANGLE_CHANGE, angles, angle);
                Post(EC_DVD_ANGLES_AVAILABLE, angles > 1 ? 1 : 0);
            }
        }
        if (part != FChapter) {
            FChapter = part;
            Post(EC_DVD_CHAPTER_START, part);
        }
    } else {
        FTitle = 0;
        FChapter = 0;
    }
}

void TDvdNavigator::HandleNavPacket()
{
    const pci_t *pci = &FVolume->Pci();
    const std::int64_t start = pci->pci_gi.vobu_s_ptm, end = pci->pci_gi.vobu_e_ptm;
    if (FRate == 1.0 && (FRead.Resync || FRead.ExpectedPtm < 0 || start != FRead.ExpectedPtm)) {
        // A jump, a new cell with its own clock, or the moment after a still: the units
        // that came before go out whole, and this VOBU continues the stream time.
        FinishFramers();
        REFERENCE_TIME base = FRead.NextTime;
        if (FRead.Resync)
            base = std::max(base, CurrentStreamTime() + kResyncLatency);
        FRead.Offset = base - start * 1000 / 9;
        FRead.Resync = false;
        FRead.Discontinuity = true;
        QueueDrain();
    }
    FRead.ExpectedPtm = end;
    if (FRate == 1.0)
        FRead.NextTime = std::max(FRead.NextTime, ToStreamTime(end));
    const std::optional<navigation::TReply> time = FVolume->Call(TOp::CurrentTime);
    FRead.TitleTime = time ? time->Wide : 0;
    FRead.TrickFrameDone = false;

    ReadButtons(pci);
    const ULONG uops = ReadUops();
    if (uops != FUops) {
        FUops = uops;
        Post(EC_DVD_VALID_UOPS_CHANGE, static_cast<LONG_PTR>(uops));
    }
    EndPendingCommands(S_OK);
}

void TDvdNavigator::HandleStill(int seconds)
{
    if (FInStill)
        return;
    FinishFramers();
    QueueDrain(); // the still picture itself must come out of the decoder
    FInStill = true;
    FStillEndless = seconds == 0xFF;
    FStillEnd = std::chrono::steady_clock::now() + std::chrono::seconds(FStillEndless ? 0 : seconds);
    Post(EC_DVD_STILL_ON, FButtons == 0 ? 1 : 0, FStillEndless ? -1 : seconds);
    EndPendingCommands(S_OK);
}

void TDvdNavigator::HandleBlock(const uint8_t *block)
{
    const bool trick = FRate != 1.0;
    if (trick && FRead.TrickFrameDone)
        return;
    std::vector<TStreamUnit> units;
    for (const TPackPayload &p : SplitPack(block, DVD_VIDEO_LB_LEN)) {
        units.clear();
        switch (p.Kind) {
        case TPackStream::psVideo:
            FRead.VideoFramer.Feed(p.Data, p.Size, p.Pts, units);
            if (trick) {
                // Fast play shows the first intra picture of each VOBU, then jumps on.
                for (TStreamUnit &unit : units) {
                    if (!unit.Key || FRead.TrickFrameDone)
                        continue;
                    if (FRead.Resync) {
                        FRead.NextTime = std::max(FRead.NextTime, CurrentStreamTime() + kResyncLatency);
                        FRead.Resync = false;
                    }
                    TQueuedUnit q;
                    q.Bytes = std::move(unit.Bytes);
                    q.Start = FRead.NextTime;
                    q.Stop = FRead.NextTime + kTrickInterval;
                    q.Discontinuity = true;
                    q.TitleTime = FDomain == DVD_DOMAIN_Title ? FRead.TitleTime : -1;
                    q.Chapter = FChapter;
                    FVideo->Add(std::move(q));
                    QueueDrain();
                    FRead.NextTime += kTrickInterval;
                    FRead.TrickFrameDone = true;
                }
                if (FRead.TrickFrameDone)
                    TrickStep();
                return;
            }
            QueueUnits(FVideo.get(), units, true);
            break;
        case TPackStream::psSubpicture:
            if (trick || p.Number != FSpuPhysical)
                break;
            FRead.SpuFramer.Feed(p.Data, p.Size, p.Pts, units);
            QueueUnits(FSubpicture.get(), units, false);
            break;
        default: {
            // Audio is muted at any speed but the normal one.
            const TFramerKind kind = p.Kind == TPackStream::psAc3    ? TFramerKind::fkAc3
                                     : p.Kind == TPackStream::psLpcm ? TFramerKind::fkLpcm
                                                                     : TFramerKind::fkMpegAudio;
            if (trick || kind != FRead.AudioKind || p.Number != FAudioPhysical || !FRead.AudioFramer)
                break;
            FRead.AudioFramer->Feed(p.Data, p.Size, p.Pts, units);
            QueueUnits(FAudio.get(), units, false);
            break;
        }
        }
    }
}

void TDvdNavigator::TrickStep()
{
    const std::int64_t step = static_cast<std::int64_t>(FRate * kTrickInterval * 9 / 1000);
    std::int64_t target = FRead.TitleTime + step;
    if (target < 0)
        target = 0;
    if (FDomain != DVD_DOMAIN_Title || !FVolume->Ok(TOp::TimeSearch, 0, 0, target)) {
        // Past either end of the title: play on at the normal speed.
        FRate = 1.0;
        FRead.Resync = true;
        Post(EC_DVD_PLAYBACK_RATE_CHANGE, 10000);
    }
    FRead.VideoFramer.Reset();
}

void TDvdNavigator::QueueUnits(TDvdOutputPin *pin, std::vector<TStreamUnit> &units, bool video)
{
    if (!pin->IsConnected())
        return;
    for (TStreamUnit &unit : units) {
        TQueuedUnit q;
        q.Bytes = std::move(unit.Bytes);
        q.Start = unit.Pts >= 0 ? ToStreamTime(unit.Pts) : -1;
        q.SyncPoint = unit.Key;
        if (video) {
            q.TitleTime = FDomain == DVD_DOMAIN_Title ? FRead.TitleTime : -1;
            q.Chapter = FChapter;
            q.Discontinuity = FRead.Discontinuity;
            FRead.Discontinuity = false;
        } else if (pin == FAudio.get() && !(FRead.AudioType == FAudio->MediaType())) {
            q.Type = FRead.AudioType;
        }
        pin->Add(std::move(q));
    }
}

void TDvdNavigator::QueueDrain()
{
    if (FVideo->IsConnected())
        FVideo->Add(Marker(TQueuedUnit::ukDrain));
}

void TDvdNavigator::QueueSubpictureControl()
{
    if (!FSubpicture->IsConnected())
        return;
    TSubpictureControl control;
    std::memcpy(control.Palette, FRead.Palette, sizeof control.Palette);
    control.Shown = FSpuShown.value_or(FSpuDiscShown) ? 1 : 0;
    control.Stream = static_cast<std::uint32_t>(FSpuPhysical);
    if (FVolume && FButtons > 0 && FButton > 0)
        SetHighlightArea(FVolume->Pci(), FButton, control);
    if (std::memcmp(&control, &FRead.SentControl, sizeof control) == 0)
        return;
    FRead.SentControl = control;
    TQueuedUnit q;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&control);
    q.Bytes.assign(bytes, bytes + sizeof control);
    q.Type = TMediaType(MEDIATYPE_DVD_ENCRYPTED_PACK, MEDIASUBTYPE_DvdSubpictureControl);
    FSubpicture->Add(std::move(q));
}

void TDvdNavigator::FinishFramers()
{
    std::vector<TStreamUnit> units;
    FRead.VideoFramer.Finish(units);
    QueueUnits(FVideo.get(), units, true);
    units.clear();
    if (FRead.AudioFramer) {
        FRead.AudioFramer->Finish(units);
        QueueUnits(FAudio.get(), units, false);
    }
}

void TDvdNavigator::FlushDownstream()
{
    const bool streaming = Streaming();
    for (TDvdOutputPin *pin : {FVideo.get(), FSubpicture.get(), FAudio.get()}) {
        pin->StopDelivery(true);
        if (streaming)
            pin->StartDelivery(false);
    }
    ResetReading();
    FRead.NextTime = 0;
    FRead.SentControl.Button = ~0u; // whatever comes next differs: send it
    if (FVolume)
        QueueSubpictureControl();
}

REFERENCE_TIME TDvdNavigator::ToStreamTime(std::int64_t pts) const { return pts * 1000 / 9 + FRead.Offset; }

void TDvdNavigator::OnVideoDelivered(const TQueuedUnit &unit)
{
    if (unit.Start >= 0)
        FShownStreamTime = unit.Start;
    if (unit.TitleTime < 0)
        return;
    FShownTitleTime = unit.TitleTime;
    FShownChapter = unit.Chapter;
    // About once a second while a title plays: whenever the shown second changes.
    const std::int64_t second = unit.TitleTime / 90000;
    if (second == FLastTimeEvent.exchange(second))
        return;
    const bool pal = FTimeIsPal;
    const DVD_HMSF_TIMECODE hmsf = ToHmsf(unit.TitleTime, pal);
    if (FHmsf) {
        LONG_PTR packed = 0;
        std::memcpy(&packed, &hmsf, sizeof hmsf);
        Send(EC_DVD_CURRENT_HMSF_TIME, packed, pal ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps);
    } else {
        const DVD_TIMECODE bcd = ToBcd(hmsf, pal);
        LONG_PTR packed = 0;
        std::memcpy(&packed, &bcd, sizeof bcd);
        Send(EC_DVD_CURRENT_TIME, packed, 0);
    }
}

} // namespace dvd
