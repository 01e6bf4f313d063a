#include "Button.h"

#include "Application.h"
#include "Form.h"

#include <QPushButton>

namespace vcl {

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner, new QPushButton)
{
    FConsumeMouse = false;
    FMouseClicks = false;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { CallGuarded(this, [this] { Click(); }); });
}

QPushButton *TButton::Button() const
{
    return static_cast<QPushButton *>(Handle());
}

QString TButton::GetText() const
{
    return FText;
}

void TButton::StoreText(const QString &value)
{
    FText = value;
    if (Handle())
        Button()->setText(value);
}

void TButton::SetDefault(bool value)
{
    if (FDefault == value)
        return;
    FDefault = value;
    if (Handle())
        Button()->setDefault(value);
}

void TButton::Click()
{
    if (FModalResult != mrNone)
        if (TForm *form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    // Enter on a focused button clicks it, as Windows buttons do.
    if (Key == VK_RETURN && Shift.Empty()) {
        Key = 0;
        Click();
    }
}

} // namespace vcl
