// The crash reporter, on a program that fails on purpose: each fatal signal leaves a
// report naming the program, its version, the signal and the function that failed, with
// the other threads' backtraces; the program still ends by its signal; a stalled GUI
// thread gets a note from the watchdog.
#include "vcl/CrashReportWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct TProbeRun {
    QProcess::ExitStatus Status;
    int Code;
    QString Report;
};

TProbeRun RunProbe(const QTemporaryDir &dir, const QString &mode, const QString &trace = QString())
{
    const QString report = dir.filePath("crash.txt");
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("PVR_TRACE");
    if (!trace.isEmpty())
        environment.insert("PVR_TRACE", trace);
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedOutputChannel); // its trace lines are not wanted here
    probe.start(QStringLiteral(PVR_CRASH_PROBE), {report, mode});
    EXPECT_TRUE(probe.waitForFinished(60000)) << mode.toStdString();
    QFile file(report);
    file.open(QIODevice::ReadOnly);
    return {probe.exitStatus(), probe.exitCode(), QString::fromUtf8(file.readAll())};
}

} // namespace

TEST(CrashReporter, AFatalSignalLeavesAReportNamingTheFailingFunction)
{
    const struct {
        const char *Mode;
        const char *Signal;
        const char *Function;
    } cases[] = {
        {"segv", "Signal: 11 (SIGSEGV) at address 0x0", "WriteThroughNullPointer"},
        {"abort", "Signal: 6 (SIGABRT)", "main"},
        {"overflow", "Signal: 11 (SIGSEGV)", "RecurseWithoutEnd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        QTemporaryDir dir;
        const TProbeRun run = RunProbe(dir, c.Mode);
        EXPECT_EQ(run.Status, QProcess::CrashExit); // the program still ends by its signal
        const QString &report = run.Report;
        EXPECT_TRUE(report.startsWith("==== Crash report ====\n")) << report.left(200).toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression("\nTime: 20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n")));
        EXPECT_TRUE(report.contains("\nProgram: crash_probe\n"));
        EXPECT_TRUE(report.contains("\nVersion: 7.1.3\n"));
        EXPECT_TRUE(report.contains(c.Signal)) << report.toStdString();
        EXPECT_TRUE(report.trimmed().endsWith("==== End of report ===="));

        // The crashing thread comes first, from the failing function on; the handler's
        // own frames are not shown.
        const qsizetype crashed = report.indexOf(" (crashed):\n");
        const qsizetype worker = report.indexOf("\"probe-worker\":\n");
        ASSERT_GT(crashed, 0);
        ASSERT_GT(worker, crashed) << report.toStdString();
        const QString crashedTrace = report.mid(crashed, worker - crashed);
        EXPECT_TRUE(crashedTrace.contains(c.Function)) << crashedTrace.toStdString();
        EXPECT_FALSE(crashedTrace.contains("CrashHandler")) << crashedTrace.toStdString();
        EXPECT_TRUE(crashedTrace.contains("CrashProbe.cpp:")) << crashedTrace.toStdString();
        // The other thread's backtrace, at its own function.
        EXPECT_TRUE(report.mid(worker).contains("WorkerWaitsForEver at ")) << report.mid(worker).toStdString();
    }
}

TEST(CrashReporter, ReportsAreAppendedSoEarlierOnesStay)
{
    QTemporaryDir dir;
    RunProbe(dir, "segv");
    const TProbeRun second = RunProbe(dir, "abort");
    EXPECT_EQ(second.Report.count("==== Crash report ===="), 2);
    EXPECT_LT(second.Report.indexOf("SIGSEGV"), second.Report.indexOf("SIGABRT"));
}

TEST(CrashReporter, TheReportEndsWithTheLastTraceLines)
{
    QTemporaryDir dir;
    const QString report = RunProbe(dir, "segv", "app").Report;
    const qsizetype tail = report.indexOf("\nLast trace lines:\n");
    ASSERT_GT(tail, report.indexOf("WorkerWaitsForEver")) << report.toStdString(); // after the backtraces
    const QString lines = report.mid(tail);
    EXPECT_EQ(lines.count(QRegularExpression("\n\\d\\d:\\d\\d:\\d\\d\\.\\d{6} \\[\\d+ [^]]*\\] app: probe line \\d+\\.")), 320);
    EXPECT_FALSE(lines.contains("probe line 79.")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("probe line 80.\n"));
    EXPECT_TRUE(lines.contains("probe line 399.\n==== End of report ====")) << lines.toStdString();

    QTemporaryDir quiet;
    EXPECT_TRUE(RunProbe(quiet, "segv").Report.contains("Last trace lines:\n  (none; "));
}

TEST(CrashReporter, TheWatchdogNotesAStalledGuiThreadOnce)
{
    QTemporaryDir dir;
    const TProbeRun run = RunProbe(dir, "hang");
    EXPECT_EQ(run.Status, QProcess::NormalExit);
    EXPECT_EQ(run.Code, 0) << run.Report.toStdString(); // one stall noted, and the program went on
    EXPECT_EQ(run.Report.count("==== Not answering ===="), 1) << run.Report.toStdString();
    EXPECT_TRUE(run.Report.contains(QRegularExpression("The GUI thread has not answered for \\d+ ms")));
    EXPECT_TRUE(run.Report.contains("BlockTheGuiThread")) << run.Report.toStdString();
    EXPECT_TRUE(run.Report.contains("\nProgram: crash_probe\n"));
}

TEST(CrashReportWriter, FormatsTimesAndNumbersWithoutTheLibrary)
{
    char path[] = "/tmp/pvr-report-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    {
        vcl::TReportWriter out(fd);
        for (std::time_t t : {std::time_t(0), std::time_t(951782400), std::time_t(1798761599), std::time_t(4107542400)}) {
            out.UtcTime(t);
            out.Text("|");
        }
        out.Number(0);
        out.Text("|");
        out.Hex(0xdeadbeef);
        std::string longText(2000, 'x'); // more than the buffer holds
        out.Text(longText.c_str());
    }
    close(fd);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    unlink(path);
    EXPECT_EQ(text.left(text.indexOf('x')), "1970-01-01 00:00:00 UTC|2000-02-29 00:00:00 UTC|2026-12-31 23:59:59 UTC|"
                                            "2100-03-01 00:00:00 UTC|0|deadbeef");
    EXPECT_EQ(text.count('x'), 2000);
}
