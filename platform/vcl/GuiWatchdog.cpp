#include "GuiWatchdog.h"

#include "CrashReporter.h"

#include <QObject>
#include <sys/syscall.h>
#include <unistd.h>

namespace vcl {

namespace {

long CurrentThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

} // namespace

TGuiWatchdog::TGuiWatchdog(std::chrono::milliseconds timeout)
    : FTimeout(timeout), FGuiThread(CurrentThreadId()), FContext(std::make_unique<QObject>())
{
    FThread = std::thread([this] { Watch(); });
}

TGuiWatchdog::~TGuiWatchdog()
{
    {
        TLockGuard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TGuiWatchdog::Watch()
{
    using Clock = std::chrono::steady_clock;
    // Pings go out a few times per time-out, so a stall is seen soon after it passes.
    const auto period = std::max(std::chrono::milliseconds(10), FTimeout / 4);
    long long sent = 0;
    Clock::time_point sentAt = Clock::now();
    bool noted = false;
    TLockGuard lock(FMutex);
    while (!FStop) {
        const long long answered = FAnswered.load();
        if (answered == sent) {
            // Answered: the next ping.
            noted = false;
            sentAt = Clock::now();
            const long long ping = ++sent;
            QMetaObject::invokeMethod(FContext.get(), [this, ping] { FAnswered.store(ping); }, Qt::QueuedConnection);
        } else if (!noted && Clock::now() - sentAt >= FTimeout) {
            const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt);
            lock.unlock();
            TCrashReporter::WriteHangNote(FGuiThread, silent.count());
            lock.lock();
            noted = true;
            FNoted.fetch_add(1);
        }
        FWake.wait_for(lock, period, [this]() REQUIRES(FMutex) { return FStop; });
    }
}

} // namespace vcl
