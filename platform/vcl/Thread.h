// TThread: a worker thread running Execute. It starts suspended or, when asked to start
// at once, as soon as the thread that created it returns to its event loop (a base
// constructor cannot run a derived Execute); Start, WaitFor and the destructor start a
// pending thread themselves. Synchronize runs a function on the GUI thread and waits for
// it, through Qt's blocking queued invocation. A GUI thread blocked in WaitFor keeps
// serving those calls every 10 ms, so a worker synchronizing while the GUI thread waits
// for it does not deadlock. OnTerminate runs on the GUI thread after Execute returns;
// FreeOnTerminate then frees the thread object on its own thread.
//
// Priorities map onto Linux scheduling: tpIdle is SCHED_IDLE; the others are nice values
// 10, 5, 0, -5, -10, -15 from tpLowest to tpTimeCritical. Raising a thread above normal
// needs privileges; without them the thread stays at normal priority.
#pragma once

#include "Classes.h"
#include "SysUtils.h"

#include "base/Mutex.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vcl {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    // Terminates the thread and waits for it (a pending start runs first so Execute can
    // see Terminated and return).
    ~TThread() override;
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    void Start();
    void Resume() { Start(); }
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Suspended() const;
    bool Finished() const { return FFinished; }
    // Waits until the thread has run OnTerminate and returns ReturnValue. Throws
    // Exception("Cannot wait for a suspended thread") for a thread never started.
    int WaitFor();
    // As WaitFor, for at most timeoutMs milliseconds; false when the thread is still running.
    bool WaitFor(unsigned timeoutMs);
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority value);
    int ReturnValue() const { return FReturnValue; }
    // The Linux thread id once running, else 0.
    long ThreadID() const { return FThreadId; }
    // The message of an exception that ended Execute, empty when none did.
    QString FatalException() const;

    // Runs method on the GUI thread and returns when it has run. Called on the GUI thread
    // it runs at once. An exception it raises is rethrown to the caller as Exception.
    static void Synchronize(TThread *thread, const std::function<void()> &method);
    void Synchronize(const std::function<void()> &method) { Synchronize(this, method); }
    // Runs method on the GUI thread later, without waiting.
    static void Queue(const std::function<void()> &method);
    // Runs the pending Synchronize calls; the GUI thread's WaitFor does this itself.
    static void CheckSynchronize();

    TNotifyEvent OnTerminate;

protected:
    virtual void Execute() = 0;
    virtual void DoTerminate();
    void SetReturnValue(int value) { FReturnValue = value; }

private:
    void Run();
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, bool unbounded) EXCLUDES(FMutex);
    void ApplyPriority();
    void StartForWait();

    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FStartPending{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<int> FReturnValue{0};
    std::atomic<long> FThreadId{0};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    mutable TMutex FMutex;
    TCondition FDone;
    bool FCompleted GUARDED_BY(FMutex) = false;
    QString FFatalMessage GUARDED_BY(FMutex);
    // Lets a posted automatic start find out that the object is gone.
    std::shared_ptr<std::atomic<bool>> FAlive;
};

} // namespace vcl
