#include "ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace vcl {

namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";
const char kInterface[] = "org.freedesktop.ScreenSaver";
// A screen-saver service answers at once; a hung one must not freeze the player.
constexpr int kCallTimeoutMs = 2000;

QString DefaultApplicationName(const QString &name)
{
    if (!name.isEmpty())
        return name;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QStringLiteral("pvrcomponents");
}

} // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(const QString &applicationName)
    : TScreenSaverInhibitor(QDBusConnection::sessionBus(), applicationName)
{
}

TScreenSaverInhibitor::TScreenSaverInhibitor(const QDBusConnection &bus, const QString &applicationName)
    : FBus(bus), FApplicationName(DefaultApplicationName(applicationName))
{
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    UnInhibit();
}

bool TScreenSaverInhibitor::Inhibit(const QString &reason)
{
    if (FInhibited)
        return true;
    if (!FBus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << FApplicationName << reason;
    const QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    bool ok = false;
    FCookie = reply.arguments().first().toUInt(&ok);
    FInhibited = ok;
    return FInhibited;
}

bool TScreenSaverInhibitor::UnInhibit()
{
    if (!FInhibited)
        return false;
    FInhibited = false;
    if (!FBus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << FCookie;
    return FBus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace vcl
