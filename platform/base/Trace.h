// The trace channel: how a program says what it is doing, for whoever debugs it.
//
//     PVR_TRACE(Graph, "tried %s (merit 0x%x): %s", qUtf8Printable(name), merit, result);
//
// Lines belong to named categories, all off by default. The environment switches them on
// (PVR_TRACE=dvd,graph or PVR_TRACE=all), and so does each program's `--trace dvd,graph`
// option, which replaces what the environment said. A line carries the wall-clock time
// (UTC), the thread's id and name and the category, and goes to stderr in one write; the
// last few hundred lines are also kept in memory for the crash report.
//
// A category that is off costs one load and one well-predicted branch: PVR_TRACE does not
// evaluate its arguments then, so they may be as costly as needed. The format is printf's
// (checked by the compiler); pass QStrings through qUtf8Printable.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

enum class TTraceCategory : unsigned {
    Graph,     // graph building: filters tried, merits, connections
    Source,    // file source filters and their pull pins
    Splitter,  // splitters: streams found, packets, seeks
    Decoder,   // video and audio decoders
    Renderer,  // video renderers and mixers
    Audio,     // the audio renderer, its sink and the audio post filter
    Dvd,       // the DVD filters and the libraries they read discs with
    Navigator, // the DVD navigator's own events
    Puller,    // the pull pins that read files for splitters
    Player,    // the players of lib/player
    Files,     // files kept and read (settings, bookmarks, pictures)
    Drives,    // drives, disc images and volumes
    App,       // the programs themselves
    Count
};

#define PVR_TRACE(category, ...)                                                                   \
    do {                                                                                           \
        if (__builtin_expect(TraceOn(TTraceCategory::category), 0))                               \
            TraceLine(TTraceCategory::category, __VA_ARGS__);                                      \
    } while (0)

namespace trace_detail {
// One bit per category switched on. kUnread until the environment has been read, which
// the first question about any category does.
inline constexpr unsigned kUnread = ~0u;
extern std::atomic<unsigned> gMask;
unsigned ReadEnvironment();
} // namespace trace_detail

inline bool TraceOn(TTraceCategory category)
{
    const unsigned bit = 1u << static_cast<unsigned>(category);
    const unsigned mask = trace_detail::gMask.load(std::memory_order_relaxed);
    return (mask & bit) != 0 && (mask != trace_detail::kUnread || (trace_detail::ReadEnvironment() & bit) != 0);
}

// Writes one line of the category (without asking whether it is on; PVR_TRACE asks).
// A line longer than about a thousand bytes is cut.
void TraceLine(TTraceCategory category, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Switches on exactly the categories named ("graph,dvd", "all", or "" for none). False,
// with the first unknown name in `error`, when a name is unknown; the known ones are
// switched on all the same.
bool TraceConfigure(std::string_view names, std::string *error = nullptr);

// "graph, source, ...": the category names, for help texts and error messages.
std::string TraceCategoryNames();

// Takes `--trace CATS` or `--trace=CATS` out of a program's arguments and applies it,
// also to the environment, so that modules loaded later and child processes trace the
// same. Called first thing in main(), before threads start. On a missing or unknown
// category it writes "<program>: ..." to stderr and returns false; the program then ends
// with status 2.
bool TraceTakeOption(int &argc, char **argv, const char *program);

// What the exception being handled says (its what(), or that it is of no standard type),
// for the trace line of a catch (...) block.
std::string TraceExceptionText();

// Writes the kept lines, oldest first, to the file descriptor. Safe inside a signal
// handler: it neither allocates nor locks, and skips a line that is being written.
// Returns the number of lines written.
int TraceWriteRecent(int fd);
