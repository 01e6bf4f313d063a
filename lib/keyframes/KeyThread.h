// TKeyThread: the worker of one key-frame run. It walks the puller's file list from
// StartTime, grabbing each file with the puller's GetKeyFrame while holding BitmapList,
// queues the thumbnail and hands delivery to the GUI thread (Synchronize → NewBitmap). It
// ends at the end of the list, at the first file that gives no frame, or when asked to
// stop, and frees itself.
#pragma once

#include "vcl/Thread.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class TVxFolderKeyframePuller;
struct TKeyWorkers;

class TKeyThread final : public vcl::TThread {
public:
    // Created suspended; Start runs it.
    TKeyThread(TVxFolderKeyframePuller *AOwner, const QStringList &AFileList, qint64 APosition);
    ~TKeyThread() override;

    int StartTime = 0;

protected:
    void Execute() override;

private:
    TVxFolderKeyframePuller *FOwner;
    std::shared_ptr<TKeyWorkers> FWorkers; // where this worker is listed while it lives
    // A copy taken when the run starts: a stopped worker still finishing its file must not
    // read a list the application is already refilling for the next run.
    const QStringList FFileList;
    qint64 FPosition;
    int FIndex = 0;
};
