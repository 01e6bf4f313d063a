// The colour controls of the mixing renderer: brightness, contrast, hue and saturation,
// applied to painted pixels as one colour matrix worked out in luma and chroma.
#pragma once

#include "dshow/VideoInterfaces.h"

class QImage;

struct TProcAmp {
    float Brightness = 0; // added to luma, -100..100
    float Contrast = 1;   // luma gain around black, 0..10
    float Hue = 0;        // chroma rotation in degrees, -180..180
    float Saturation = 1; // chroma gain, 0..10

    bool IsNeutral() const { return Brightness == 0 && Contrast == 1 && Hue == 0 && Saturation == 1; }
    // The range of one control (a single ProcAmpControl9_ bit); false for any other value.
    static bool Range(DWORD property, VMR9ProcAmpControlRange *range);
    // Takes the fields dwFlags names; E_INVALIDARG (nothing changed) for a value out of range.
    HRESULT Set(const VMR9ProcAmpControl &control);
    void Get(VMR9ProcAmpControl *control) const;
    // Applies the controls to 32-bit RGB pixels in place.
    void Apply(QImage &image) const;
};
