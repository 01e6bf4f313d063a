// TGuiWatchdog: notes a GUI thread that answers nothing for a given time. A thread of its
// own posts a small call to the GUI thread's event queue and waits for it to run; when the
// call has waited longer than the time-out, the crash reporter's file gets a note with the
// GUI thread's backtrace (once per stall; a new stall after the thread answered again gets
// a new note). It only writes the local report, and needs the crash reporter installed.
// Construct and destroy it on the GUI thread.
#pragma once

#include "base/Mutex.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class QObject;

namespace vcl {

class TGuiWatchdog {
public:
    explicit TGuiWatchdog(std::chrono::milliseconds timeout);
    ~TGuiWatchdog();
    TGuiWatchdog(const TGuiWatchdog &) = delete;
    TGuiWatchdog &operator=(const TGuiWatchdog &) = delete;

    // How many stalls have been noted so far.
    int NotedStalls() const { return FNoted.load(); }

private:
    void Watch();

    const std::chrono::milliseconds FTimeout;
    const long FGuiThread;
    std::unique_ptr<QObject> FContext; // lives on the GUI thread; runs the posted answers
    std::atomic<long long> FAnswered{0}; // the number of the last ping the GUI thread ran
    std::atomic<int> FNoted{0};
    TMutex FMutex;
    TCondition FWake;
    bool FStop GUARDED_BY(FMutex) = false;
    std::thread FThread;
};

} // namespace vcl
