// Each GUI program run as a process on an X server of the test's own and ended in every
// way a desktop ends programs: the window's close button, the Exit action, SIGTERM,
// SIGINT, SIGHUP and the display going away. Each must end with the status that way
// gives, leave no crash report and no process behind, and keep its settings file whole.
#include "ProgramProcess.h"

#include "DvdFixtures.h"
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <sys/wait.h>

using namespace exittest;
using namespace std::chrono_literals;

namespace {

enum class TWay { CloseButton, ExitAction, Terminate, Interrupt, HangUp, DisplayGone };

struct TExitCase {
    const char *Program;
    TWay Way;
};

const char *WayName(TWay way)
{
    switch (way) {
    case TWay::CloseButton: return "CloseButton";
    case TWay::ExitAction: return "ExitAction";
    case TWay::Terminate: return "SIGTERM";
    case TWay::Interrupt: return "SIGINT";
    case TWay::HangUp: return "SIGHUP";
    case TWay::DisplayGone: return "DisplayGone";
    }
    return "";
}

int ExpectedStatus(TWay way)
{
    switch (way) {
    case TWay::Terminate: return 128 + SIGTERM;
    case TWay::Interrupt: return 128 + SIGINT;
    case TWay::HangUp: return 128 + SIGHUP;
    case TWay::DisplayGone: return 1;
    default: return 0;
    }
}

QString Executable(const char *program)
{
    return QDir(QStringLiteral(PVR_PROGRAM_DIR)).filePath(QString::fromLatin1(program));
}

// navidisc's settings with the decoder choices made, so no start-up message asks for
// them, and a section of the test's own that must come through every exit.
const QByteArray kNavidiscSettings = "[StartUp]\r\nAutoPlay=1\r\nVideoFilterIndex=1\r\nAudioFilterIndex=1\r\n\r\n"
                                     "[ExitTest]\r\nKept=yes\r\n\r\n";

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each program what it shows at start and the arguments it is started with.
QStringList Prepare(TProgram &program)
{
    if (program.Name() == QLatin1String("navidisc")) {
        WriteFile(program.FilePath(QStringLiteral("navidisc.ini")), kNavidiscSettings);
        return {dvdfixtures::Path("DVD")};
    }
    if (program.Name() == QLatin1String("thumbbench")) {
        // Recordings for the thumbnail page's worker, the background picture beside them.
        QDir(program.Folder()).mkdir(QStringLiteral("recordings"));
        for (const char *name : {"mpeg1.mpg", "mpeg2.mpg", "h264.mp4"})
            QFile::copy(fixtures::Path(name), program.FilePath(QStringLiteral("recordings/") + QLatin1String(name)));
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("color=c=orange:s=720x576"), QStringLiteral("-frames:v"),
                           QStringLiteral("1"), program.FilePath(QStringLiteral("sunset.jpg"))});
    }
    return {};
}

class ProgramExitTest : public ::testing::TestWithParam<TExitCase> {
protected:
    static void SetUpTestSuite() { BecomeSubreaper(); }
};

TEST_P(ProgramExitTest, EndsInOrder)
{
    const TExitCase c = GetParam();
    TXServer x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    TProgram program(Executable(c.Program));
    const QStringList arguments = Prepare(program);
    ASSERT_TRUE(program.Start(x.Display(), arguments));
    const unsigned window = program.WaitWindow(30s);
    ASSERT_NE(window, 0u) << c.Program << " showed no window";
    // A moment of work: the disc starts playing, the thumbnail worker pulls.
    std::this_thread::sleep_for(1500ms);

    switch (c.Way) {
    case TWay::CloseButton:
        // Xvfb without a window manager now and then passes a window's first close
        // request on to nobody (Qt's event log never shows it); a user presses again.
        for (int press = 0; press < 3 && program.Running(); ++press) {
            ASSERT_TRUE(program.PressCloseButton(window));
            program.WaitEnd(5s);
        }
        break;
    case TWay::ExitAction: ASSERT_TRUE(program.PressKeys(window, QStringLiteral("ctrl+e"))); break;
    case TWay::Terminate: program.Signal(SIGTERM); break;
    case TWay::Interrupt: program.Signal(SIGINT); break;
    case TWay::HangUp: program.Signal(SIGHUP); break;
    case TWay::DisplayGone: x.Kill(); break;
    }
    const std::optional<int> status = program.Wait(60s);
    ASSERT_TRUE(status) << c.Program << " did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << c.Program << " ended by signal " << WTERMSIG(*status);
    if (WIFEXITED(*status)) {
        EXPECT_EQ(WEXITSTATUS(*status), ExpectedStatus(c.Way));
    }
    EXPECT_FALSE(QFile::exists(program.FilePath(QStringLiteral("bugreport.txt"))))
        << ReadFile(program.FilePath(QStringLiteral("bugreport.txt"))).left(4000).toStdString();
    EXPECT_TRUE(program.LeftoverChildren(x.Pid()).isEmpty());
    if (program.Name() == QLatin1String("navidisc")) {
        const QByteArray settings = ReadFile(program.FilePath(QStringLiteral("navidisc.ini")));
        EXPECT_TRUE(settings.contains("[ExitTest]\r\nKept=yes\r\n")) << settings.toStdString();
        EXPECT_TRUE(settings.contains("VideoFilterIndex=1\r\n")) << settings.toStdString();
    }
}

std::vector<TExitCase> AllCases()
{
    std::vector<TExitCase> cases;
    for (const char *program : {"keyecho", "thumbbench", "navidisc"})
        for (const TWay way : {TWay::CloseButton, TWay::Terminate, TWay::Interrupt, TWay::HangUp, TWay::DisplayGone})
            cases.push_back({program, way});
    cases.push_back({"navidisc", TWay::ExitAction});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramExitTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TExitCase> &info) {
                             return std::string(info.param.Program) + "_" + WayName(info.param.Way);
                         });

// A program whose start-up message is still up when the display goes ends too.
TEST(ProgramExit, DisplayGoneUnderStartUpMessage)
{
    BecomeSubreaper();
    TXServer x;
    ASSERT_TRUE(x.Running());
    TProgram program(Executable("navidisc")); // no settings: it asks for the decoders at start
    ASSERT_TRUE(program.Start(x.Display()));
    ASSERT_NE(program.WaitWindow(30s), 0u);
    std::this_thread::sleep_for(1000ms);
    x.Kill();
    const std::optional<int> status = program.Wait(60s);
    ASSERT_TRUE(status) << "navidisc stayed up without a display";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_FALSE(QFile::exists(program.FilePath(QStringLiteral("bugreport.txt"))));
}

} // namespace
