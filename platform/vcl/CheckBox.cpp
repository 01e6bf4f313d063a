#include "CheckBox.h"

#include "Application.h"

#include <QCheckBox>

namespace vcl {

TCheckBox::TCheckBox(TComponent *AOwner) : TWinControl(AOwner, new QCheckBox)
{
    FConsumeMouse = false;
    FMouseClicks = false;
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
    QObject::connect(Box(), &QCheckBox::toggled, Box(), [this](bool on) {
        CallGuarded(this, [this, on] { SetChecked(on); });
    });
}

QCheckBox *TCheckBox::Box() const
{
    return static_cast<QCheckBox *>(Handle());
}

void TCheckBox::StoreText(const QString &value)
{
    FText = value;
    if (Handle())
        Box()->setText(value);
}

void TCheckBox::SetChecked(bool value)
{
    if (FChecked == value)
        return;
    FChecked = value;
    if (Handle() && Box()->isChecked() != value)
        Box()->setChecked(value);
    Click();
}

} // namespace vcl
