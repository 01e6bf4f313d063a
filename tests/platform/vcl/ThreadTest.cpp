// Worker threads: hand-over to the GUI thread, termination, self-freeing, priorities and
// the shared list.
#include "vcl/CustomControl.h"
#include "vcl/GuiThread.h"
#include "vcl/Messages.h"
#include "vcl/Thread.h"
#include "vcl/ThreadList.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <sched.h>
#include <sys/resource.h>

using namespace vcl;

namespace {

// Runs Qt's event loop until done() holds or five seconds pass.
bool PumpUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class TWorker : public TThread {
public:
    explicit TWorker(bool suspended, std::function<void(TWorker &)> body = {})
        : TThread(suspended), FBody(std::move(body))
    {
    }
    ~TWorker() override
    {
        if (Destroyed)
            *Destroyed = true;
    }
    std::atomic<bool> Ran{false};
    std::atomic<bool> *Destroyed = nullptr;
    using TThread::SetReturnValue;

protected:
    void Execute() override
    {
        Ran = true;
        if (FBody)
            FBody(*this);
    }

private:
    std::function<void(TWorker &)> FBody;
};

} // namespace

TEST(Thread, SynchronizeRunsOnTheGuiThreadWhileItWaitsForTheWorker)
{
    QThread *guiThread = QThread::currentThread();
    QThread *ranOn = nullptr;
    int calls = 0;
    TWorker worker(true, [&](TWorker &self) {
        for (int i = 0; i < 5; ++i)
            self.Synchronize([&] {
                ranOn = QThread::currentThread();
                ++calls;
            });
        self.SetReturnValue(42);
    });
    worker.Start();
    // The GUI thread blocks here; the worker's hand-overs must still get through.
    EXPECT_EQ(worker.WaitFor(), 42);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(ranOn, guiThread);
}

TEST(Thread, SynchronizeHandsBackTheMethodsException)
{
    QString caught;
    TWorker worker(true, [&](TWorker &self) {
        try {
            self.Synchronize([] { throw Exception("GUI side failed"); });
        } catch (const Exception &e) {
            caught = e.Message();
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, "GUI side failed");
}

TEST(Thread, OnTerminateRunsOnTheGuiThreadAfterExecute)
{
    QThread *ranOn = nullptr;
    bool finishedBefore = false;
    TWorker worker(true, [](TWorker &) { throw Exception("worker failed"); });
    worker.OnTerminate = [&](TObject *sender) {
        ranOn = QThread::currentThread();
        finishedBefore = static_cast<TWorker *>(sender)->Finished();
    };
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(finishedBefore);
    EXPECT_EQ(worker.FatalException(), "worker failed");
}

TEST(Thread, SuspendedThreadWaitsForStartAndOtherThreadsStartFromTheEventLoop)
{
    TWorker suspended(true);
    EXPECT_TRUE(suspended.Suspended());
    EXPECT_THROW(suspended.WaitFor(10), Exception);
    EXPECT_FALSE(suspended.Ran);
    suspended.Start();
    EXPECT_TRUE(suspended.WaitFor(5000));
    EXPECT_TRUE(suspended.Ran);

    TWorker immediate(false);
    EXPECT_TRUE(PumpUntil([&] { return immediate.Ran.load(); }));
    EXPECT_TRUE(immediate.WaitFor(5000));
}

TEST(Thread, WaitForWithATimeoutGivesUpOnARunningThread)
{
    TWorker worker(true, [](TWorker &self) {
        while (!self.Terminated())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    worker.Start();
    EXPECT_FALSE(worker.WaitFor(30));
    worker.Terminate();
    EXPECT_TRUE(worker.WaitFor(5000));
}

TEST(Thread, DestroyingARunningThreadTerminatesAndWaitsForIt)
{
    std::atomic<bool> sawTerminated{false};
    {
        TWorker worker(true, [&](TWorker &self) {
            while (!self.Terminated())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawTerminated = true;
        });
        worker.Start();
        PumpUntil([&] { return worker.Ran.load(); });
    }
    EXPECT_TRUE(sawTerminated);
}

TEST(Thread, FreeOnTerminateFreesTheThreadAfterOnTerminate)
{
    std::atomic<bool> destroyed{false};
    bool terminated = false;
    auto *worker = new TWorker(true);
    worker->Destroyed = &destroyed;
    worker->SetFreeOnTerminate(true);
    worker->OnTerminate = [&](TObject *) { terminated = true; };
    worker->Start();
    EXPECT_TRUE(PumpUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(terminated);
}

TEST(Thread, PrioritiesMapOntoLinuxScheduling)
{
    int policy = -1, nice = -100;
    TWorker idle(true, [&](TWorker &) { policy = sched_getscheduler(0); });
    idle.SetPriority(tpIdle);
    idle.Start();
    idle.WaitFor();
    EXPECT_EQ(policy, SCHED_IDLE);

    TWorker lowest(true, [&](TWorker &) {
        policy = sched_getscheduler(0);
        nice = getpriority(PRIO_PROCESS, 0);
    });
    lowest.SetPriority(tpLowest);
    lowest.Start();
    lowest.WaitFor();
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_GE(nice, 10); // at least that low; a process already nicer stays so
}

TEST(ThreadList, LockedListIsSharedSafelyBetweenThreads)
{
    TThreadList<int> list;
    list.SetDuplicates(dupAccept);
    auto fill = [&](TWorker &) {
        for (int i = 0; i < 1000; ++i) {
            std::vector<int> &items = list.LockList();
            items.push_back(i);
            list.UnlockList();
        }
    };
    TWorker a(true, fill), b(true, fill);
    a.Start();
    b.Start();
    a.WaitFor();
    b.WaitFor();
    EXPECT_EQ(list.Count(), 2000);

    TThreadList<int> unique;
    unique.Add(1);
    unique.Add(1);
    EXPECT_EQ(unique.Count(), 1);
    unique.SetDuplicates(dupError);
    EXPECT_THROW(unique.Add(1), Exception);
}

namespace {

class TListener : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::pair<unsigned, LPARAM>> Received;
    QThread *ReceivedOn = nullptr;
    void WndProc(TMessage &m) override
    {
        Received.emplace_back(m.Msg, m.LParam);
        ReceivedOn = QThread::currentThread();
        m.Result = 7;
    }
};

} // namespace

TEST(Messages, PostedFromAWorkerAndHandledOnTheGuiThread)
{
    auto *listener = new TListener(nullptr);
    std::atomic<bool> posted{false};
    TWorker worker(true, [&](TWorker &) {
        posted = PostMessage(listener, WM_APP + 4, 0, 1) && PostMessage(listener, WM_APP + 4, 0, 2);
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(listener->Received.empty()); // not before the GUI thread takes its messages
    QCoreApplication::processEvents();
    const std::vector<std::pair<unsigned, LPARAM>> expected = {{WM_APP + 4, 1}, {WM_APP + 4, 2}};
    EXPECT_EQ(listener->Received, expected);
    EXPECT_EQ(listener->ReceivedOn, QThread::currentThread());
    EXPECT_EQ(SendMessage(listener, WM_USER, 0, 3), 7);

    PostMessage(listener, WM_APP, 0, 9);
    listener->Free(); // the queued message goes with it
    QCoreApplication::processEvents();
    EXPECT_FALSE(PostMessage(listener, WM_APP, 0, 0));
}

namespace {

TEST(GuiThread, TheAssertionPassesOnTheGuiThreadAndNamesItsUnitElsewhere)
{
    EXPECT_TRUE(IsGuiThread());
    EXPECT_NO_THROW(AssertGuiThread("ThreadTest"));
    QString message;
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        try {
            AssertGuiThread("ThreadTest");
        } catch (const Exception &e) {
            message = e.Message();
        }
    });
    worker.join();
    EXPECT_EQ(message, QStringLiteral("Assertion failed (ThreadTest): called off the GUI thread"));
}

} // namespace
