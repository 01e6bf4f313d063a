// TEdit: a one-line edit box over QLineEdit. OnChange follows every change of the text,
// typed or set in code.
#pragma once

#include "WinControl.h"

class QLineEdit;

namespace vcl {

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent *AOwner);

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    void SelectAll();
    void Clear() { SetText(QString()); }

    TNotifyEvent OnChange;

protected:
    QString GetText() const override;
    void StoreText(const QString &value) override;
    virtual void Change();

private:
    QLineEdit *Edit() const;
    int FMaxLength = 0;
    bool FReadOnly = false;
    QChar FPasswordChar;
};

} // namespace vcl
