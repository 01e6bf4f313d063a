// TScreenSaverInhibitor: keeps the desktop's screen saver and screen blanking away while a
// player asks it to, through the freedesktop screen-saver service
// (org.freedesktop.ScreenSaver on the session bus, Inhibit and UnInhibit). Where there is
// no session bus or no such service, the requests answer false and nothing else happens.
// GUI thread; every bus call is bounded by a short time-out.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>

namespace vcl {

class TScreenSaverInhibitor {
public:
    // On the session bus; the application name defaults to the program's.
    explicit TScreenSaverInhibitor(const QString &applicationName = QString());
    // On a given bus connection.
    TScreenSaverInhibitor(const QDBusConnection &bus, const QString &applicationName);
    // Lifts an inhibition still held.
    ~TScreenSaverInhibitor();
    TScreenSaverInhibitor(const TScreenSaverInhibitor &) = delete;
    TScreenSaverInhibitor &operator=(const TScreenSaverInhibitor &) = delete;

    // True when the screen saver is now held off (also when it already was).
    bool Inhibit(const QString &reason);
    // True when an inhibition was held and the service took it back.
    bool UnInhibit();
    bool Inhibited() const { return FInhibited; }

private:
    QDBusConnection FBus;
    QString FApplicationName;
    std::uint32_t FCookie = 0;
    bool FInhibited = false;
};

} // namespace vcl
