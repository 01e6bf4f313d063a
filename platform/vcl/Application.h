// The application object: starts Qt's GUI application, creates the forms it owns, runs
// the message loop until terminated and reports exceptions that escape event handlers
// (by default in a message box with the exception's message).
#pragma once

#include "Form.h"
#include "Guarded.h"
#include "SysUtils.h"

#include <functional>

class QApplication;

namespace vcl {

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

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
    // Handles every waiting message, then returns.
    void ProcessMessages();
    void Terminate();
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
    QApplication *FOwnQApp = nullptr;
    TForm *FMainForm = nullptr;
    bool FTerminated = false;
    bool FMainFormOnTaskBar = false;
    bool FShowMainForm = true;
    QString FTitle;
};

extern TApplication *Application;

} // namespace vcl
