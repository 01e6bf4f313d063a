// The navigation process of a volume on the generated discs: what it reads once, the calls
// it answers, its ends, and how the navigator takes one. A process that crashes or stops answering is lost within the
// bound and takes nothing else with it; a volume with a FIFO among its files is refused
// without waiting on it.
#include "DvdFixtures.h"

#include "navigation/Session.h"

#include "com/Apartment.h"
#include "dshow/Events.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dvdfixtures;
using dvd::navigation::TOp;
using dvd::navigation::TSession;

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<TSession> OpenFixture()
{
    std::unique_ptr<TSession> session;
    EXPECT_EQ(TSession::Open(Path("DVD"), false, &session), S_OK);
    return session;
}

TEST(NavigationProcess, ReadsTheVolumeOnceAndRunsTheMachineToItsMenu)
{
    ASSERT_FALSE(Folder().isEmpty());
    std::unique_ptr<TSession> session = OpenFixture();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->Facts().Titles, 2);
    EXPECT_EQ(session->Facts().TitleSets, 2);
    EXPECT_NE(session->Facts().DiscId, 0u);
    EXPECT_TRUE(session->Readable());
    // The first play leads to the video manager's menu, whose nav packets bring its buttons.
    std::uint8_t block[DVD_VIDEO_LB_LEN];
    std::int32_t event = 0, length = 0;
    bool buttons = false;
    for (int i = 0; i < 2000 && !buttons; ++i) {
        ASSERT_TRUE(session->NextBlock(block, &event, &length));
        buttons = event == DVDNAV_NAV_PACKET && session->Pci().hli.hl_gi.btn_ns == 2;
    }
    EXPECT_TRUE(buttons);
    EXPECT_EQ(session->Value(TOp::Domain, 0, 0), 3); // the video manager's menu
    EXPECT_EQ(session->Value(TOp::Titles, 0, 0), 2);
}

TEST(NavigationProcess, ACrashOrASilenceEndsTheProcessOnlyAndEveryLaterCallFailsAtOnce)
{
    ASSERT_FALSE(Folder().isEmpty());
    for (const int signal : {SIGSEGV, SIGSTOP}) {
        SCOPED_TRACE(signal);
        std::unique_ptr<TSession> session = OpenFixture();
        ASSERT_TRUE(session);
        const pid_t process = session->Process();
        ASSERT_GT(process, 0);
        ::kill(process, signal);
        const auto start = Clock::now();
        EXPECT_FALSE(session->Call(TOp::Titles));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4)); // a silence waits out the bound only
        EXPECT_TRUE(session->Lost());
        EXPECT_EQ(::kill(process, 0), -1); // killed and reaped
        const auto again = Clock::now();
        EXPECT_FALSE(session->Ok(TOp::Reset));
        EXPECT_FALSE(session->Readable());
        EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(100));
    }
    // The next volume opens in a process of its own.
    EXPECT_TRUE(OpenFixture());
}

TEST(NavigationProcess, AVolumeWithAFifoAmongItsFilesIsRefusedWithoutWaitingOnIt)
{
    ASSERT_FALSE(Folder().isEmpty());
    const QString copy = QDir::temp().filePath(QStringLiteral("navigation_fifo_%1").arg(getpid()));
    QDir(copy).removeRecursively();
    QDir().mkpath(copy + "/VIDEO_TS");
    const QDir source(Path("DVD") + "/VIDEO_TS");
    for (const QString &name : source.entryList(QDir::Files)) {
        if (name != "VTS_01_0.IFO") {
            ASSERT_TRUE(QFile::copy(source.filePath(name), copy + "/VIDEO_TS/" + name));
        }
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(copy + "/VIDEO_TS/VTS_01_0.IFO").constData(), 0600), 0);
    const auto start = Clock::now();
    std::unique_ptr<TSession> session;
    EXPECT_EQ(TSession::Open(copy, false, &session), VFW_E_DVD_INVALID_DISC);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    QDir(copy).removeRecursively();
}

TEST(NavigationProcess, TheNavigatorReportsADeadProcessAsADamagedDiscAndTheNextVolumePlays)
{
    ASSERT_FALSE(Folder().isEmpty());
    com::TComInitializer com;
    TDvdGraph g;
    ASSERT_TRUE(g.Create());
    ASSERT_EQ(g.Open(Path("DVD")), S_OK);
    ASSERT_TRUE(g.WaitForDomain(DVD_DOMAIN_VideoManagerMenu));
    const std::vector<pid_t> processes = NavigationProcesses();
    ASSERT_EQ(processes.size(), 1u);
    ::kill(processes[0], SIGSEGV); // as libdvdnav ends it on a damaged table
    EXPECT_TRUE(g.WaitFor(EC_DVD_ERROR, [](const dvdfixtures::TEvent &e) { return e.Param1 == DVD_ERROR_Unexpected; }));
    EXPECT_TRUE(g.WaitForDomain(DVD_DOMAIN_Stop));
    // Commands and questions answer at once now.
    const auto start = Clock::now();
    EXPECT_TRUE(FAILED(g.Control->PlayTitle(1, DVD_CMD_FLAG_None, nullptr)));
    ULONG streams = 0, current = 0;
    g.Info->GetCurrentAudio(&streams, &current);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    // The same navigator opens the volume again in a new process and plays it.
    const std::u16string path = Path("DVD").toStdU16String();
    ASSERT_EQ(g.Control->SetDVDDirectory(path.c_str()), S_OK);
    EXPECT_TRUE(g.WaitUntil([&] {
        ULONG buttons = 0, button = 0;
        return g.Info->GetCurrentButton(&buttons, &button) == S_OK && buttons == 2;
    }));
    EXPECT_EQ(NavigationProcesses().size(), 1u); // the dead one was reaped
}

} // namespace
