// Desktop services: language names of LCIDs, error texts of HRESULTs, and screen-saver
// inhibition against a private session bus with a recording screen-saver service.
#include "vcl/ErrorText.h"
#include "vcl/LanguageNames.h"
#include "vcl/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace vcl;

TEST(LanguageNames, NamesTheLanguageOfAnLcidWhateverItsCountry)
{
    const std::pair<LCID, const char *> cases[] = {
        {0x0409, "English"}, {0x0809, "English"}, {0x0407, "German"}, {0x0807, "German"},
        {0x040C, "French"}, {0x0410, "Italian"}, {0x0C0A, "Spanish"}, {0x0411, "Japanese"},
        {0x0416, "Portuguese"}, {0x0419, "Russian"}, {0x041D, "Swedish"}, {0x041A, "Croatian"},
        {0x081A, "Serbian"}, {0x141A, "Bosnian"}, {0x0814, "Norwegian Nynorsk"},
        {0x00050409, "English"}, // a sort order above the language identifier
    };
    for (const auto &[lcid, name] : cases)
        EXPECT_EQ(EnglishLanguageName(lcid), QString::fromLatin1(name)) << std::hex << lcid;
}

TEST(LanguageNames, AnLcidNamingNoLanguageGivesAnEmptyName)
{
    for (LCID lcid : {0x0000u, 0x0400u, 0x007Fu, 0x03FFu, 0x0079u + 0x100u, 0x01000409u})
        EXPECT_TRUE(EnglishLanguageName(lcid).isEmpty()) << std::hex << lcid;
}

TEST(LanguageNames, IsoCodesGiveTheLcidOfTheirLanguage)
{
    EXPECT_EQ(LcidFromIsoLanguage("en"), 0x0409u);
    EXPECT_EQ(LcidFromIsoLanguage("DE"), 0x0407u);
    EXPECT_EQ(LcidFromIsoLanguage("nn"), 0x0814u);
    EXPECT_EQ(LcidFromIsoLanguage("bs"), 0x141Au);
    EXPECT_EQ(EnglishLanguageName(LcidFromIsoLanguage("fi")), "Finnish");
    EXPECT_EQ(LcidFromIsoLanguage("xx"), 0u);
    EXPECT_EQ(LcidFromIsoLanguage("eng"), 0u);
    EXPECT_EQ(LcidFromIsoLanguage(""), 0u);
}

TEST(ErrorText, HResultsOfEachFacilityHaveTheirText)
{
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x80004005)), "Unspecified error.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x80070002)), "The system cannot find the file specified.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x80070057)), "The parameter is incorrect.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x80040282)), "The specified menu does not exist.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x80040276)), "This operation is not allowed by the disc at this point.");
    EXPECT_EQ(SysErrorMessage(0), "The operation completed successfully.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x8BAD0001)), "Unknown error.");
    EXPECT_EQ(SysErrorMessage(static_cast<std::int32_t>(0x8007FFFF)), "Unknown error.");
    EXPECT_LE(SysErrorMessage(static_cast<std::int32_t>(0x80040217)).size(), 255);
}

namespace {

// A screen-saver service that records the calls it gets. It lives on a thread of its own
// so the inhibitor's blocking calls from the test's thread are answered.
class RecordingScreenSaver : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QMutexLocker lock(&FMutex);
        QStringList call{message.member()};
        for (const QVariant &argument : message.arguments())
            call << argument.toString();
        FCalls << call.join(' ');
        if (message.member() == "Inhibit")
            connection.send(message.createReply(QVariant::fromValue(++FLastCookie + 1000)));
        else if (message.member() == "UnInhibit")
            connection.send(message.createReply());
        else
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    QStringList Calls() const
    {
        QMutexLocker lock(&FMutex);
        return FCalls;
    }

private:
    mutable QMutex FMutex;
    QStringList FCalls;
    std::uint32_t FLastCookie = 0;
};

// A session bus of the test's own, ended with the test.
class SessionBus {
public:
    SessionBus()
    {
        FDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            FAddress = QString::fromLatin1(FDaemon.readLine().trimmed());
    }
    ~SessionBus()
    {
        FDaemon.terminate();
        FDaemon.waitForFinished(5000);
    }
    const QString &Address() const { return FAddress; }
    QDBusConnection Connect(const QString &name) const { return QDBusConnection::connectToBus(FAddress, name); }

private:
    QProcess FDaemon;
    QString FAddress;
};

class ScreenSaverService {
public:
    explicit ScreenSaverService(const SessionBus &bus) : FBus(bus.Connect("screensaver-service"))
    {
        FThread.start();
        FService.moveToThread(&FThread);
        FBus.registerVirtualObject("/org/freedesktop/ScreenSaver", &FService);
        FBus.registerService("org.freedesktop.ScreenSaver");
    }
    ~ScreenSaverService()
    {
        FBus.unregisterObject("/org/freedesktop/ScreenSaver");
        QDBusConnection::disconnectFromBus("screensaver-service");
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(&FService, [&] { FService.moveToThread(home); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }
    QStringList Calls() const { return FService.Calls(); }

private:
    QDBusConnection FBus;
    QThread FThread;
    RecordingScreenSaver FService;
};

} // namespace

TEST(ScreenSaver, InhibitsAndReleasesThroughTheFreedesktopService)
{
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    ScreenSaverService service(bus);
    {
        TScreenSaverInhibitor inhibitor(bus.Connect("player"), "navidisc");
        EXPECT_FALSE(inhibitor.UnInhibit());
        EXPECT_TRUE(inhibitor.Inhibit("Playing a DVD"));
        EXPECT_TRUE(inhibitor.Inhibited());
        EXPECT_TRUE(inhibitor.Inhibit("Playing a DVD")); // held already: no second call
        EXPECT_TRUE(inhibitor.UnInhibit());
        EXPECT_FALSE(inhibitor.Inhibited());
        EXPECT_TRUE(inhibitor.Inhibit("Playing again"));
    } // released when the inhibitor goes
    EXPECT_EQ(service.Calls(), QStringList({"Inhibit navidisc Playing a DVD", "UnInhibit 1001",
                                            "Inhibit navidisc Playing again", "UnInhibit 1002"}));
    QDBusConnection::disconnectFromBus("player");
}

TEST(ScreenSaver, UsesTheSessionBusByDefault)
{
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLatin1());
    ScreenSaverService service(bus);
    TScreenSaverInhibitor inhibitor;
    EXPECT_TRUE(inhibitor.Inhibit("Full screen"));
    ASSERT_EQ(service.Calls().size(), 1);
    EXPECT_TRUE(service.Calls().first().endsWith(" Full screen"));
}

TEST(ScreenSaver, WithoutServiceOrBusTheAnswerIsFalse)
{
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QElapsedTimer timer;
    timer.start();
    {
        TScreenSaverInhibitor inhibitor(bus.Connect("no-service"), "navidisc");
        EXPECT_FALSE(inhibitor.Inhibit("Playing"));
        EXPECT_FALSE(inhibitor.Inhibited());
        EXPECT_FALSE(inhibitor.UnInhibit());
    }
    QDBusConnection::disconnectFromBus("no-service");
    {
        const QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus");
        ASSERT_FALSE(none.isConnected());
        TScreenSaverInhibitor inhibitor(none, "navidisc");
        EXPECT_FALSE(inhibitor.Inhibit("Playing"));
        EXPECT_FALSE(inhibitor.UnInhibit());
    }
    QDBusConnection::disconnectFromBus("no-bus");
    EXPECT_LT(timer.elapsed(), 1500);
}
