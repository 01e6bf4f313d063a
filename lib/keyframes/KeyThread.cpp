#include "keyframes/KeyThread.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include "base/Trace.h"

TKeyThread::TKeyThread(TVxFolderKeyframePuller *AOwner, const QStringList &AFileList, qint64 APosition)
    : vcl::TThread(true), FOwner(AOwner), FWorkers(AOwner->FWorkers), FFileList(AFileList), FPosition(APosition)
{
    SetFreeOnTerminate(true);
    TLockGuard lock(FWorkers->Lock);
    FWorkers->Live.push_back(this);
}

TKeyThread::~TKeyThread()
{
    TLockGuard lock(FWorkers->Lock);
    std::erase(FWorkers->Live, this);
    FWorkers->Gone.notify_all();
}

void TKeyThread::Execute()
{
    FIndex = StartTime < 0 ? 0 : StartTime;
    vcl::TThreadList<std::unique_ptr<TBitmapItem>> &list = FOwner->BitmapList();
    while (FIndex < FFileList.count() && !Terminated()) {
        const QString file = FFileList.at(FIndex);
        vcl::TBitmap *bitmap = nullptr;
        bool grabbed = false;
        std::vector<std::unique_ptr<TBitmapItem>> &items = list.LockList();
        try {
            grabbed = FOwner->GetKeyFrame(file, FPosition, bitmap);
        } catch (...) {
            // A graph that cannot even be created counts as a file without a frame.
            PVR_TRACE(Puller, "no frame of %s: %s", qUtf8Printable(file), TraceExceptionText().c_str());
            grabbed = false;
        }
        PVR_TRACE(Puller, "%s: %s", qUtf8Printable(file), grabbed ? "frame grabbed" : "no frame");
        // The item owns the bitmap from here; a stopped run queues nothing.
        auto item = std::make_unique<TBitmapItem>(bitmap, static_cast<std::uint32_t>(FIndex), file, this);
        const bool stopped = Terminated();
        if (grabbed && !stopped)
            items.push_back(std::move(item));
        list.UnlockList();
        if (!grabbed || stopped)
            return;
        Synchronize([this] { FOwner->NewBitmap(); });
        ++FIndex;
    }
}
