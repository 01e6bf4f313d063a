// The mixing renderer's colour controls: brightness, contrast, hue and saturation within
// the ranges the renderer reports, written back as one ProcAmp record.
#include "FormPage.h"
#include "PageClasses.h"

#include "dshow/VideoInterfaces.h"

#include <QDoubleSpinBox>

namespace {

class TProcAmpPage final : public TFormPage {
public:
    TProcAmpPage() : TFormPage(QStringLiteral("Color Controls")) {}

    HRESULT Apply() override
    {
        if (!FMixer)
            return S_OK;
        VMR9ProcAmpControl control{sizeof(control), 0, 0, 0, 0, 0};
        float *values[] = {&control.Brightness, &control.Contrast, &control.Hue, &control.Saturation};
        for (int i = 0; i < 4; ++i) {
            if (FBoxes[i]) {
                control.dwFlags |= 1u << i;
                *values[i] = static_cast<float>(FBoxes[i]->value());
            }
        }
        return FMixer->SetProcAmpControl(0, &control);
    }

protected:
    void Fill(IUnknown *object) override
    {
        object->QueryInterface(IID_PPV_ARGS(&FMixer));
        VMR9ProcAmpControl control{sizeof(control), ProcAmpControl9_Mask, 0, 0, 0, 0};
        if (!FMixer || FMixer->GetProcAmpControl(0, &control) != S_OK) {
            AddText(QStringLiteral("Status"), QStringLiteral("No colour controls"));
            FMixer = nullptr;
            return;
        }
        const char *names[] = {"Brightness", "Contrast", "Hue", "Saturation"};
        const float values[] = {control.Brightness, control.Contrast, control.Hue, control.Saturation};
        for (int i = 0; i < 4; ++i) {
            VMR9ProcAmpControlRange range{sizeof(range), 1u << i, 0, 0, 0, 0};
            if (FMixer->GetProcAmpControlRange(0, &range) == S_OK)
                FBoxes[i] = AddReal(QString::fromLatin1(names[i]), range.MinValue, range.MaxValue, range.StepSize, values[i]);
        }
    }

private:
    ComPtr<IVMRMixerControl9> FMixer;
    QDoubleSpinBox *FBoxes[4] = {};
};

const bool registered = RegisterPageClass<TProcAmpPage>(CLSID_ProcAmpPage);

} // namespace
