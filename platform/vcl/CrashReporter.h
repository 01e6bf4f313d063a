// The crash reporter: once installed, a fatal signal (a bad memory access, an illegal
// instruction, an arithmetic fault, an abort) writes a report to a local file before the
// program ends as it would have: the time, the program, its version, the signal, and a
// symbolised backtrace of the crashing thread and then of every other thread of the
// process, then the last trace lines when tracing is on. Reports are appended, so earlier
// ones stay; nothing is ever sent anywhere.
//
// The report is written from the signal handler with async-signal-safe calls only (the
// backtrace library allocates with mmap, names are demangled on the stack), on a stack of
// its own for the installing thread so that a stack overflow there is reported too. Every
// wait inside the handler is bounded, and an alarm ends a report that cannot finish.
#pragma once

#include <QString>
#include <string>

namespace vcl {

class TCrashReporter {
public:
    // Installs the handlers; a second call changes the file and the names.
    static void Install(const QString &reportFile, const QString &program, const QString &version);
    // Puts the handlers that were there before back.
    static void Uninstall();
    static bool Installed();
    static QString ReportFile();

    // Appends a note that the thread tid has not answered for the given time, with that
    // thread's backtrace (for the GUI watchdog). Safe from any thread; false when the
    // reporter is not installed or the file cannot be written.
    static bool WriteHangNote(long tid, long long silentMs);
};

} // namespace vcl
