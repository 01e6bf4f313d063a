// The colour controls of the common player: brightness, contrast, hue and saturation of
// the VMR9's ProcAmp. Their ranges come from the connected renderer; the stored settings
// are sent again whenever the renderer connects.
#include "VxCommonPlayer.h"

#include "dshow/VideoInterfaces.h"

#include <array>
#include <utility>

namespace {
constexpr DWORD kProcAmpRecordSize = sizeof(VMR9ProcAmpControl);

// The field of a ProcAmp record that the control bit names.
float &FieldOf(VMR9ProcAmpControl &record, DWORD flag)
{
    switch (flag) {
    case ProcAmpControl9_Brightness: return record.Brightness;
    case ProcAmpControl9_Contrast: return record.Contrast;
    case ProcAmpControl9_Hue: return record.Hue;
    default: return record.Saturation;
    }
}
} // namespace

std::array<std::pair<TColorControl *, DWORD>, 4> TVxCommonPlayer::ColorControls()
{
    return {{{&FBrightnessControl, ProcAmpControl9_Brightness},
             {&FContrastControl, ProcAmpControl9_Contrast},
             {&FHueControl, ProcAmpControl9_Hue},
             {&FSaturationControl, ProcAmpControl9_Saturation}}};
}

bool TVxCommonPlayer::GetColorParamSettings()
{
    FColorControlSupport = false;
    if (!FVideoRenderer || FVideoMode != vmVMR9 || !FRendererConnected) return false;
    ComPtr<IVMRMixerControl9> mixer;
    if (FAILED(FVideoRenderer.As(&mixer))) return false;
    VMR9ProcAmpControl current{};
    current.dwSize = kProcAmpRecordSize;
    current.dwFlags = ProcAmpControl9_Mask;
    if (mixer->GetProcAmpControl(0, &current) != S_OK) return false;
    for (auto [control, flag] : ColorControls()) {
        VMR9ProcAmpControlRange range{};
        range.dwSize = sizeof(range);
        range.dwProperty = flag;
        if (SUCCEEDED(mixer->GetProcAmpControlRange(0, &range)) && (range.dwProperty & flag)) {
            control->MinValue = range.MinValue;
            control->MaxValue = range.MaxValue;
            control->DefaultValue = range.DefaultValue;
            control->StepSize = range.StepSize;
            control->Supports = true;
            FColorControlSupport = true;
        } else {
            control->Supports = false;
        }
    }
    return true;
}

void TVxCommonPlayer::FillProcAmpValues(VMR9ProcAmpControl &Control)
{
    Control = {};
    Control.dwSize = kProcAmpRecordSize;
    for (auto [control, flag] : ColorControls()) {
        if (!control->Supports) continue;
        Control.dwFlags |= flag;
        FieldOf(Control, flag) = control->Value;
    }
}

void TVxCommonPlayer::WriteColorControl(TColorControl &Stored, const TColorControl &Value, DWORD Flag)
{
    if (FVideoMode != vmVMR9) return;
    ComPtr<IVMRMixerControl9> mixer;
    if (FRendererConnected && Stored.Supports && FVideoRenderer && SUCCEEDED(FVideoRenderer.As(&mixer))) {
        VMR9ProcAmpControl record;
        FillProcAmpValues(record);
        FieldOf(record, Flag) = Value.Value;
        if (mixer->SetProcAmpControl(0, &record) == S_OK) Stored = Value;
    } else {
        Stored = Value;
    }
    FColorsLoaded = true;
}

void TVxCommonPlayer::SetBrightnessControl(const TColorControl &Value)
{
    WriteColorControl(FBrightnessControl, Value, ProcAmpControl9_Brightness);
}

void TVxCommonPlayer::SetContrastControl(const TColorControl &Value)
{
    WriteColorControl(FContrastControl, Value, ProcAmpControl9_Contrast);
}

void TVxCommonPlayer::SetHueControl(const TColorControl &Value)
{
    WriteColorControl(FHueControl, Value, ProcAmpControl9_Hue);
}

void TVxCommonPlayer::SetSaturationControl(const TColorControl &Value)
{
    WriteColorControl(FSaturationControl, Value, ProcAmpControl9_Saturation);
}

void TVxCommonPlayer::SetToDefault()
{
    for (auto [control, flag] : ColorControls()) {
        TColorControl reset = *control;
        reset.Value = reset.DefaultValue;
        WriteColorControl(*control, reset, flag);
    }
}

void TVxCommonPlayer::SetRendererConnected(bool Value)
{
    if (Value == FRendererConnected) return;
    FRendererConnected = Value;
    if (OnRendererConnected) OnRendererConnected(this, Value);
    if (!Value) return;
    GetColorParamSettings();
    // Sends the stored settings to the renderer that just connected.
    for (auto [control, flag] : ColorControls()) WriteColorControl(*control, TColorControl(*control), flag);
}
