#include "RadioGroup.h"

#include "Application.h"

#include <QGroupBox>
#include <QRadioButton>

namespace vcl {

TRadioGroup::TRadioGroup(TComponent *AOwner) : TWinControl(AOwner, new QGroupBox)
{
    FConsumeMouse = false;
    FMouseClicks = false;
    SetParentColor(true);
    SetTabStop(true);
    SetBounds(0, 0, 185, 105);
    FItems.OnChange = [this](TObject *) { Rebuild(); };
}

QGroupBox *TRadioGroup::Box() const
{
    return static_cast<QGroupBox *>(Handle());
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return index >= 0 && index < static_cast<int>(FButtons.size()) ? FButtons[static_cast<size_t>(index)] : nullptr;
}

void TRadioGroup::StoreText(const QString &value)
{
    FText = value;
    if (Box())
        Box()->setTitle(value);
}

void TRadioGroup::Rebuild()
{
    QGroupBox *box = Box();
    if (!box)
        return;
    for (QRadioButton *b : FButtons)
        delete b;
    FButtons.clear();
    for (int i = 0; i < FItems.Count(); ++i) {
        // Buttons are not exclusive in Qt's sense, so that no item may be checked.
        auto *b = new QRadioButton(FItems.Strings(i), box);
        b->setAutoExclusive(false);
        b->setChecked(i == FItemIndex);
        QObject::connect(b, &QRadioButton::clicked, b, [this, i] { CallGuarded(this, [this, i] { ButtonClicked(i); }); });
        b->show();
        FButtons.push_back(b);
    }
    if (FItemIndex >= FItems.Count())
        FItemIndex = -1;
    Arrange();
}

void TRadioGroup::Arrange()
{
    if (FButtons.empty())
        return;
    const int count = static_cast<int>(FButtons.size());
    const int columns = std::max(1, FColumns);
    const int perColumn = (count + columns - 1) / columns;
    const int top = Box()->fontMetrics().height();
    const int width = (Width() - 16) / columns;
    const int height = std::max(1, (Height() - top - 4) / perColumn);
    for (int i = 0; i < count; ++i)
        FButtons[static_cast<size_t>(i)]->setGeometry(8 + (i / perColumn) * width, top + (i % perColumn) * height,
                                                      width, height);
}

void TRadioGroup::Resize()
{
    Arrange();
    TWinControl::Resize();
}

void TRadioGroup::SetColumns(int value)
{
    value = std::clamp(value, 1, 16);
    if (FColumns == value)
        return;
    FColumns = value;
    Arrange();
}

void TRadioGroup::ButtonClicked(int index)
{
    // A checked button stays checked when clicked again.
    if (QRadioButton *b = Button(index))
        b->setChecked(true);
    SetItemIndex(index);
}

void TRadioGroup::SetItemIndex(int value)
{
    if (value < -1 || value >= FItems.Count())
        value = -1;
    if (FItemIndex == value)
        return;
    FItemIndex = value;
    for (int i = 0; i < static_cast<int>(FButtons.size()); ++i)
        FButtons[static_cast<size_t>(i)]->setChecked(i == value);
    if (!ComponentState().Contains(csLoading))
        Click();
}

} // namespace vcl
