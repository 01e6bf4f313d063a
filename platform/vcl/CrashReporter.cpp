#include "CrashReporter.h"

#include "CrashReportWriter.h"
#include "base/Trace.h"

#include <atomic>
#include <cerrno>
#include <backtrace.h>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

// libiberty's own declaration of basename clashes with the C library's.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

namespace vcl {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kTextSize = 1024;
constexpr size_t kAltStackSize = 512 * 1024;
constexpr unsigned kReportBoundSeconds = 20; // the whole report, whatever happens
constexpr int kThreadWaitMs = 250;           // each other thread's own backtrace
constexpr int kAllThreadsWaitMs = 5000;      // all of them together
constexpr int kMostFrames = 64;              // a runaway recursion shows its top only

// Everything the handlers read is prepared at installation, as plain bytes.
struct TSettings {
    char File[kTextSize] = {};
    char Program[kTextSize] = {};
    char Version[kTextSize] = {};
};
TSettings gSettings;
std::atomic<bool> gInstalled{false};
std::atomic<bool> gCrashing{false};
backtrace_state *gBacktrace = nullptr;
int gDumpSignal = 0;
struct sigaction gPrevious[std::size(kFatalSignals)];
struct sigaction gPreviousDump;
void *gAltStack = nullptr;

// The hand-over to a thread asked for its backtrace.
std::atomic<int> gDumpFd{-1};
std::atomic<bool> gDumpDone{false};
std::atomic<bool> gDumping{false}; // one dump at a time (the watchdog and a crash may meet)

long ThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

void CopyText(char (&to)[kTextSize], const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const size_t n = std::min(static_cast<size_t>(bytes.size()), kTextSize - 1);
    std::memcpy(to, bytes.constData(), n);
    to[n] = '\0';
}

const char *SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

struct TFrameWalk {
    TReportWriter *Out;
    uintptr_t StartPc; // frames above the interrupted code (the handler's own) are left out
    bool Started;
    int Number;
};

void WriteDemangled(const char *name, TReportWriter &out)
{
    const bool written = name[0] == '_' && name[1] == 'Z' &&
                         cplus_demangle_v3_callback(
                             name, DMGL_PARAMS | DMGL_ANSI,
                             [](const char *piece, size_t length, void *opaque) {
                                 static_cast<TReportWriter *>(opaque)->Text(piece, length);
                             },
                             &out) != 0;
    if (!written)
        out.Text(name);
}

void WriteFrame(TFrameWalk &walk, uintptr_t pc, const char *file, int line, const char *function)
{
    TReportWriter &out = *walk.Out;
    out.Text("  #");
    out.Number(static_cast<unsigned long long>(walk.Number++));
    out.Text(" 0x");
    out.Hex(pc);
    out.Text(" ");
    if (function)
        WriteDemangled(function, out);
    else
        out.Text("??");
    if (file) {
        out.Text(" at ");
        out.Text(file);
        out.Text(":");
        out.Number(static_cast<unsigned long long>(line));
    }
    out.Text("\n");
}

void WriteBacktrace(TReportWriter &out, uintptr_t interruptedPc)
{
    if (!gBacktrace) {
        out.Text("  (no backtrace available)\n");
        return;
    }
    TFrameWalk walk{&out, interruptedPc, interruptedPc == 0, 0};
    backtrace_full(
        gBacktrace, 0,
        [](void *data, uintptr_t pc, const char *file, int line, const char *function) -> int {
            auto &walk = *static_cast<TFrameWalk *>(data);
            // The interrupted frame's pc is exact; a caller's points after its call.
            if (!walk.Started && (pc == walk.StartPc || pc + 1 == walk.StartPc))
                walk.Started = true;
            if (!walk.Started || pc == ~uintptr_t(0)) // the end marker of some unwinds
                return 0;
            if (walk.Number == kMostFrames) {
                walk.Out->Text("  (further frames left out)\n");
                return 1;
            }
            if (function) {
                WriteFrame(walk, pc, file, line, function);
                return 0;
            }
            // No debugging information: the symbol table may still name the function.
            backtrace_syminfo(
                gBacktrace, pc,
                [](void *data, uintptr_t pc, const char *symbol, uintptr_t, uintptr_t) {
                    WriteFrame(*static_cast<TFrameWalk *>(data), pc, nullptr, 0, symbol);
                },
                [](void *data, const char *, int) {
                    auto &walk = *static_cast<TFrameWalk *>(data);
                    WriteFrame(walk, 0, nullptr, 0, nullptr);
                },
                data);
            return 0;
        },
        [](void *data, const char *message, int) {
            auto &walk = *static_cast<TFrameWalk *>(data);
            walk.Out->Text("  (backtrace: ");
            walk.Out->Text(message);
            walk.Out->Text(")\n");
        },
        &walk);
    if (!walk.Started) // the interrupted frame was not found: show every frame after all
        WriteBacktrace(out, 0);
}

uintptr_t InterruptedPc(void *context)
{
#if defined(__x86_64__)
    return static_cast<uintptr_t>(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(static_cast<ucontext_t *>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

// The thread's name, from /proc/self/task/<tid>/comm; empty when it cannot be read.
void ReadThreadName(long tid, char (&name)[32])
{
    char path[64] = "/proc/self/task/";
    size_t at = std::strlen(path);
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + tid % 10);
        tid /= 10;
    } while (tid > 0);
    while (n > 0)
        path[at++] = digits[--n];
    std::memcpy(path + at, "/comm", 6);
    name[0] = '\0';
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t length = read(fd, name, sizeof name - 1);
    close(fd);
    name[length > 0 ? length : 0] = '\0';
    if (char *newline = std::strchr(name, '\n'))
        *newline = '\0';
}

void WriteThreadTitle(TReportWriter &out, long tid, const char *what)
{
    char name[32];
    ReadThreadName(tid, name);
    out.Text("Thread ");
    out.Number(static_cast<unsigned long long>(tid));
    if (name[0]) {
        out.Text(" \"");
        out.Text(name);
        out.Text("\"");
    }
    out.Text(what);
    out.Text(":\n");
}

// Another thread, asked by the dump signal, writes its own backtrace.
void DumpHandler(int, siginfo_t *, void *context)
{
    // The thread goes on afterwards (a watchdog note), so what it saw in errno must stay.
    const int savedErrno = errno;
    const int fd = gDumpFd.load();
    if (fd >= 0) {
        TReportWriter out(fd);
        WriteThreadTitle(out, ThreadId(), "");
        WriteBacktrace(out, InterruptedPc(context));
        out.Flush();
    }
    gDumpDone.store(true);
    errno = savedErrno;
}

// Asks thread tid for its backtrace and waits for it; waitedMs counts the wait.
bool DumpThread(int fd, long tid, int &waitedMs)
{
    gDumpDone.store(false);
    gDumpFd.store(fd);
    if (syscall(SYS_tgkill, static_cast<long>(getpid()), tid, gDumpSignal) != 0)
        return false;
    for (int waited = 0; waited < kThreadWaitMs && !gDumpDone.load(); ++waited, ++waitedMs) {
        const timespec ms{0, 1000 * 1000};
        nanosleep(&ms, nullptr);
    }
    gDumpFd.store(-1);
    return gDumpDone.load();
}

void DumpOtherThreads(TReportWriter &out)
{
    const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    const long self = ThreadId();
    int waitedMs = 0;
    alignas(8) char entries[4096];
    long n;
    while ((n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
        for (long at = 0; at < n;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            long tid = 0;
            for (const char *c = entry->d_name; *c >= '0' && *c <= '9'; ++c)
                tid = tid * 10 + (*c - '0');
            if (tid <= 0 || tid == self)
                continue;
            out.Flush();
            if (waitedMs >= kAllThreadsWaitMs)
                WriteThreadTitle(out, tid, " (not asked: time is up)");
            else if (!DumpThread(out.Fd(), tid, waitedMs))
                WriteThreadTitle(out, tid, " (did not answer)");
        }
    }
    close(dir);
}

void WriteHeading(TReportWriter &out, const char *title)
{
    out.Text("==== ");
    out.Text(title);
    out.Text(" ====\nTime: ");
    out.UtcTime(time(nullptr));
    out.Text("\nProgram: ");
    out.Text(gSettings.Program);
    out.Text("\nVersion: ");
    out.Text(gSettings.Version);
    out.Text("\nProcess: ");
    out.Number(static_cast<unsigned long long>(getpid()));
    out.Text("\n");
}

int OpenReport()
{
    return open(gSettings.File, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

bool BeginDumping()
{
    bool expected = false;
    for (int waited = 0; waited < kThreadWaitMs * 2; ++waited) {
        if (gDumping.compare_exchange_strong(expected, true))
            return true;
        expected = false;
        const timespec ms{0, 1000 * 1000};
        nanosleep(&ms, nullptr);
    }
    return false;
}

// The trace lines kept before the crash, when tracing was on.
void WriteTraceTail(TReportWriter &out)
{
    out.Text("Last trace lines:\n");
    out.Flush();
    if (TraceWriteRecent(out.Fd()) == 0)
        out.Text("  (none; PVR_TRACE or --trace switches tracing on)\n");
}

void CrashHandler(int sig, siginfo_t *info, void *context)
{
    if (gCrashing.exchange(true)) {
        // Another thread is writing the report; it ends the process when done.
        for (;;)
            pause();
    }
    alarm(kReportBoundSeconds);
    const int fd = OpenReport();
    if (fd >= 0) {
        TReportWriter out(fd);
        WriteHeading(out, "Crash report");
        out.Text("Signal: ");
        out.Number(static_cast<unsigned long long>(sig));
        out.Text(" (");
        out.Text(SignalName(sig));
        out.Text(")");
        if (sig != SIGABRT) {
            out.Text(" at address 0x");
            out.Hex(reinterpret_cast<uintptr_t>(info->si_addr));
        }
        out.Text("\n");
        WriteThreadTitle(out, ThreadId(), " (crashed)");
        WriteBacktrace(out, InterruptedPc(context));
        if (BeginDumping()) {
            DumpOtherThreads(out);
            gDumping.store(false);
        }
        WriteTraceTail(out);
        out.Text("==== End of report ====\n");
        out.Flush();
        fsync(fd);
        close(fd);
    }
    // End as the signal would have ended the program.
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void TCrashReporter::Install(const QString &reportFile, const QString &program, const QString &version)
{
    CopyText(gSettings.File, reportFile);
    CopyText(gSettings.Program, program);
    CopyText(gSettings.Version, version);
    if (gInstalled.load())
        return;
    if (!gBacktrace)
        gBacktrace = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    if (!gAltStack) {
        gAltStack = new char[kAltStackSize];
        stack_t stack{};
        stack.ss_sp = gAltStack;
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    action.sa_sigaction = CrashHandler;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &action, &gPrevious[i]);
    gDumpSignal = SIGRTMIN + 3;
    struct sigaction dump{};
    sigemptyset(&dump.sa_mask);
    dump.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    dump.sa_sigaction = DumpHandler;
    sigaction(gDumpSignal, &dump, &gPreviousDump);
    gInstalled.store(true);
}

void TCrashReporter::Uninstall()
{
    if (!gInstalled.exchange(false))
        return;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
    sigaction(gDumpSignal, &gPreviousDump, nullptr);
}

bool TCrashReporter::Installed()
{
    return gInstalled.load();
}

QString TCrashReporter::ReportFile()
{
    return gInstalled.load() ? QString::fromUtf8(gSettings.File) : QString();
}

bool TCrashReporter::WriteHangNote(long tid, long long silentMs)
{
    if (!gInstalled.load() || !BeginDumping())
        return false;
    const int fd = OpenReport();
    if (fd >= 0) {
        TReportWriter out(fd);
        WriteHeading(out, "Not answering");
        out.Text("The GUI thread has not answered for ");
        out.Number(static_cast<unsigned long long>(silentMs));
        out.Text(" ms\n");
        out.Flush();
        int waitedMs = 0;
        if (!DumpThread(fd, tid, waitedMs))
            WriteThreadTitle(out, tid, " (did not answer)");
        out.Text("==== End of note ====\n");
        out.Flush();
        close(fd);
    }
    gDumping.store(false);
    return fd >= 0;
}

} // namespace vcl
