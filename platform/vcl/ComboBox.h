// TComboBox: a drop-down box over QComboBox. csDropDown and csSimple let the user type any
// text; csDropDownList only picks an item. ItemIndex is -1 while the text is not the
// selected item's.
#pragma once

#include "WinControl.h"

class QComboBox;

namespace vcl {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent *AOwner);

    TStringList *Items() { return &FItems; }
    void SetItems(const TStringList &value) { FItems.Assign(value); }
    int ItemIndex() const;
    void SetItemIndex(int value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    void Clear();

    // The text changed (typed, or another item chosen).
    TNotifyEvent OnChange;
    // The user chose an item from the list.
    TNotifyEvent OnSelect;

protected:
    QString GetText() const override;
    void StoreText(const QString &value) override;
    virtual void Change();
    virtual void Select();

private:
    QComboBox *Box() const;
    void ItemsChanged();
    TStringList FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    bool FUpdating = false;
};

} // namespace vcl
