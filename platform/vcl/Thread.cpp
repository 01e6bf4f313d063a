#include "Thread.h"

#include "Guarded.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vcl {

namespace {

// How often a GUI thread blocked in WaitFor serves Synchronize calls.
constexpr auto kSyncSlice = std::chrono::milliseconds(10);

bool OnGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The GUI thread's receiver of Synchronize and Queue calls: CheckSynchronize can then
// serve exactly those calls and nothing else waiting in the GUI thread's queue.
QObject *Dispatcher()
{
    static QObject *dispatcher = [] {
        auto *o = new QObject;
        if (QCoreApplication *app = QCoreApplication::instance())
            o->moveToThread(app->thread());
        return o;
    }();
    return dispatcher;
}

// Requests travel through queues of our own; the Qt invocations only wake the GUI thread
// to serve them, so every hand-over of data is ordered by gSyncMutex.
struct TSyncRequest {
    const std::function<void()> *method;
    std::exception_ptr error;
};
TMutex gSyncMutex;
std::deque<TSyncRequest *> gSyncQueue GUARDED_BY(gSyncMutex);
std::deque<std::function<void()>> gQueued GUARDED_BY(gSyncMutex);

void RunSyncQueue()
{
    for (;;) {
        TSyncRequest *r = nullptr;
        {
            TLockGuard lock(gSyncMutex);
            if (gSyncQueue.empty())
                return;
            r = gSyncQueue.front();
            gSyncQueue.pop_front();
        }
        std::exception_ptr error;
        try {
            (*r->method)();
        } catch (...) {
            error = std::current_exception();
        }
        TLockGuard lock(gSyncMutex);
        r->error = error;
    }
}

void RunQueued()
{
    for (;;) {
        std::function<void()> f;
        {
            TLockGuard lock(gSyncMutex);
            if (gQueued.empty())
                return;
            f = std::move(gQueued.front());
            gQueued.pop_front();
        }
        CallGuarded(nullptr, f);
    }
}

int NiceOf(TThreadPriority p)
{
    switch (p) {
    case tpLowest: return 10;
    case tpLower: return 5;
    case tpHigher: return -5;
    case tpHighest: return -10;
    case tpTimeCritical: return -15;
    default: return 0;
    }
}

} // namespace

TThread::TThread(bool CreateSuspended) : FAlive(std::make_shared<std::atomic<bool>>(true))
{
    if (CreateSuspended)
        return;
    if (!QCoreApplication::instance())
        throw Exception(QStringLiteral("A thread that starts at once needs a running application"));
    // Started from the event loop, once the derived constructors have run.
    FStartPending = true;
    std::weak_ptr<std::atomic<bool>> alive = FAlive;
    Queue([this, alive] {
        if (auto a = alive.lock(); a && *a)
            Start();
    });
}

TThread::~TThread()
{
    *FAlive = false;
    if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
        FThread.detach(); // freed by itself on terminating
        return;
    }
    TLockGuard lock(FMutex);
    const bool started = FStarted;
    lock.unlock();
    if (started) {
        Terminate();
        WaitUntil({}, true);
    }
    if (FThread.joinable())
        FThread.join();
}

void TThread::Start()
{
    TLockGuard lock(FMutex);
    FStartPending = false;
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

bool TThread::Suspended() const
{
    return !FStarted;
}

void TThread::Run()
{
    // Start assigns FThread under FMutex after this thread exists; a thread that frees
    // itself reads FThread in its destructor, so it waits for that assignment first.
    { TLockGuard lock(FMutex); }
    FThreadId = static_cast<long>(gettid());
    ApplyPriority();
    QString fatal;
    if (!FTerminated) {
        try {
            Execute();
        } catch (const Exception &e) {
            fatal = e.Message();
        } catch (const std::exception &e) {
            fatal = QString::fromLocal8Bit(e.what());
        } catch (...) {
            fatal = QStringLiteral("Unknown exception");
        }
    }
    const bool freeIt = FFreeOnTerminate;
    FFinished = true;
    try {
        DoTerminate();
    } catch (const Exception &e) {
        if (fatal.isEmpty())
            fatal = e.Message();
    } catch (...) {
        if (fatal.isEmpty())
            fatal = QStringLiteral("Unknown exception");
    }
    {
        TLockGuard lock(FMutex);
        FFatalMessage = fatal;
        FCompleted = true;
        FDone.notify_all();
    }
    if (freeIt)
        delete this;
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
}

QString TThread::FatalException() const
{
    TLockGuard lock(FMutex);
    return FFatalMessage;
}

bool TThread::WaitUntil(std::chrono::steady_clock::time_point deadline, bool unbounded)
{
    const bool gui = OnGuiThread() && QCoreApplication::instance();
    TLockGuard lock(FMutex);
    while (!FCompleted) {
        const auto now = std::chrono::steady_clock::now();
        if (!unbounded && now >= deadline)
            return false;
        auto until = unbounded ? now + kSyncSlice : std::min(deadline, now + kSyncSlice);
        if (!gui) {
            if (unbounded)
                FDone.wait(lock, [this]() REQUIRES(FMutex) { return FCompleted; });
            else
                FDone.wait_until(lock, deadline, [this]() REQUIRES(FMutex) { return FCompleted; });
            continue;
        }
        // The worker may be waiting for us in Synchronize: serve it between slices.
        FDone.wait_until(lock, until, [this]() REQUIRES(FMutex) { return FCompleted; });
        if (FCompleted)
            break;
        lock.unlock();
        CheckSynchronize();
        lock.lock();
    }
    return true;
}

void TThread::StartForWait()
{
    if (FStartPending)
        Start(); // a start still pending from the constructor
    if (!FStarted)
        throw Exception(QStringLiteral("Cannot wait for a suspended thread"));
}

int TThread::WaitFor()
{
    StartForWait();
    WaitUntil({}, true);
    return FReturnValue;
}

bool TThread::WaitFor(unsigned timeoutMs)
{
    StartForWait();
    return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), false);
}

void TThread::SetPriority(TThreadPriority value)
{
    if (FPriority == value)
        return;
    FPriority = value;
    if (FThreadId != 0 && !FFinished)
        ApplyPriority();
}

void TThread::ApplyPriority()
{
    const pid_t tid = static_cast<pid_t>(FThreadId.load());
    if (tid == 0)
        return;
    const TThreadPriority p = FPriority;
    sched_param param{};
    param.sched_priority = 0;
    // Failures (no privilege for negative nice values) leave the thread as it is.
    if (p == tpIdle) {
        sched_setscheduler(tid, SCHED_IDLE, &param);
        return;
    }
    sched_setscheduler(tid, SCHED_OTHER, &param);
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(p));
}

void TThread::Synchronize(TThread *, const std::function<void()> &method)
{
    if (OnGuiThread()) {
        method();
        return;
    }
    TSyncRequest request{&method, {}};
    {
        TLockGuard lock(gSyncMutex);
        gSyncQueue.push_back(&request);
    }
    // Blocks until the GUI thread has served the queue, which holds this request.
    QMetaObject::invokeMethod(Dispatcher(), [] { RunSyncQueue(); }, Qt::BlockingQueuedConnection);
    TLockGuard lock(gSyncMutex);
    if (request.error)
        std::rethrow_exception(request.error);
}

void TThread::Queue(const std::function<void()> &method)
{
    {
        TLockGuard lock(gSyncMutex);
        gQueued.push_back(method);
    }
    QMetaObject::invokeMethod(Dispatcher(), [] { RunQueued(); }, Qt::QueuedConnection);
}

void TThread::CheckSynchronize()
{
    // Runs the posted hand-overs, which releases the workers blocked on them.
    if (QCoreApplication::instance() && OnGuiThread())
        QCoreApplication::sendPostedEvents(Dispatcher(), QEvent::MetaCall);
}

} // namespace vcl
