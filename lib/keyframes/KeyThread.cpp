#include "keyframes/KeyThread.h"

#include "keyframes/VxFolderKeyframePuller.h"

TKeyThread::TKeyThread(TVxFolderKeyframePuller *AOwner, const QStringList &AFileList, qint64 APosition)
    : vcl::TThread(true), FOwner(AOwner), FWorkers(AOwner->FWorkers), FFileList(AFileList), FPosition(APosition)
{
    SetFreeOnTerminate(true);
    std::lock_guard lock(FWorkers->Lock);
    FWorkers->Live.push_back(this);
}

TKeyThread::~TKeyThread()
{
    std::lock_guard lock(FWorkers->Lock);
    std::erase(FWorkers->Live, this);
    FWorkers->Gone.notify_all();
}

void TKeyThread::Execute()
{
    FIndex = StartTime < 0 ? 0 : StartTime;
    vcl::TThreadList<TBitmapItem *> &list = FOwner->BitmapList();
    while (FIndex < FFileList.count() && !Terminated()) {
        const QString file = FFileList.at(FIndex);
        vcl::TBitmap *bitmap = nullptr;
        bool grabbed = false;
        list.LockList();
        try {
            grabbed = FOwner->GetKeyFrame(file, FPosition, bitmap);
        } catch (...) {
            // A graph that cannot even be created counts as a file without a frame.
            grabbed = false;
        }
        if (Terminated()) {
            delete bitmap;
            list.UnlockList();
            return;
        }
        if (grabbed) {
            list.LockList().push_back(new TBitmapItem{bitmap, static_cast<std::uint32_t>(FIndex), file, this});
            list.UnlockList();
        } else {
            delete bitmap;
        }
        list.UnlockList();
        if (!grabbed)
            return;
        Synchronize([this] { FOwner->NewBitmap(); });
        ++FIndex;
    }
}
