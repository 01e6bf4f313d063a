#include "FormPage.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

QWidget *TFormPage::Build(IUnknown *object)
{
    FWidget = new QWidget;
    FForm = new QFormLayout(FWidget);
    Fill(object);
    return FWidget;
}

QSpinBox *TFormPage::AddNumber(const QString &label, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(FWidget);
    box->setObjectName(label);
    box->setRange(minimum, maximum);
    box->setValue(value);
    FForm->addRow(label, box);
    return box;
}

QDoubleSpinBox *TFormPage::AddReal(const QString &label, double minimum, double maximum, double step, double value)
{
    auto *box = new QDoubleSpinBox(FWidget);
    box->setObjectName(label);
    box->setDecimals(2);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setValue(value);
    FForm->addRow(label, box);
    return box;
}

QCheckBox *TFormPage::AddSwitch(const QString &label, bool value)
{
    auto *box = new QCheckBox(FWidget);
    box->setObjectName(label);
    box->setChecked(value);
    FForm->addRow(label, box);
    return box;
}

QLabel *TFormPage::AddText(const QString &label, const QString &text)
{
    auto *field = new QLabel(text, FWidget);
    field->setObjectName(label);
    FForm->addRow(label, field);
    return field;
}
