// A program that fails on purpose, for the crash reporter's tests. It installs the
// reporter with the file given, starts a named worker thread, and then, by its mode:
// "segv" writes through a null pointer, "abort" aborts, "overflow" recurses without end,
// "hang" blocks its GUI thread under a watchdog and then exits normally. Before that it
// writes 400 trace lines of the category app.
#include "base/Trace.h"
#include "vcl/CrashReporter.h"
#include "vcl/GuiWatchdog.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace {

std::atomic<bool> gWorkerStarted{false};
std::atomic<bool> gStop{false};

[[gnu::noinline]] void WorkerWaitsForEver()
{
    gWorkerStarted = true;
    while (!gStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

[[gnu::noinline]] void WriteThroughNullPointer(volatile int *where)
{
    *where = 42;
}

[[gnu::noinline]] int RecurseWithoutEnd(int depth)
{
    volatile char padding[256];
    padding[0] = static_cast<char>(depth);
    if (gStop) // never true here; keeps the compiler from seeing the recursion as endless
        return 0;
    return RecurseWithoutEnd(depth + 1) + padding[0];
}

[[gnu::noinline]] void BlockTheGuiThread()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    vcl::TCrashReporter::Install(QString::fromLocal8Bit(argv[1]), "crash_probe", "7.1.3");
    std::thread worker(WorkerWaitsForEver);
    pthread_setname_np(worker.native_handle(), "probe-worker");
    while (!gWorkerStarted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // More lines than the report keeps, when PVR_TRACE=app.
    for (int i = 0; i < 400; ++i)
        PVR_TRACE(App, "probe line %d.", i);

    int result = 0;
    if (mode == "segv") {
        WriteThroughNullPointer(nullptr);
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "overflow") {
        result = RecurseWithoutEnd(0);
    } else if (mode == "hang") {
        vcl::TGuiWatchdog watchdog(std::chrono::milliseconds(300));
        QTimer::singleShot(50, [] { BlockTheGuiThread(); });
        QTimer::singleShot(1900, [&] { app.quit(); });
        app.exec();
        result = watchdog.NotedStalls() == 1 ? 0 : 3;
    } else {
        result = 2;
    }
    gStop = true;
    worker.join();
    return result;
}
