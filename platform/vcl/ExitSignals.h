// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so a program asked to
// end by a signal takes the same way out as a closed main window: its event loop ends
// and its forms, players and graphs are freed in order. The handler only writes the
// signal's number into a pipe (the one thing a handler may safely do); a socket notifier
// on the GUI thread reads it there. Construct and destroy it on the GUI thread, while Qt's
// application exists; the signals' default actions come back when it goes. One at a time.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vcl {

class TExitSignals {
public:
    explicit TExitSignals(std::function<void(int signal)> onSignal);
    ~TExitSignals();
    TExitSignals(const TExitSignals &) = delete;
    TExitSignals &operator=(const TExitSignals &) = delete;

private:
    void Drain();

    std::function<void(int)> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace vcl
