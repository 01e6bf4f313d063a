// TRadioGroup: a captioned frame of radio buttons, one per item, laid out in Columns
// (filled column by column). ItemIndex is the checked item or -1; a change of it, by the
// user or in code outside loading, raises OnClick.
#pragma once

#include "WinControl.h"

#include <vector>

class QGroupBox;
class QRadioButton;

namespace vcl {

class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent *AOwner);

    TStringList *Items() { return &FItems; }
    void SetItems(const TStringList &value) { FItems.Assign(value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    // The radio button of an item, for tests and the platform layer.
    QRadioButton *Button(int index) const;

protected:
    QString GetText() const override { return FText; }
    void StoreText(const QString &value) override;
    void Resize() override;

private:
    QGroupBox *Box() const;
    void Rebuild();
    void Arrange();
    void ButtonClicked(int index);
    TStringList FItems;
    std::vector<QRadioButton *> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
};

} // namespace vcl
