// A GUI program run as a user runs it: a copy of the executable in a folder of its own
// (where it keeps its settings and crash reports), on an X server of the test's own, ended
// from outside the way a desktop ends programs.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace exittest {

// Xvfb on a display number it picks itself; killed and reaped when the object goes.
class TXServer {
public:
    TXServer();
    ~TXServer();
    TXServer(const TXServer &) = delete;
    TXServer &operator=(const TXServer &) = delete;

    bool Running() const { return FPid > 0; }
    // ":N"
    const QString &Display() const { return FDisplay; }
    pid_t Pid() const { return FPid; }
    // Ends the server at once, as a crashed X server or a logout does.
    void Kill();

private:
    pid_t FPid = -1;
    QString FDisplay;
};

class TProgram {
public:
    // Copies `executable` into Folder(); nothing runs yet.
    explicit TProgram(const QString &executable);
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    QString Folder() const { return FFolder.path(); }
    QString FilePath(const QString &name) const { return FFolder.filePath(name); }
    QString Name() const { return FName; }

    // Starts the copy with the folder as its working folder on `display`; false when it
    // could not be started.
    bool Start(const QString &display, const QStringList &arguments = {});
    pid_t Pid() const { return FPid; }
    // The program's top-level window once it is mapped, or 0 after `bound`.
    unsigned WaitWindow(std::chrono::milliseconds bound);
    // What the window manager's close button sends: WM_DELETE_WINDOW.
    bool PressCloseButton(unsigned window);
    // Keys through the X server's test extension into the focused window, as xdotool names
    // them ("ctrl+e").
    bool PressKeys(unsigned window, const QString &keys);
    void Signal(int sig);
    // The wait status once the program ended, or nothing after `bound` (the program is
    // then killed).
    std::optional<int> Wait(std::chrono::milliseconds bound);
    bool Running() const { return FPid > 0; }
    // Processes the program left behind (its orphans come to the test, a subreaper).
    QList<pid_t> LeftoverChildren(pid_t except) const;

private:
    bool Xdotool(const QStringList &arguments) const;

    QTemporaryDir FFolder;
    QString FName;
    QString FDisplay;
    pid_t FPid = -1;
};

// Makes the test process the parent of its programs' orphans, so leftovers can be seen.
void BecomeSubreaper();

// A mapped top-level window of process `pid` on `display`, or 0 after `bound`.
unsigned WaitWindowOf(const QString &display, pid_t pid, std::chrono::milliseconds bound);
// The child's side of a fork: runs argv[0] (found on PATH) in `folder` (the current one
// when empty); never returns.
[[noreturn]] void Exec(const QStringList &argv, const QString &folder);
// Waits for `pid` up to `bound`; the wait status, or nothing.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds bound);

} // namespace exittest
