// The configuration values of the outside splitters and decoders: one row per parameter
// the filter answers (a switch for VT_BOOL values, a number otherwise), written back with
// the filter's SetValue; the Moonlight filters then validate and apply them together.
#include "FormPage.h"
#include "PageClasses.h"

#include "com/Variant.h"
#include "dshow/ConfigInterfaces.h"

#include <QCheckBox>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

namespace {

struct TParameter {
    const char *Label;
    GUID Id;
};
const TParameter kParameters[] = {
    {"Quality", GUID_M2VD_QUALITY},
    {"Resolution", EM2VD_Resolution},
    {"Deinterlace", EM2VD_Deinterlace},
    {"Video info format", GUID_M2VD_VIDEO_INFO},
    {"Video info format", EM2VD_FormatVideoInfo},
    {"Hardware acceleration", EM2VD_HardwareAcceleration},
    {"Seek on filter", ML_MPEG2DMX_SEEKONFILTER_SUPPORT},
    {"Initial scan", EMPGDMX_INIT_MODE},
    {"Initial scan length", EMPGDMX_INIT_DATA_LENGTH},
    {"No navigation", EMPGDMX_DISABLE_NAVIGATION},
    {"No navigation scan", EMPGDMX_DISABLE_NAVIGATIONINITSCAN},
    {"No accurate navigation", EMPGDMX_DISABLE_ACCURATENAVIGATION},
    {"Time stamp navigation", EMPGDMX_ALWAYS_PTS_NAVIGATION},
};

// `Config` is IModuleConfig or IMoonlightConfig: GetValue and SetValue by parameter.
template <class Config>
class TConfigPage final : public TFormPage {
public:
    TConfigPage() : TFormPage(QStringLiteral("Settings")) {}

    HRESULT Apply() override
    {
        HRESULT first = S_OK;
        for (TRow &row : FRows) {
            VARIANT value = row.Value;
            if (row.Switch)
                value.boolVal = row.Switch->isChecked() ? VARIANT_TRUE : VARIANT_FALSE;
            else if (value.vt == VT_UI2)
                value.uiVal = static_cast<std::uint16_t>(row.Number->value());
            else
                value.ulVal = static_cast<ULONG>(row.Number->value());
            const HRESULT hr = FConfig->SetValue(&row.Id, &value);
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        }
        if constexpr (std::is_same_v<Config, IMoonlightConfig>) {
            VARIANT reason;
            VariantInit(&reason);
            const HRESULT hr = FConfig->ValidateAndApply(&reason);
            VariantClear(&reason);
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        }
        return first;
    }

protected:
    void Fill(IUnknown *object) override
    {
        object->QueryInterface(IID_PPV_ARGS(&FConfig));
        if (!FConfig)
            return;
        for (const TParameter &p : kParameters) {
            VARIANT value;
            VariantInit(&value);
            if (FConfig->GetValue(&p.Id, &value) != S_OK)
                continue;
            TRow row{p.Id, value, nullptr, nullptr};
            const QString label = QString::fromLatin1(p.Label);
            if (value.vt == VT_BOOL)
                row.Switch = AddSwitch(label, value.boolVal != VARIANT_FALSE);
            else
                row.Number = AddNumber(label, 0, INT_MAX,
                                       value.vt == VT_UI2 ? value.uiVal : static_cast<int>(std::min<ULONG>(value.ulVal, INT_MAX)));
            FRows.push_back(row);
        }
    }

private:
    struct TRow {
        GUID Id;
        VARIANT Value; // as read, numbers and switches only
        QCheckBox *Switch;
        QSpinBox *Number;
    };
    ComPtr<Config> FConfig;
    std::vector<TRow> FRows;
};

const bool registeredModule = RegisterPageClass<TConfigPage<IModuleConfig>>(CLSID_ModuleConfigPage);
const bool registeredMoonlight = RegisterPageClass<TConfigPage<IMoonlightConfig>>(CLSID_MoonlightConfigPage);

} // namespace
