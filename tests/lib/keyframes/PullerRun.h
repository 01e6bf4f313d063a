// Records what a key-frame puller reports during a run, and waits for the run's end while
// serving the worker's hand-overs to the GUI thread.
#pragma once

#include "keyframes/VxFolderKeyframePuller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <vector>

struct TPullerRun {
    struct TDelivery {
        std::uint32_t Index;
        QString Filename;
        QImage Picture;
        bool OnGuiThread;
    };
    std::vector<TDelivery> Deliveries;
    int Completed = 0;
    bool CompletedOnGuiThread = false;
    // Bitmaps the handler took (it sets the argument to none).
    std::vector<std::unique_ptr<vcl::TBitmap>> Kept;
    bool KeepBitmaps = false;

    explicit TPullerRun(TVxFolderKeyframePuller &puller)
    {
        puller.OnExtractKeyFrame = [this](vcl::TObject *, vcl::TBitmap *&bitmap, std::uint32_t index,
                                          const QString &file) {
            Deliveries.push_back({index, file, bitmap ? bitmap->Image() : QImage(), OnGuiThread()});
            if (KeepBitmaps) {
                Kept.emplace_back(bitmap);
                bitmap = nullptr;
            }
        };
        puller.OnCompleted = [this](vcl::TObject *) {
            ++Completed;
            CompletedOnGuiThread = OnGuiThread();
        };
    }

    static bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

    // Processes events until OnCompleted has been raised `count` times; false on time-out.
    bool WaitForCompleted(int count = 1, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Completed < count && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return Completed >= count;
    }
};
