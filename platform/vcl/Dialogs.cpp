#include "Dialogs.h"

#include "Application.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace vcl {

namespace {
TMessageBoxHook gMessageBoxHook;
TBeepHook gBeepHook;
TInputQueryHook gInputQueryHook;
TChoiceHook gChoiceHook;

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
    // A program on its way out asks nothing: the box would hold its exit up.
    if (Application->Terminated())
        return;
    QMessageBox m(IconOf(box.Type), box.Caption, box.Text, QMessageBox::Ok, QApplication::activeWindow());
    m.exec();
}

TChoiceHook SetChoiceHook(TChoiceHook hook)
{
    std::swap(gChoiceHook, hook);
    return hook;
}

int ChooseButton(const TMessageBox &box, const QStringList &Buttons)
{
    if (gChoiceHook)
        return gChoiceHook(box, Buttons);
    if (Application->Terminated())
        return -1;
    QMessageBox m(IconOf(box.Type), box.Caption, box.Text, QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<QAbstractButton *> buttons;
    for (const QString &text : Buttons)
        buttons.push_back(m.addButton(text, QMessageBox::AcceptRole));
    if (!buttons.empty())
        m.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
    m.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), m.clickedButton());
    return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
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
