#include "keyframes/ThreadSafeGraph.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include "com/Apartment.h"

#include <chrono>
#include <new>
#include <optional>
#include <thread>

std::atomic<TThreadSafeGraph *> Graph{nullptr};

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Blank frames are grabbed again this many times before the last one is accepted.
constexpr int kBlankRetries = 10;

} // namespace

TThreadSafeGraph::TThreadSafeGraph(TVxFolderKeyframePuller *AOwner, const QString &Filename, const QString &IndexName,
                                   TFilterSet MpegCodecSet, TGrabFormat GrabFormat)
    : FFilename(Filename), FIndexName(IndexName), FMpegCodecSet(MpegCodecSet), FOwner(AOwner), FGrabFormat(GrabFormat)
{
    TFrameSemaphore *semaphore = new (std::nothrow) TFrameSemaphore(0);
    if (!semaphore)
        throw vcl::Exception(QStringLiteral("Could not create Semaphore"));
    FSemaphore.store(semaphore);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        delete FSemaphore.exchange(nullptr);
        throw vcl::Exception(QStringLiteral("failed to initialise Com"));
    }
    FComInitialised = true;
    FComThread = std::this_thread::get_id();
    if (!BuildGraph())
        ReleaseFilters();
}

TThreadSafeGraph::~TThreadSafeGraph() { DestroyGraph(); }

std::optional<LONGLONG> TThreadSafeGraph::ToGraphPosition(qint64 Position) const
{
    switch (FOwner->TimeFormat()) {
    case tfMediaTime:
        return Position;
    case tfMicroSec:
        return Position * 10;
    case tfMilliSec:
        return Position * 10000;
    case tfFrames: {
        if (FApplyFrameFormat)
            return Position;
        const TAAFRational rate = FOwner->FrameRate();
        if (rate.numerator == 0)
            return std::nullopt; // no frame rate to convert with
        return Position * 10000000 * rate.denominator / rate.numerator;
    }
    }
    return std::nullopt;
}

bool TThreadSafeGraph::SetState(FILTER_STATE state)
{
    ComPtr<IMediaControl> control = FGraph.As<IMediaControl>();
    if (!control)
        return false;
    if (state == State_Stopped)
        control->Stop();
    else
        control->Pause();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStateTimeoutMs);
    for (;;) {
        OAFilterState now = State_Stopped;
        if (SUCCEEDED(control->GetState(10, &now)) && now == state)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        SleepMs(10);
    }
}

void TThreadSafeGraph::DrainSemaphore()
{
    if (TFrameSemaphore *semaphore = Semaphore())
        while (semaphore->try_acquire()) {
        }
}

HRESULT TThreadSafeGraph::SeekAndCue(LONGLONG position)
{
    ComPtr<IMediaSeeking> seeking = FGraph.As<IMediaSeeking>();
    ComPtr<IMediaControl> control = FGraph.As<IMediaControl>();
    TFrameSemaphore *semaphore = Semaphore();
    if (!seeking || !control || !semaphore)
        return E_NOINTERFACE;
    // Counts left by samples of an earlier cue would let the wait below pass before the
    // frame at `position` has arrived.
    DrainSemaphore();
    const HRESULT hr = seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    if (FAILED(hr))
        return hr;
    control->Pause();
    // The grabber counts a sample before the renderer takes it, so once the pause has
    // completed without a count the stream ended before any frame (a position past the
    // end, a stream that cannot be decoded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (semaphore->try_acquire_for(std::chrono::milliseconds(10)))
            return S_OK;
        OAFilterState state = State_Stopped;
        if (control->GetState(0, &state) == S_OK && state == State_Paused)
            return semaphore->try_acquire() ? S_OK : VFW_E_TIMEOUT;
    }
    return VFW_E_TIMEOUT;
}

bool TThreadSafeGraph::Grab(qint64 Position, const std::function<bool(const AM_MEDIA_TYPE &)> &copy,
                            const std::function<bool()> &accepted)
{
    if (!FGraph)
        return false;
    TCritSecLock lock(*this);
    AM_MEDIA_TYPE type{};
    if (FAILED(FSampleGrabber->GetConnectedMediaType(&type)))
        return false;
    const std::optional<LONGLONG> position = ToGraphPosition(Position);
    if (!IsPictureSizeAccepted(type) || !position || FAILED(SeekAndCue(*position))) {
        FreeMediaType(type);
        SetState(State_Stopped);
        return false;
    }
    if (FStopOnNewFrame)
        SetState(State_Stopped);
    SleepMs(FCopyDelayMs);
    bool made = copy(type);
    for (int retry = 0; retry < kBlankRetries && !accepted(); ++retry) {
        if (FAILED(SeekAndCue(*position)))
            break;
        SleepMs(FCopyDelayMs);
        made = copy(type);
        SetState(State_Stopped);
    }
    FreeMediaType(type);
    return made;
}

bool TThreadSafeGraph::GetBitmap(qint64 Position, vcl::TBitmap *&Bitmap)
{
    Bitmap = nullptr;
    return Grab(
        Position, [&](const AM_MEDIA_TYPE &type) { return CopyFrame(type, Bitmap); },
        [&] { return IsFrameAccepted(Bitmap); });
}

bool TThreadSafeGraph::GetPicture(qint64 Position, int Width, int Height, QImage &Picture)
{
    Picture = QImage();
    if (FGrabFormat != TGrabFormat::Decoded || !FGraph || Width <= 0 || Height <= 0)
        return false;
    {
        AM_MEDIA_TYPE type{};
        if (FAILED(FSampleGrabber->GetConnectedMediaType(&type)))
            return false;
        const TMediaType connected(type);
        FreeMediaType(type);
        TLockGuard guard(FPictureLock);
        if (!FScaler.SetInputType(connected))
            return false;
        FPictureWidth = Width;
        FPictureHeight = Height;
        FPicture = QImage();
    }
    const bool made = Grab(
        Position,
        [&](const AM_MEDIA_TYPE &) {
            TLockGuard guard(FPictureLock);
            Picture = FPicture;
            return !Picture.isNull();
        },
        [&] { return IsFrameAccepted(Picture); });
    if (!made)
        Picture = QImage();
    return made;
}

void TThreadSafeGraph::TakePicture(const BYTE *Data, LONG Length)
{
    if (FGrabFormat != TGrabFormat::Decoded || Length <= 0)
        return;
    TLockGuard guard(FPictureLock);
    if (FPictureWidth > 0)
        FPicture = FScaler.Scale(Data, static_cast<std::size_t>(Length), FPictureWidth, FPictureHeight);
}
