#include "Application.h"

#include "Dialogs.h"

#include <QApplication>
#include <QFileInfo>

namespace vcl {

namespace {
TApplication gApplication;
int gDefaultArgc = 1;
char gDefaultName[] = "application";
char *gDefaultArgv[] = {gDefaultName, nullptr};
} // namespace

TApplication *Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr)
{
    SetGuardedHandler([](TObject *Sender) { Application->HandleException(Sender); });
}

TApplication::~TApplication()
{
    // Forms are widgets: they must go while Qt's application still exists.
    if (QCoreApplication::instance())
        DestroyComponents();
    delete FOwnQApp;
}

void TApplication::Initialize()
{
    Initialize(gDefaultArgc, gDefaultArgv);
}

void TApplication::Initialize(int &argc, char **argv)
{
    if (!QCoreApplication::instance())
        FOwnQApp = new QApplication(argc, argv);
    // The main form decides when the program ends, not the last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    FTerminated = false;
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

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::exit(0);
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
