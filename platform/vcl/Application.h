// The application object: starts Qt's GUI application, creates the forms it owns, runs
// the message loop until terminated and reports exceptions that escape event handlers
// (by default in a message box with the exception's message).
//
// A program ends in order: Run returns once the loop ends and the forms (with their
// players and graphs, which join their threads) are freed while Qt still runs; Finalize
// then ends Qt and gives the exit status. The object itself is never destroyed, so no
// static destructor does GUI or graph work. SIGTERM, SIGINT and SIGHUP end the loop the
// same way (status 128 + the signal's number). When the display goes away Qt warns and
// then ends the program with exit(1); on that warning the forms are freed at once
// (settings written, players stopped, threads joined) and the program ends with status 1
// without running the static destructors, which would meet Qt half gone.
#pragma once

#include "Form.h"
#include "Guarded.h"
#include "SysUtils.h"

#include <QtGlobal>
#include <functional>

class QApplication;

namespace vcl {

class TExitSignals;

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The exit status after the display went away.
    static constexpr int kDisplayLostStatus = 1;

    // Starts Qt's application unless one exists (tests start their own).
    void Initialize();
    void Initialize(int &argc, char **argv);
    // Creates a form owned by the application; the first one becomes the main form.
    template <class T>
    void CreateForm(T *&reference)
    {
        reference = new T(this);
        FormCreated(reference);
    }
    // Shows the main form and processes messages until Terminate; then frees the forms.
    void Run();
    // Frees what Run left, ends the Qt application Initialize started and returns the
    // exit status: 0 after Terminate(), the given one after Terminate(status).
    int Finalize();
    // Handles every waiting message, then returns.
    void ProcessMessages();
    void Terminate(int ExitStatus = 0);
    int ExitStatus() const { return FExitStatus; }
    bool Terminated() const { return FTerminated; }

    TForm *MainForm() const { return FMainForm; }
    void SetMainForm(TForm *value);
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool value) { FShowMainForm = value; }
    // The program's name by default.
    QString Title() const;
    void SetTitle(const QString &value) { FTitle = value; }
    QString ExeName() const;

    // Reports the exception being handled (call from a catch block): OnException when
    // assigned, else ShowException.
    void HandleException(TObject *Sender);
    // The default report: a message box titled with Title holding the message.
    void ShowException(const Exception &E);

    TExceptionEvent OnException;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormCreated(TForm *form);
    static void EndAfterLostDisplay();
    static void NoteQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void EndAtExit();
    QApplication *FOwnQApp = nullptr;
    TExitSignals *FExitSignals = nullptr;
    int FExitStatus = 0;
    TForm *FMainForm = nullptr;
    bool FTerminated = false;
    bool FMainFormOnTaskBar = false;
    bool FShowMainForm = true;
    QString FTitle;
};

extern TApplication *Application;

} // namespace vcl
