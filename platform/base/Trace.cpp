#include "base/Trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace trace_detail {
std::atomic<unsigned> gMask{kUnread};
}

namespace {

constexpr unsigned kCategoryCount = static_cast<unsigned>(TTraceCategory::Count);
constexpr unsigned kAll = (1u << kCategoryCount) - 1;
static_assert(kCategoryCount < 32, "one bit per category, and kUnread is no mask");

constexpr std::array<std::string_view, kCategoryCount> kNames = {
    "graph", "source", "splitter", "decoder", "renderer", "audio", "dvd",
    "navigator", "puller", "player", "files", "drives", "app"};

// The kept lines: a ring of fixed slots. A writer claims the next line number, marks the
// slot busy (odd), fills it and stamps it with the line's own even number; a reader takes
// a slot only when the stamp before and after its copy is that line's.
constexpr unsigned long kRecentLines = 320;
constexpr size_t kRecentBytes = 240;

struct TRecentLine {
    std::atomic<unsigned long> Stamp{0};
    size_t Length = 0;
    char Text[kRecentBytes];
};

std::array<TRecentLine, kRecentLines> gRecent;
std::atomic<unsigned long> gNextLine{0};

unsigned long StampOf(unsigned long line)
{
    return 2 * (line + 1);
}

void Keep(const char *text, size_t length)
{
    const unsigned long line = gNextLine.fetch_add(1, std::memory_order_relaxed);
    TRecentLine &slot = gRecent[line % kRecentLines];
    slot.Stamp.store(StampOf(line) - 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    if (length > kRecentBytes) {
        // Cut, keeping the newline.
        std::memcpy(slot.Text, text, kRecentBytes - 4);
        std::memcpy(slot.Text + kRecentBytes - 4, "...\n", 4);
        length = kRecentBytes;
    } else {
        std::memcpy(slot.Text, text, length);
    }
    slot.Length = length;
    slot.Stamp.store(StampOf(line), std::memory_order_release);
}

void WriteAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

// Parses a comma-separated list; unknown names leave their first one in `unknown`.
unsigned MaskOf(std::string_view names, std::string *unknown)
{
    unsigned mask = 0;
    bool reported = false;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (name.empty())
            continue;
        if (name == "all") {
            mask |= kAll;
            continue;
        }
        unsigned i = 0;
        while (i < kCategoryCount && kNames[i] != name)
            ++i;
        if (i < kCategoryCount)
            mask |= 1u << i;
        else if (!reported && unknown) {
            *unknown = std::string(name);
            reported = true;
        }
    }
    return mask;
}

std::string UnknownMessage(const std::string &name)
{
    return "unknown trace category \"" + name + "\" (the categories are all, " + TraceCategoryNames() + ")";
}

long ThreadId()
{
    thread_local const long tid = static_cast<long>(syscall(SYS_gettid));
    return tid;
}

} // namespace

unsigned trace_detail::ReadEnvironment()
{
    const char *names = std::getenv("PVR_TRACE");
    std::string unknown;
    const unsigned mask = names ? MaskOf(names, &unknown) : 0;
    unsigned expected = kUnread;
    // A program's --trace option, or another thread, may have settled it first.
    if (!gMask.compare_exchange_strong(expected, mask))
        return expected;
    if (!unknown.empty()) {
        const std::string message = "PVR_TRACE: " + UnknownMessage(unknown) + "\n";
        WriteAll(STDERR_FILENO, message.data(), message.size());
    }
    return mask;
}

bool TraceConfigure(std::string_view names, std::string *error)
{
    std::string unknown;
    trace_detail::gMask.store(MaskOf(names, &unknown), std::memory_order_relaxed);
    if (unknown.empty())
        return true;
    if (error)
        *error = UnknownMessage(unknown);
    return false;
}

std::string TraceCategoryNames()
{
    std::string text;
    for (const std::string_view name : kNames) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

bool TraceTakeOption(int &argc, char **argv, const char *program)
{
    constexpr std::string_view kOption = "--trace";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        const char *value = nullptr;
        int taken = 1;
        if (arg == kOption) {
            if (i + 1 < argc)
                value = argv[i + 1];
            taken = 2;
        } else if (arg.substr(0, kOption.size() + 1) == "--trace=") {
            value = argv[i] + kOption.size() + 1;
        } else {
            continue;
        }
        if (!value || *value == '\0') {
            std::fprintf(stderr, "%s: --trace needs a list of categories (all, %s)\n", program,
                         TraceCategoryNames().c_str());
            return false;
        }
        std::string error;
        if (!TraceConfigure(value, &error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return false;
        }
        setenv("PVR_TRACE", value, 1); // for modules loaded later and child processes
        for (int j = i; j + taken <= argc; ++j)
            argv[j] = argv[j + taken];
        argc -= taken;
        --i;
    }
    return true;
}

std::string TraceExceptionText()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "no exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "an exception of no standard type";
    }
}

void TraceLine(TTraceCategory category, const char *format, ...)
{
    const int savedErrno = errno; // a line must not change what the caller sees next
    char line[1024];
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long daySeconds = static_cast<long>(now.tv_sec % 86400);
    char thread[17] = {};
    prctl(PR_GET_NAME, thread, 0, 0, 0);
    int used = std::snprintf(line, sizeof line, "%02ld:%02ld:%02ld.%06ld [%ld %s] %s: ", daySeconds / 3600,
                             daySeconds / 60 % 60, daySeconds % 60, now.tv_nsec / 1000, ThreadId(), thread,
                             kNames[static_cast<unsigned>(category)].data());
    used = std::max(used, 0);
    va_list args;
    va_start(args, format);
    const int message = std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
    va_end(args);
    used += std::max(message, 0);
    size_t length = std::min(static_cast<size_t>(used), sizeof line - 1);
    if (static_cast<size_t>(used) > length)
        std::memcpy(line + length - 3, "...", 3);
    if (length > 0 && line[length - 1] == '\n')
        --length; // one newline, whether the format ends with one or not
    std::replace(line, line + length, '\n', ' '); // and none inside: one line per statement
    line[length++] = '\n';
    WriteAll(STDERR_FILENO, line, length);
    Keep(line, length);
    errno = savedErrno;
}

int TraceWriteRecent(int fd)
{
    const unsigned long next = gNextLine.load(std::memory_order_acquire);
    const unsigned long first = next > kRecentLines ? next - kRecentLines : 0;
    int written = 0;
    for (unsigned long line = first; line < next; ++line) {
        const TRecentLine &slot = gRecent[line % kRecentLines];
        if (slot.Stamp.load(std::memory_order_acquire) != StampOf(line))
            continue;
        char copy[kRecentBytes];
        const size_t length = std::min(slot.Length, kRecentBytes);
        std::memcpy(copy, slot.Text, length);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.Stamp.load(std::memory_order_relaxed) != StampOf(line))
            continue;
        WriteAll(fd, copy, length);
        ++written;
    }
    return written;
}
