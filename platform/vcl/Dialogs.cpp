#include "Dialogs.h"

#include "Application.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace vcl {

namespace {
TMessageBoxHook gMessageBoxHook;
TBeepHook gBeepHook;
TInputQueryHook gInputQueryHook;

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook)
{
    std::swap(gMessageBoxHook, hook);
    return hook;
}

void ShowMessageBox(const TMessageBox &box)
{
    if (gMessageBoxHook) {
        gMessageBoxHook(box);
        return;
    }
    QMessageBox m(IconOf(box.Type), box.Caption, box.Text, QMessageBox::Ok, QApplication::activeWindow());
    m.exec();
}

void ShowMessage(const QString &Msg)
{
    ShowMessageBox({Application->Title(), Msg, mtCustom});
}

TInputQueryHook SetInputQueryHook(TInputQueryHook hook)
{
    std::swap(gInputQueryHook, hook);
    return hook;
}

bool InputQuery(const QString &ACaption, const QString &APrompt, QString &Value)
{
    QString answer = Value;
    bool ok = false;
    if (gInputQueryHook) {
        ok = gInputQueryHook(ACaption, APrompt, answer);
    } else {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(ACaption);
        dialog.setLabelText(APrompt);
        dialog.setTextValue(Value);
        ok = dialog.exec() == QDialog::Accepted;
        answer = dialog.textValue();
    }
    if (ok)
        Value = answer;
    return ok;
}

TBeepHook SetBeepHook(TBeepHook hook)
{
    std::swap(gBeepHook, hook);
    return hook;
}

bool MessageBeep(unsigned type)
{
    if (gBeepHook)
        gBeepHook(type);
    else
        QApplication::beep();
    return true;
}

} // namespace vcl
