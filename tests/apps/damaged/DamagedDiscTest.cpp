// navidisc as a user runs it, over the damaged corpus: for each damaged copy of the fixture
// DVD the program opens it through its Open dialog, takes Enter and a few keys, opens the
// good disc the same way, and is closed. It must never crash or hang, must say something for every disc it
// refuses, and must play the good disc after every bad one. The navigator's trace (the
// program's stderr) tells what was opened and what came of it.
#include "DamagedCorpus.h"
#include "DvdFixtures.h"
#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace exittest;
using namespace std::chrono_literals;

namespace {

const QByteArray kSettings = "[StartUp]\r\nAutoPlay=1\r\nVideoFilterIndex=1\r\nAudioFilterIndex=1\r\n\r\n";

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Xdotool(const QString &display, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const bool done = xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit;
    if (output)
        *output = xdotool.readAllStandardOutput();
    return done && xdotool.exitCode() == 0;
}

// The titles of the program's visible windows other than its main window ("Form2"): a
// message box ("navidisc") or a dialog while one shows.
QStringList OtherWindows(const QString &display, pid_t pid)
{
    QByteArray ids;
    Xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."}, &ids);
    QStringList titles;
    for (const QByteArray &id : ids.trimmed().split('\n')) {
        QByteArray title;
        if (!id.isEmpty() && Xdotool(display, {"getwindowname", QString::fromLatin1(id)}, &title)) {
            const QString text = QString::fromUtf8(title.trimmed());
            if (!text.isEmpty() && text != QLatin1String("Form2"))
                titles << text;
        }
    }
    return titles;
}

// Waits up to `bound` for a window besides the main one.
bool WaitOtherWindow(const QString &display, pid_t pid, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (OtherWindows(display, pid).isEmpty()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Starts the program with its stderr (where the trace goes) in `log`.
bool StartLogged(TProgram &program, const QString &display, const QStringList &arguments, const QString &log)
{
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    const bool started = program.Start(display, arguments);
    ::dup2(saved, STDERR_FILENO);
    ::close(file);
    ::close(saved);
    return started;
}

// File, Open, the file's name typed into the dialog; false when no dialog came (a hang).
bool OpenByDialog(TProgram &program, const QString &display, unsigned window, const QString &file)
{
    if (!program.PressKeys(window, QStringLiteral("ctrl+o")) || !WaitOtherWindow(display, program.Pid(), 10s))
        return false;
    std::this_thread::sleep_for(300ms);
    return Xdotool(display, {"type", "--delay", "5", file}) && Xdotool(display, {"key", "Return"});
}

class DamagedDiscTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BecomeSubreaper();
        qputenv("PVR_TRACE", "navigator,dvd");
    }
    static void TearDownTestSuite() { qunsetenv("PVR_TRACE"); }
};

TEST_F(DamagedDiscTest, EveryDamagedDiscIsRefusedOrPlaysAndTheGoodDiscPlaysAfterIt)
{
    const QString good = dvdfixtures::Path("DVD");
    ASSERT_FALSE(dvdfixtures::Folder().isEmpty());
    QTemporaryDir corpusFolder;
    const QStringList corpus = damaged::MakeCorpus(good, corpusFolder.path());
    ASSERT_GE(corpus.size(), 10);
    const QString goodIfo = good + "/VIDEO_TS/VIDEO_TS.IFO";
    for (const QString &disc : corpus) {
        const QString name = QDir(disc).dirName();
        SCOPED_TRACE(name.toStdString());
        TXServer server;
        ASSERT_TRUE(server.Running());
        TProgram program(QDir(QStringLiteral(PVR_PROGRAM_DIR)).filePath(QStringLiteral("navidisc")));
        QFile settings(program.FilePath(QStringLiteral("navidisc.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(kSettings);
        settings.close();
        const QString log = program.FilePath(QStringLiteral("trace.log"));
        ASSERT_TRUE(StartLogged(program, server.Display(), {}, log));
        const unsigned window = program.WaitWindow(20s);
        ASSERT_NE(window, 0u);
        const QString discIfo = disc + "/VIDEO_TS/VIDEO_TS.IFO";
        ASSERT_TRUE(OpenByDialog(program, server.Display(), window, discIfo));
        // The disc is refused (a message) or it opens, either way within the bound.
        const QByteArray openLine = "open " + discIfo.toUtf8() + ": 0x";
        const auto openEnd = std::chrono::steady_clock::now() + 15s;
        while (!ReadFile(log).contains(openLine) && std::chrono::steady_clock::now() < openEnd)
            std::this_thread::sleep_for(100ms);
        const QByteArray opening = ReadFile(log);
        ASSERT_TRUE(opening.contains(openLine)) << "the disc's opening did not end\n" << opening.right(2000).constData();
        if (!opening.contains(openLine + "00000000")) {
            EXPECT_TRUE(WaitOtherWindow(server.Display(), program.Pid(), 5s)) << "no message for a refused disc";
        }
        // Enter (on the message, or on the menu's button) and a few keys.
        for (const char *keys : {"Return", "Down", "Return", "Right", "Return"}) {
            Xdotool(server.Display(), {"key", keys});
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(program.Running()) << "ended at " << keys << "\n" << ReadFile(log).right(2000).constData();
        }
        // Whatever the disc said meanwhile is answered; then the good disc, by the Open dialog.
        for (int i = 0; i < 5 && !OtherWindows(server.Display(), program.Pid()).isEmpty(); ++i) {
            ASSERT_TRUE(Xdotool(server.Display(), {"key", "Return"}));
            std::this_thread::sleep_for(300ms);
        }
        ASSERT_TRUE(OtherWindows(server.Display(), program.Pid()).isEmpty()) << "a message stays";
        ASSERT_TRUE(OpenByDialog(program, server.Display(), window, goodIfo));
        // The good disc plays: opened, and its menu's buttons come up.
        const auto end = std::chrono::steady_clock::now() + 15s;
        QByteArray after;
        while (std::chrono::steady_clock::now() < end) {
            after = ReadFile(log);
            const qsizetype opened = after.lastIndexOf("open " + goodIfo.toUtf8() + ": 0x00000000");
            if (opened >= 0 && after.indexOf("event 0x107 (2,", opened) >= 0)
                break;
            std::this_thread::sleep_for(200ms);
        }
        const qsizetype opened = after.lastIndexOf("open " + goodIfo.toUtf8() + ": 0x00000000");
        EXPECT_GE(opened, 0) << "the good disc did not open\n" << after.right(3000).constData();
        EXPECT_GE(after.indexOf("event 0x107 (2,", opened), 0) << "the good disc's menu did not come up";
        ASSERT_TRUE(program.Running());
        ASSERT_TRUE(program.PressKeys(window, QStringLiteral("ctrl+e"))); // File, Exit
        const std::optional<int> status = program.Wait(20s);
        ASSERT_TRUE(status) << "did not end when closed\n" << ReadFile(log).right(3000).constData();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        EXPECT_FALSE(QFile::exists(program.FilePath(QStringLiteral("bugreport.txt"))));
    }
}

} // namespace
