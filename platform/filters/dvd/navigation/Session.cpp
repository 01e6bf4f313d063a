#include "Session.h"

#include "base/Trace.h"
#include "base/WaitPump.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace dvd::navigation {

namespace {

using namespace std::chrono_literals;

constexpr char kProgramName[] = "pvr-dvd-navigation";
// A libdvdnav call answers at once on a sound disc; a block may wait for a drive's retries.
constexpr auto kCallBound = 2000ms;
constexpr auto kBlockBound = 5000ms;
// Opening reads and checks every information file, and an optical drive may spin up first.
constexpr auto kOpenBound = 12000ms;
constexpr std::size_t kLargestReply = 64 << 10;

// The environment the process gets: where settings live and what to trace, nothing that
// names a display or a session bus; its temporary files go to `scratch`.
std::vector<QByteArray> ChildEnvironment(const QString &scratch)
{
    std::vector<QByteArray> kept{"TMPDIR=" + QFile::encodeName(scratch)};
    for (char **entry = environ; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const QByteArray name = text.left(text.indexOf('='));
        if (name.startsWith("PVR_") || name.startsWith("XDG_CONFIG") || name.startsWith("XDG_DATA") ||
            name == "HOME" || name == "LANG" || name == "LC_ALL")
            kept.push_back(text);
    }
    return kept;
}

bool WaitForExit(pid_t child, std::chrono::milliseconds bound, int *status = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int ignored = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, status ? status : &ignored, WNOHANG);
        if (done == child || (done < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(2000);
    }
}

} // namespace

QString NavigationProgram()
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString &place : {folder, folder + QStringLiteral("/../lib/pvr")}) {
        const QString program = place + QLatin1Char('/') + QLatin1String(kProgramName);
        if (QFileInfo(program).isExecutable())
            return program;
    }
    return QStringLiteral(PVR_NAVIGATION_BUILD_PATH);
}

HRESULT TSession::Open(const QString &path, bool null, std::unique_ptr<TSession> *session, QString *refusal)
{
    QString words;
    if (!refusal)
        refusal = &words;
    refusal->clear();
    std::unique_ptr<TSession> result(new TSession);
    if (!result->Start())
        return VFW_E_DVD_INVALID_DISC;
    TRequest request;
    request.Op = TOp::Open;
    request.A = null ? 1 : 0;
    const QByteArray local = QFile::encodeName(path);
    if (static_cast<std::size_t>(local.size()) >= sizeof request.Text)
        return E_INVALIDARG;
    std::memcpy(request.Text, local.constData(), static_cast<std::size_t>(local.size()));
    const std::size_t size = offsetof(TRequest, Text) + static_cast<std::size_t>(local.size()) + 1;
    TLockGuard lock(result->FLock);
    const TReply *reply = result->Exchange(request, size, kOpenBound, true);
    if (!reply) {
        PVR_TRACE(Dvd, "opening %s ended the navigation process: refused as damaged", local.constData());
        return VFW_E_DVD_INVALID_DISC;
    }
    if (FAILED(reply->Status)) {
        // The refusal's words follow the reply, in UTF-8.
        const char *text = result->FIn.data() + sizeof(TReply);
        *refusal = QString::fromUtf8(text, static_cast<qsizetype>(result->FReceived - std::min(result->FReceived, sizeof(TReply))));
        PVR_TRACE(Dvd, "%s refused: 0x%08x %s", local.constData(), static_cast<unsigned>(reply->Status), qUtf8Printable(*refusal));
        return reply->Status;
    }
    if (result->FReceived < sizeof(TReply) + sizeof(TFacts))
        return VFW_E_DVD_INVALID_DISC;
    std::memcpy(&result->FFacts, result->FIn.data() + sizeof(TReply), sizeof(TFacts));
    result->FFacts.Path[sizeof result->FFacts.Path - 1] = 0;
    result->FFacts.TitleSets = std::clamp(result->FFacts.TitleSets, 0, 99);
    result->FFacts.Titles = std::clamp(result->FFacts.Titles, 0, 99);
    result->FPath = QFile::decodeName(result->FFacts.Path);
    PVR_TRACE(Dvd, "opened %s in navigation process %d: %d titles in %d title sets", result->FFacts.Path,
              static_cast<int>(result->FChild), result->FFacts.Titles, result->FFacts.TitleSets);
    lock.unlock();
    *session = std::move(result);
    return S_OK;
}

bool TSession::Start()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    FSocket = pair[0];
    const QByteArray program = QFile::encodeName(NavigationProgram());
    FScratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pvr-dvd-navigation-XXXXXX"));
    std::vector<QByteArray> environment = ChildEnvironment(FScratch->isValid() ? FScratch->path() : QDir::tempPath());
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(kProgramName), nullptr};
    // Spawned, not forked: the player's other threads hold locks a bare fork would copy.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    const int rc = ::posix_spawn(&FChild, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (rc != 0) {
        PVR_TRACE(Dvd, "the navigation process %s did not start: %s", program.constData(), std::strerror(rc));
        FChild = -1;
        FLost = true;
        return false;
    }
    TLockGuard lock(FLock);
    FIn.resize(kLargestReply);
    return true;
}

TSession::~TSession()
{
    if (FSocket >= 0)
        ::close(FSocket); // the process sees the end of its requests and leaves
    if (FChild > 0 && !WaitForExit(FChild, 1000ms)) {
        ::kill(FChild, SIGKILL);
        WaitForExit(FChild, 1000ms);
    }
}

void TSession::Lose(const char *why)
{
    if (FLost)
        return;
    FLost = true;
    if (FChild <= 0)
        return;
    ::kill(FChild, SIGKILL); // a loop or a wait goes too; a crash has ended it already
    int status = 0;
    const bool reaped = WaitForExit(FChild, 1000ms, &status);
    PVR_TRACE(Dvd, "navigation process %d %s (%s %d): the volume is lost", static_cast<int>(FChild), why,
              !reaped ? "still running, killed" : WIFSIGNALED(status) ? "signal" : "exit status",
              WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    if (reaped)
        FChild = -1;
}

const TReply *TSession::Exchange(const TRequest &request, std::size_t size, std::chrono::milliseconds bound, bool pump)
{
    if (FLost)
        return nullptr;
    if (::send(FSocket, &request, size, MSG_NOSIGNAL) < 0) {
        Lose("took no request");
        return nullptr;
    }
    pollfd ready{FSocket, POLLIN, 0};
    int polled = 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto slice = pump ? std::min(left, std::chrono::milliseconds(25)) : left;
        polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(slice.count(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        if (!PumpWhileWaiting()) {
            Lose("was given up: the program is ending");
            return nullptr;
        }
    }
    if (polled == 0) {
        Lose("gave no answer in time");
        return nullptr;
    }
    const ssize_t got = polled > 0 ? ::recv(FSocket, FIn.data(), FIn.size(), 0) : -1;
    if (got < static_cast<ssize_t>(sizeof(TReply))) {
        Lose("ended");
        return nullptr;
    }
    FReceived = static_cast<std::size_t>(got);
    return reinterpret_cast<const TReply *>(FIn.data());
}

std::optional<TReply> TSession::Call(TOp op, std::int32_t a, std::int32_t b, std::int64_t wide, const char *text)
{
    TRequest request;
    request.Op = op;
    request.A = a;
    request.B = b;
    request.Wide = wide;
    std::size_t size = offsetof(TRequest, Text);
    if (text) {
        const std::size_t length = std::min(std::strlen(text), sizeof request.Text - 1);
        std::memcpy(request.Text, text, length);
        size += length + 1;
    }
    TLockGuard lock(FLock);
    const TReply *reply = Exchange(request, size, kCallBound);
    return reply ? std::optional<TReply>(*reply) : std::nullopt;
}

bool TSession::Ok(TOp op, std::int32_t a, std::int32_t b, std::int64_t wide)
{
    const std::optional<TReply> reply = Call(op, a, b, wide);
    return reply && reply->Status == DVDNAV_STATUS_OK;
}

std::int32_t TSession::Value(TOp op, std::int32_t a, std::int32_t fallback)
{
    const std::optional<TReply> reply = Call(op, a);
    return reply ? reply->A : fallback;
}

bool TSession::NextBlock(std::uint8_t *buffer, std::int32_t *event, std::int32_t *length)
{
    TRequest request;
    request.Op = TOp::NextBlock;
    TLockGuard lock(FLock);
    const TReply *reply = Exchange(request, offsetof(TRequest, Text), kBlockBound);
    if (!reply || reply->Status != DVDNAV_STATUS_OK)
        return false;
    *event = reply->A;
    *length = reply->B;
    const char *payload = FIn.data() + sizeof(TReply);
    const std::size_t size = FReceived - sizeof(TReply);
    if (*event == DVDNAV_NAV_PACKET) {
        if (size < sizeof FPci + sizeof FDsi)
            return false;
        std::memcpy(&FPci, payload, sizeof FPci);
        std::memcpy(&FDsi, payload + sizeof FPci, sizeof FDsi);
        return true;
    }
    std::memset(buffer, 0, DVD_VIDEO_LB_LEN);
    std::memcpy(buffer, payload, std::min<std::size_t>(size, DVD_VIDEO_LB_LEN));
    return true;
}

} // namespace dvd::navigation
