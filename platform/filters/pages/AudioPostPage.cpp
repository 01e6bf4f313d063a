// The audio post filter's gain per side (4096 is unity) and its switches.
#include "FormPage.h"
#include "PageClasses.h"

#include "dshow/AudioPreFilter.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

using TSet = HRESULT (IAudioPreFilter::*)(BOOL);

class TAudioPostPage final : public TFormPage {
public:
    TAudioPostPage() : TFormPage(QStringLiteral("Audio Post Filter")) {}

    HRESULT Apply() override
    {
        if (!FFilter)
            return S_OK;
        HRESULT hr = FFilter->SetGain(FLeft->value(), FRight->value());
        for (const auto &[box, set] : FSwitches) {
            const HRESULT next = (FFilter.Get()->*set)(box->isChecked() ? TRUE : FALSE);
            if (SUCCEEDED(hr))
                hr = next;
        }
        return hr;
    }

protected:
    void Fill(IUnknown *object) override
    {
        object->QueryInterface(IID_PPV_ARGS(&FFilter));
        if (!FFilter)
            return;
        int left = 0, right = 0;
        FFilter->GetGain(&left, &right);
        FLeft = AddNumber(QStringLiteral("Left gain"), 0, 65535, left);
        FRight = AddNumber(QStringLiteral("Right gain"), 0, 65535, right);
        using TGet = HRESULT (IAudioPreFilter::*)(BOOL *);
        const struct {
            const char *Label;
            TGet Get;
            TSet Set;
        } switches[] = {{"Mute", &IAudioPreFilter::GetMute, &IAudioPreFilter::SetMute},
                        {"Bypass", &IAudioPreFilter::GetBypass, &IAudioPreFilter::SetBypass},
                        {"Swap channels", &IAudioPreFilter::GetSwapChannels, &IAudioPreFilter::SetSwapChannels},
                        {"Mono", &IAudioPreFilter::GetMonoDownmix, &IAudioPreFilter::SetMonoDownmix},
                        {"Invert polarity", &IAudioPreFilter::GetInvertPolarity, &IAudioPreFilter::SetInvertPolarity}};
        for (const auto &s : switches) {
            BOOL on = FALSE;
            (FFilter.Get()->*s.Get)(&on);
            FSwitches.push_back({AddSwitch(QString::fromLatin1(s.Label), on != 0), s.Set});
        }
    }

private:
    ComPtr<IAudioPreFilter> FFilter;
    QSpinBox *FLeft = nullptr, *FRight = nullptr;
    std::vector<std::pair<QCheckBox *, TSet>> FSwitches;
};

const bool registered = RegisterPageClass<TAudioPostPage>(CLSID_AudioPostPage);

} // namespace
