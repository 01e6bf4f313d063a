// Base of the property pages that show settings as labelled rows. Each field's object
// name is its label, so tests find it as a user would.
#pragma once

#include "PropertyFrame.h"

#include <QString>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QSpinBox;

class TFormPage : public TPropertyPage {
public:
    explicit TFormPage(QString title) : FTitle(std::move(title)) {}
    QString Title() const override { return FTitle; }
    QWidget *Build(IUnknown *object) final;

protected:
    // Adds the rows for the object (the frame's first object).
    virtual void Fill(IUnknown *object) = 0;

    QSpinBox *AddNumber(const QString &label, int minimum, int maximum, int value);
    QDoubleSpinBox *AddReal(const QString &label, double minimum, double maximum, double step, double value);
    QCheckBox *AddSwitch(const QString &label, bool value);
    QLabel *AddText(const QString &label, const QString &text);

private:
    QString FTitle;
    QWidget *FWidget = nullptr;
    QFormLayout *FForm = nullptr;
};

// Registers page class `T` (default-constructible) under `clsid` when the library loads.
template <class T>
bool RegisterPageClass(REFCLSID clsid)
{
    RegisterPropertyPage(clsid, [] { return std::make_unique<T>(); });
    return true;
}
