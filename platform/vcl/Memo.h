// TMemo: a multi-line edit over QPlainTextEdit. Its text uses CR LF between lines, as
// Windows edits do; a lone carriage return stays a character of the text (shown as a
// CR symbol) rather than breaking the line. Lines gives line-wise access to the same text.
#pragma once

#include "WinControl.h"

class QPlainTextEdit;

namespace vcl {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

// The memo's lines, read from and written to the memo itself.
class TMemoLines {
public:
    explicit TMemoLines(TMemo *memo) : FMemo(memo) {}
    int Count() const;
    QString Strings(int index) const;
    void SetStrings(int index, const QString &s);
    int Add(const QString &s);
    void Insert(int index, const QString &s);
    void Delete(int index);
    void Clear();
    // Lines each followed by CR LF.
    QString Text() const;
    void SetText(const QString &text);
    void Assign(const TStringList &source);
    void AssignTo(TStringList &dest) const;

private:
    QStringList Get() const;
    void Set(const QStringList &lines);
    TMemo *FMemo;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent *AOwner);

    TMemoLines *Lines() { return &FLines; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Whether Tab is typed into the memo rather than moving the focus.
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }
    void Clear() { SetText(QString()); }
    void SelectAll();
    int SelStart() const;
    void SetSelStart(int value);

    TNotifyEvent OnChange;

protected:
    QString GetText() const override;
    void StoreText(const QString &value) override;
    virtual void Change();

private:
    QPlainTextEdit *Editor() const;
    void ApplyWrapAndBars();
    TMemoLines FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
    bool FWantTabs = false;
    int FMaxLength = 0;
};

} // namespace vcl
