#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace exittest {

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

} // namespace

std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds bound)
{
    const auto end = TClock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (TClock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

[[noreturn]] void Exec(const QStringList &argv, const QString &folder)
{
    if (!folder.isEmpty() && ::chdir(QFile::encodeName(folder).constData()) != 0)
        ::_exit(126);
    std::vector<QByteArray> bytes;
    for (const QString &a : argv)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

// The first CARDINAL of a window's property, or nothing.
std::optional<uint32_t> CardinalProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<uint32_t> value;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<uint32_t *>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

bool Viewable(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

// A top-level window of `pid` that is on screen, or 0.
xcb_window_t FindWindow(xcb_connection_t *c, pid_t pid)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t found = 0;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            if (CardinalProperty(c, children[i], pidAtom) == static_cast<uint32_t>(pid) && Viewable(c, children[i]))
                found = children[i];
    }
    free(tree);
    return found;
}

} // namespace

void BecomeSubreaper()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

TXServer::TXServer()
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    FPid = ::fork();
    if (FPid == 0) {
        ::dup2(pipe[1], 3); // the copy loses close-on-exec
        Exec({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
             {});
    }
    ::close(pipe[1]);
    QByteArray number;
    pollfd readable{pipe[0], POLLIN, 0};
    char ch = 0;
    while (FPid > 0 && ::poll(&readable, 1, 20000) == 1 && ::read(pipe[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    ::close(pipe[0]);
    if (number.isEmpty()) {
        Kill();
        return;
    }
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number);
}

TXServer::~TXServer()
{
    Kill();
}

void TXServer::Kill()
{
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGKILL);
    WaitFor(FPid, 10s);
    FPid = -1;
}

TProgram::TProgram(const QString &executable) : FName(QFileInfo(executable).fileName())
{
    QFile::copy(executable, FilePath(FName));
}

TProgram::~TProgram()
{
    if (Running()) {
        ::kill(FPid, SIGKILL);
        WaitFor(FPid, 10s);
    }
}

bool TProgram::Start(const QString &display, const QStringList &arguments)
{
    FDisplay = display;
    const QByteArray displayBytes = display.toLocal8Bit();
    FPid = ::fork();
    if (FPid == 0) {
        ::setenv("DISPLAY", displayBytes.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        Exec(QStringList{FilePath(FName)} + arguments, Folder());
    }
    return FPid > 0;
}

unsigned WaitWindowOf(const QString &display, pid_t pid, std::chrono::milliseconds bound)
{
    const QByteArray displayBytes = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(displayBytes.constData(), nullptr);
    xcb_window_t window = 0;
    const auto end = TClock::now() + bound;
    while (!xcb_connection_has_error(c) && !(window = FindWindow(c, pid)) && TClock::now() < end)
        std::this_thread::sleep_for(50ms);
    xcb_disconnect(c);
    return window;
}

unsigned TProgram::WaitWindow(std::chrono::milliseconds bound)
{
    return WaitWindowOf(FDisplay, FPid, bound);
}

bool TProgram::PressCloseButton(unsigned window)
{
    const QByteArray displayBytes = FDisplay.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(displayBytes.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // A round trip: the server has then handled the request, which it may drop otherwise
    // when the connection closes right behind it.
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool sent = reply != nullptr;
    free(reply);
    xcb_disconnect(c);
    return sent;
}

bool TProgram::PressKeys(unsigned window, const QString &keys)
{
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
                    QStringLiteral("key"), keys});
}

bool TProgram::Xdotool(const QStringList &arguments) const
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

void TProgram::Signal(int sig)
{
    if (FPid > 0)
        ::kill(FPid, sig);
}

std::optional<int> TProgram::Wait(std::chrono::milliseconds bound)
{
    const std::optional<int> status = WaitFor(FPid, bound);
    if (!status) {
        ::kill(FPid, SIGKILL);
        WaitFor(FPid, 10s);
    }
    FPid = -1;
    return status;
}

QList<pid_t> TProgram::LeftoverChildren(pid_t except) const
{
    // A helper that sees its parent go may take a moment to end: it gets a short while.
    const auto end = TClock::now() + 3s;
    QList<pid_t> alive;
    do {
        alive.clear();
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number || pid == except)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces, so fields count from ')'.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() < 2 || fields[1].toInt() != ::getpid())
                continue;
            if (fields[0] == "Z")
                ::waitpid(pid, nullptr, WNOHANG);
            else
                alive << pid;
        }
        if (!alive.isEmpty())
            std::this_thread::sleep_for(100ms);
    } while (!alive.isEmpty() && TClock::now() < end);
    for (const pid_t pid : alive)
        ::kill(pid, SIGKILL);
    return alive;
}

} // namespace exittest
