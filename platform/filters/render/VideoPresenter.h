// The state a video renderer shares between its streaming thread and the GUI thread: the
// window settings, the geometry, the mixer's colour controls and alpha bitmap, and the
// newest picture. The streaming thread hands pictures over and never waits for the GUI
// thread: a hand-over queues one call to the GUI thread, and pictures that arrive before
// it ran replace the one waiting (and count as dropped). Everything that touches widgets
// runs on the GUI thread.
#pragma once

#include "AlphaBitmap.h"
#include "ProcAmp.h"
#include "VideoGeometry.h"

#include "base/Mutex.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class TVideoWidget;

struct TPresentationStats {
    int Drawn = 0, Dropped = 0, Late = 0;
    double OffsetSum = 0, OffsetSquares = 0; // paint minus presentation time, ms
    int Timed = 0;                           // pictures with a presentation time
    REFERENCE_TIME FirstPaint = -1, LastPaint = -1;
};

// What the window shows, as the application set it.
struct TWindowSettings {
    QPointer<QWidget> Owner;
    bool OwnerGiven = false; // an owner was set (it may have gone since)
    QPointer<QWidget> Drain;
    QRect Position;
    bool PositionSet = false;
    bool Visible = false;
    bool AutoShow = true;
    LONG Style = 0;
};

class TVideoPresenter : public std::enable_shared_from_this<TVideoPresenter> {
public:
    explicit TVideoPresenter(QString title) : FTitle(std::move(title)) {}

    // Runs `call` on the GUI thread: at once when already there, else queued (never
    // waited for). False when the program has no GUI.
    bool OnGui(std::function<void(TVideoPresenter &)> call);

    // Access under the lock, from any thread.
    template <class F>
    auto With(F f) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        return f(FState);
    }

    struct TState {
        TWindowSettings Window;
        TVideoGeometry Geometry;
        TProcAmp ProcAmp;
        TAlphaBitmap Bitmap;
        COLORREF Background = 0;
        QImage Shown, Pending;
        bool HasPending = false, Posted = false;
        REFERENCE_TIME PendingDue = -1, FrameDuration = 400000;
        ComPtr<IReferenceClock> Clock;
        TPresentationStats Stats;
        bool Connected = false;
        // Counts changes of the shown picture and of the colour controls, so a painter can
        // tell whether its adjusted copy is still current.
        std::uint64_t Version = 0;
    };

    // Streaming thread: the picture shown next; `due` is its clock time (-1: a cued one).
    void Hand(QImage picture, REFERENCE_TIME due);
    void CountDropped() { With([](TState &s) { ++s.Stats.Dropped; }); }

    // GUI thread: brings the widget in line with the window settings, and repaints.
    void ApplyWindow();
    void Repaint();
    // The widget, when one exists (GUI thread).
    TVideoWidget *Widget() const;

private:
    void PresentPending(); // GUI thread

    TMutex FLock;
    TState FState GUARDED_BY(FLock);
    QString FTitle;
    QPointer<TVideoWidget> FWidget; // GUI thread only
};
