#include "ComboBox.h"

#include "Application.h"

#include <QComboBox>
#include <QLineEdit>

namespace vcl {

TComboBox::TComboBox(TComponent *AOwner) : TWinControl(AOwner, new QComboBox)
{
    FConsumeMouse = false;
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    QComboBox *box = Box();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(FDropDownCount);
    FItems.OnChange = [this](TObject *) { ItemsChanged(); };
    QObject::connect(box, &QComboBox::currentTextChanged, box, [this] {
        if (!FUpdating)
            CallGuarded(this, [this] { Change(); });
    });
    QObject::connect(box, &QComboBox::activated, box, [this] { CallGuarded(this, [this] { Select(); }); });
}

QComboBox *TComboBox::Box() const
{
    return static_cast<QComboBox *>(Handle());
}

void TComboBox::ItemsChanged()
{
    QComboBox *box = Box();
    if (!box)
        return;
    FUpdating = true;
    const QString text = box->currentText();
    const int index = ItemIndex();
    box->clear();
    box->addItems(FItems.ToQStringList());
    // The chosen item stays chosen while the list still reaches it; typed text stays.
    box->setCurrentIndex(index < box->count() ? index : -1);
    if (FStyle != csDropDownList)
        box->setEditText(text);
    FUpdating = false;
}

int TComboBox::ItemIndex() const
{
    QComboBox *box = Box();
    if (!box)
        return -1;
    const int i = box->currentIndex();
    if (i < 0 || (box->isEditable() && box->itemText(i) != box->currentText()))
        return -1;
    return i;
}

void TComboBox::SetItemIndex(int value)
{
    QComboBox *box = Box();
    if (!box || value == ItemIndex())
        return;
    if (value < -1 || value >= box->count())
        value = -1;
    box->setCurrentIndex(value);
    if (value < 0 && box->isEditable())
        box->setEditText(QString());
}

QString TComboBox::GetText() const
{
    return Box() ? Box()->currentText() : FText;
}

void TComboBox::StoreText(const QString &value)
{
    FText = value;
    QComboBox *box = Box();
    if (!box)
        return;
    if (box->isEditable()) {
        const int i = box->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        box->setCurrentIndex(i);
        box->setEditText(value);
    } else {
        // A drop-down list shows only its items: other texts select nothing.
        box->setCurrentIndex(box->findText(value, Qt::MatchFixedString));
    }
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    if (QComboBox *box = Box()) {
        const int index = ItemIndex();
        box->setEditable(value != csDropDownList);
        if (box->lineEdit())
            box->setInsertPolicy(QComboBox::NoInsert);
        box->setCurrentIndex(index);
    }
}

void TComboBox::SetDropDownCount(int value)
{
    if (FDropDownCount == value)
        return;
    FDropDownCount = value;
    if (Box())
        Box()->setMaxVisibleItems(value);
}

void TComboBox::Clear()
{
    FItems.Clear();
    SetText(QString());
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
}

} // namespace vcl
