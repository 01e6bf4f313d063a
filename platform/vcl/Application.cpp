#include "Application.h"

#include "Dialogs.h"
#include "ExitSignals.h"

#include "base/Trace.h"
#include "base/WaitPump.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace vcl {

namespace {

// Storage whose destructor does nothing: the application object outlives every static
// destructor, which therefore never frees a form after Qt is gone.
union TApplicationStorage {
    TApplicationStorage() : Object() {}
    ~TApplicationStorage() {}
    TApplication Object;
};
TApplicationStorage gApplication;
int gDefaultArgc = 1;
char gDefaultName[] = "application";
char *gDefaultArgv[] = {gDefaultName, nullptr};

// How long freeing the forms may take after the display went away before the program
// ends regardless.
constexpr std::chrono::seconds kLostDisplayBound{10};
// The xcb platform's warning before it ends the program.
constexpr char kDisplayBrokeWarning[] = "The X11 connection broke";
QtMessageHandler gPreviousMessageHandler = nullptr;

} // namespace

TApplication *Application = &gApplication.Object;

TApplication::TApplication() : TComponent(nullptr)
{
    SetGuardedHandler([](TObject *Sender) { Application->HandleException(Sender); });
}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    Initialize(gDefaultArgc, gDefaultArgv);
}

void TApplication::Initialize(int &argc, char **argv)
{
    if (!QCoreApplication::instance()) {
        FOwnQApp = new QApplication(argc, argv);
        // Registered after Qt started, so it runs before Qt's own exit work.
        static const bool registered = std::atexit(EndAtExit) == 0;
        (void)registered;
        gPreviousMessageHandler = qInstallMessageHandler(NoteQtMessage);
        FExitSignals = new TExitSignals([this](int sig) { Terminate(128 + sig); });
        // A long wait (a disc opening) paints and takes the exit signals, not keys or clicks.
        SetWaitPump([this] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            return !FTerminated;
        });
    }
    // The main form decides when the program ends, not the last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    FTerminated = false;
    FExitStatus = 0;
}

void TApplication::EndAfterLostDisplay()
{
    TApplication *app = Application;
    std::fprintf(stderr, "%s: the connection to the display was lost; closing\n", qPrintable(app->Title()));
    std::thread([] {
        std::this_thread::sleep_for(kLostDisplayBound);
        ::_exit(kDisplayLostStatus);
    }).detach();
    app->FTerminated = true;
    app->DestroyComponents();
    std::fflush(nullptr);
    ::_exit(kDisplayLostStatus);
}

void TApplication::NoteQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, message);
    // Qt says so on the GUI thread just before it calls exit(): the last moment at which
    // the forms can still be freed while Qt lives.
    if (type == QtWarningMsg && message.startsWith(QLatin1String(kDisplayBrokeWarning)) && Application->FOwnQApp &&
        QThread::currentThread() == Application->FOwnQApp->thread())
        EndAfterLostDisplay();
}

void TApplication::EndAtExit()
{
    // Any other exit() while Qt runs: nothing more may be freed, since Qt's own exit work
    // has begun, and the static destructors would meet Qt half gone.
    if (Application->FOwnQApp) {
        std::fflush(nullptr);
        ::_exit(kDisplayLostStatus);
    }
}

void TApplication::FormCreated(TForm *form)
{
    if (!FMainForm)
        SetMainForm(form);
    form->AfterConstruction();
}

void TApplication::SetMainForm(TForm *value)
{
    if (FMainForm == value)
        return;
    if (FMainForm)
        RemoveFreeNotification(FMainForm);
    FMainForm = value;
    if (value)
        FreeNotification(value);
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    if (FMainForm && FShowMainForm && !FTerminated)
        FMainForm->Show();
    while (!FTerminated && QCoreApplication::instance())
        QCoreApplication::exec();
    DestroyComponents();
}

int TApplication::Finalize()
{
    DestroyComponents();
    SetWaitPump({});
    delete FExitSignals;
    FExitSignals = nullptr;
    if (FOwnQApp)
        qInstallMessageHandler(gPreviousMessageHandler);
    delete FOwnQApp;
    FOwnQApp = nullptr;
    return FExitStatus;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate(int ExitStatus)
{
    // The first reason to end is the one the status tells.
    if (!FTerminated)
        FExitStatus = ExitStatus;
    FTerminated = true;
    QCoreApplication::exit(FExitStatus);
}

QString TApplication::Title() const
{
    if (!FTitle.isEmpty())
        return FTitle;
    return QFileInfo(ExeName()).completeBaseName();
}

QString TApplication::ExeName() const
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void TApplication::HandleException(TObject *Sender)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    auto report = [&](const Exception &e) {
        PVR_TRACE(App, "error reported to the user: %s", qUtf8Printable(e.Message()));
        try {
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        } catch (const Exception &inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(Exception(QStringLiteral("Unknown exception")));
        }
    };
    try {
        std::rethrow_exception(current);
    } catch (const Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        report(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const Exception &E)
{
    ShowMessageBox({Title(), E.Message(), mtError});
}

} // namespace vcl
