// TCheckBox: a check box over QCheckBox. Clicking it (mouse or space) toggles Checked and
// raises OnClick; setting Checked in code raises OnClick as well, as the toolkit does.
#pragma once

#include "WinControl.h"

class QCheckBox;

namespace vcl {

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent *AOwner);

    bool Checked() const { return FChecked; }
    void SetChecked(bool value);

protected:
    QString GetText() const override { return FText; }
    void StoreText(const QString &value) override;
    void ColorChanged() override {}

private:
    QCheckBox *Box() const;
    bool FChecked = false;
};

} // namespace vcl
