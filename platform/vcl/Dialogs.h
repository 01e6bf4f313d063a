// Message boxes, the input query and beeps. Each goes through a replaceable hook so tests
// (and programs run without a display) can see and answer them; by default a box is a
// modal QMessageBox, the query a QInputDialog and a beep the system's.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

struct TMessageBox {
    QString Caption;
    QString Text;
    TMsgDlgType Type = mtInformation;
};

using TMessageBoxHook = std::function<void(const TMessageBox &box)>;
// Replaces how message boxes appear and returns the previous hook; an empty hook brings
// back the QMessageBox.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);
void ShowMessageBox(const TMessageBox &box);
// A box with the application's title and the text.
void ShowMessage(const QString &Msg);

// Answers a question with buttons of its own: the index of the button chosen, -1 when the
// box was closed without one.
using TChoiceHook = std::function<int(const TMessageBox &box, const QStringList &Buttons)>;
TChoiceHook SetChoiceHook(TChoiceHook hook);
int ChooseButton(const TMessageBox &box, const QStringList &Buttons);

// Answers an input query: may change Value; true when the user confirmed.
using TInputQueryHook = std::function<bool(const QString &Caption, const QString &Prompt, QString &Value)>;
TInputQueryHook SetInputQueryHook(TInputQueryHook hook);
// Asks for a line of text, starting from Value; on true Value holds what was confirmed, on
// false (cancelled) it is unchanged.
bool InputQuery(const QString &ACaption, const QString &APrompt, QString &Value);

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONASTERISK = 0x40;

using TBeepHook = std::function<void(unsigned type)>;
TBeepHook SetBeepHook(TBeepHook hook);
// Sounds the beep of the given kind; always succeeds.
bool MessageBeep(unsigned type);

} // namespace vcl
