// Each GUI program run as a process on an X server of the test's own and ended in every
// way a desktop ends programs: the window's close button, the Exit action, SIGTERM,
// SIGINT, SIGHUP and the display going away. Each must end with the status that way
// gives, leave no crash report and no process behind, and keep its settings file whole.
#include "ProgramProcess.h"

#include "DvdFixtures.h"
#include "MediaFixtures.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>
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
    case TWay::CloseButton: ASSERT_TRUE(program.PressCloseButton(window)); break;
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

// A disc whose tables take seconds to read (an information file grown to a sparse 2 GiB)
// opens while the window stays alive: SIGTERM in the middle of the open ends navidisc at
// once, with its navigation process, instead of after the open.
TEST(ProgramExit, NavidiscEndsAtOnceWhileASlowDiscOpens)
{
    BecomeSubreaper();
    TXServer x;
    ASSERT_TRUE(x.Running());
    QTemporaryDir copy;
    const QString disc = copy.filePath(QStringLiteral("DVD"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), dvdfixtures::Path("DVD"), disc}), 0);
    QFile tables(disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"));
    ASSERT_TRUE(tables.resize(qint64(2) << 30));
    TProgram program(Executable("navidisc"));
    WriteFile(program.FilePath(QStringLiteral("navidisc.ini")), kNavidiscSettings);
    ASSERT_TRUE(program.Start(x.Display(), {disc}));
    ASSERT_NE(program.WaitWindow(30s), 0u);
    std::this_thread::sleep_for(1000ms);
    const auto sent = std::chrono::steady_clock::now();
    program.Signal(SIGTERM);
    const std::optional<int> status = program.Wait(60s);
    ASSERT_TRUE(status) << "navidisc did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s) << "the open held the exit up";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
    EXPECT_FALSE(QFile::exists(program.FilePath(QStringLiteral("bugreport.txt"))));
    EXPECT_TRUE(program.LeftoverChildren(x.Pid()).isEmpty());
}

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

// Runs navidisc through `script`, a shell script run in a mount namespace of its own with
// the test's display: $1 a folder to mount over, $2 navidisc, $3 a settings file, $4 the
// test's output folder, $5 the sample disc, $6 a size in MiB with room for the program (a
// sanitizer build is several times larger) and little more. The script writes navidisc's pid to $4/pid
// (or ends with 99 and its reason in $4/why when it cannot mount). Once the window is up,
// navidisc is ended with SIGTERM; the result is the shell's exit status.
struct TNamespaceRun {
    std::optional<int> Status;
    QString Skipped; // why the script could not mount, when it could not
};

TNamespaceRun RunNavidiscInMountNamespace(const TXServer &x, const char *script, const QString &settings,
                                          const QString &out)
{
    QTemporaryDir disk;
    const qint64 diskMiB = QFileInfo(Executable("navidisc")).size() / (1024 * 1024) + 8;
    const QStringList unshare = ::geteuid() == 0 ? QStringList{QStringLiteral("-m")} : QStringList{QStringLiteral("-rm")};
    const pid_t shell = ::fork();
    if (shell == 0) {
        ::setenv("DISPLAY", x.Display().toLocal8Bit().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        Exec(QStringList{QStringLiteral("unshare")} + unshare +
                 QStringList{QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                             QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("sh"), disk.path(),
                             Executable("navidisc"), settings, out, dvdfixtures::Path("DVD"), QString::number(diskMiB)},
             {});
    }
    if (shell <= 0)
        return {};
    const QString pidFile = QDir(out).filePath(QStringLiteral("pid"));
    for (int i = 0; i < 300 && !QFile::exists(pidFile) && !WaitFor(shell, 0ms); ++i)
        std::this_thread::sleep_for(100ms);
    if (!QFile::exists(pidFile)) {
        const std::optional<int> status = WaitFor(shell, 10s);
        if (status && WIFEXITED(*status) && (WEXITSTATUS(*status) == 99 || WEXITSTATUS(*status) == 1))
            return {status, QString::fromUtf8(ReadFile(QDir(out).filePath(QStringLiteral("why")))).trimmed() + u' '};
        return {status, {}};
    }
    const pid_t navidisc = ReadFile(pidFile).trimmed().toInt();
    if (WaitWindowOf(x.Display(), navidisc, 30s) != 0)
        std::this_thread::sleep_for(1500ms);
    ::kill(navidisc, SIGTERM);
    const std::optional<int> status = WaitFor(shell, 60s);
    if (!status)
        ::kill(navidisc, SIGKILL);
    return {status, {}};
}

// navidisc in a folder on a full file system (a small tmpfs in a mount namespace of its
// own, without a free block or inode) keeps its settings file as it was when it cannot
// write the new one; writing in place once no new file can be made would empty it.
TEST(ProgramExit, NavidiscKeepsItsSettingsOnAFullDisk)
{
    BecomeSubreaper();
    TXServer x;
    ASSERT_TRUE(x.Running());
    QTemporaryDir out;
    const QString oldSettings = out.filePath(QStringLiteral("old.ini"));
    WriteFile(oldSettings, kNavidiscSettings);
    // The shell mounts the tmpfs, fills it, runs navidisc and, since the tmpfs goes with the
    // namespace, copies what is left there out for the test.
    const char *script = R"(
mount -t tmpfs -o size="$6"m,nr_inodes=4 tmpfs "$1" 2>"$4/why" || exit 99
cp "$2" "$1/navidisc" && cp "$3" "$1/navidisc.ini" || exit 98
cat /dev/zero > "$1/fill" 2>/dev/null
"$1/navidisc" "$5" &
echo $! > "$4/pid"
wait $! && status=0 || status=$?
cp "$1/navidisc.ini" "$4/navidisc.ini"
ls -A "$1" > "$4/listing"
exit $status
)";
    const TNamespaceRun run = RunNavidiscInMountNamespace(x, script, oldSettings, out.path());
    if (!run.Skipped.isEmpty())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << run.Skipped.toStdString();
    ASSERT_TRUE(run.Status) << "navidisc did not end";
    ASSERT_TRUE(WIFEXITED(*run.Status));
    EXPECT_EQ(WEXITSTATUS(*run.Status), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("navidisc.ini"))), kNavidiscSettings);
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("listing"))), "fill\nnavidisc\nnavidisc.ini\n")
        << "a crash report or a partial file was left";
}

// navidisc installed where it may not write (a read-only folder, as /usr/bin is to a user)
// keeps its settings in the per-user folder $XDG_CONFIG_HOME/navidisc instead: it reads
// them from there and writes them back there when it ends.
TEST(ProgramExit, NavidiscOnAReadOnlyFolderKeepsItsSettingsPerUser)
{
    BecomeSubreaper();
    TXServer x;
    ASSERT_TRUE(x.Running());
    QTemporaryDir out;
    const QString settings = out.filePath(QStringLiteral("config/navidisc/navidisc.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    WriteFile(settings, kNavidiscSettings);
    const char *script = R"(
mount -t tmpfs -o size="$6"m tmpfs "$1" 2>"$4/why" || exit 99
cp "$2" "$1/navidisc" || exit 98
mount -o remount,ro "$1" 2>"$4/why" || exit 99
touch -d 2000-01-01 "$3"
XDG_CONFIG_HOME="$4/config" "$1/navidisc" "$5" &
echo $! > "$4/pid"
wait $! && status=0 || status=$?
ls -A "$1" > "$4/listing"
exit $status
)";
    const TNamespaceRun run = RunNavidiscInMountNamespace(x, script, settings, out.path());
    if (!run.Skipped.isEmpty())
        GTEST_SKIP() << "no read-only tmpfs can be mounted here: " << run.Skipped.toStdString();
    ASSERT_TRUE(run.Status) << "navidisc did not end";
    ASSERT_TRUE(WIFEXITED(*run.Status));
    EXPECT_EQ(WEXITSTATUS(*run.Status), 128 + SIGTERM);
    EXPECT_TRUE(ReadFile(settings).contains("[ExitTest]\r\nKept=yes")) << ReadFile(settings).toStdString();
    EXPECT_GT(QFileInfo(settings).lastModified().date().year(), 2000) << "the settings were not written back";
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("listing"))), "navidisc\n");
}

} // namespace

