// Message boxes and beeps. Both go through replaceable hooks so tests (and programs run
// without a display) can see them; by default a box is a modal QMessageBox and a beep is
// the system's.
#pragma once

#include <QString>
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
