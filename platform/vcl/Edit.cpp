#include "Edit.h"

#include "Application.h"

#include <QLineEdit>

namespace vcl {

TEdit::TEdit(TComponent *AOwner) : TWinControl(AOwner, new QLineEdit)
{
    FConsumeMouse = false;
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    QObject::connect(Edit(), &QLineEdit::textChanged, Edit(), [this] { CallGuarded(this, [this] { Change(); }); });
}

QLineEdit *TEdit::Edit() const
{
    return static_cast<QLineEdit *>(Handle());
}

QString TEdit::GetText() const
{
    return Handle() ? Edit()->text() : FText;
}

void TEdit::StoreText(const QString &value)
{
    FText = value;
    if (Handle())
        Edit()->setText(value);
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TEdit::SetMaxLength(int value)
{
    if (FMaxLength == value)
        return;
    FMaxLength = value;
    if (Handle())
        Edit()->setMaxLength(value > 0 ? value : 32767);
}

void TEdit::SetReadOnly(bool value)
{
    if (FReadOnly == value)
        return;
    FReadOnly = value;
    if (Handle())
        Edit()->setReadOnly(value);
}

void TEdit::SetPasswordChar(QChar value)
{
    if (FPasswordChar == value)
        return;
    FPasswordChar = value;
    if (Handle())
        Edit()->setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

int TEdit::SelStart() const
{
    if (!Handle())
        return 0;
    return Edit()->hasSelectedText() ? Edit()->selectionStart() : Edit()->cursorPosition();
}

void TEdit::SetSelStart(int value)
{
    if (Handle())
        Edit()->setCursorPosition(value);
}

int TEdit::SelLength() const
{
    return Handle() ? Edit()->selectedText().size() : 0;
}

void TEdit::SetSelLength(int value)
{
    if (Handle())
        Edit()->setSelection(SelStart(), value);
}

void TEdit::SelectAll()
{
    if (Handle())
        Edit()->selectAll();
}

} // namespace vcl
