#include "ProcAmp.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct TRange {
    DWORD Bit;
    float Min, Max, Default, Step;
};
constexpr std::array<TRange, 4> kRanges{{{ProcAmpControl9_Brightness, -100, 100, 0, 1},
                                         {ProcAmpControl9_Contrast, 0, 10, 1, 0.01f},
                                         {ProcAmpControl9_Hue, -180, 180, 0, 1},
                                         {ProcAmpControl9_Saturation, 0, 10, 1, 0.01f}}};

const TRange *RangeOf(DWORD bit)
{
    for (const TRange &r : kRanges)
        if (r.Bit == bit)
            return &r;
    return nullptr;
}

using TMatrix = std::array<std::array<double, 4>, 3>; // rows R, G, B; columns R, G, B, offset

TMatrix Multiply(const TMatrix &a, const TMatrix &b)
{
    TMatrix m{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = c == 3 ? a[r][3] : 0;
            for (int k = 0; k < 3; ++k)
                sum += a[r][k] * b[k][c];
            m[r][c] = sum;
        }
    }
    return m;
}

} // namespace

bool TProcAmp::Range(DWORD property, VMR9ProcAmpControlRange *range)
{
    const TRange *r = RangeOf(property);
    if (!r)
        return false;
    range->MinValue = r->Min;
    range->MaxValue = r->Max;
    range->DefaultValue = r->Default;
    range->StepSize = r->Step;
    return true;
}

HRESULT TProcAmp::Set(const VMR9ProcAmpControl &control)
{
    const std::array<std::pair<DWORD, float>, 4> values{{{ProcAmpControl9_Brightness, control.Brightness},
                                                         {ProcAmpControl9_Contrast, control.Contrast},
                                                         {ProcAmpControl9_Hue, control.Hue},
                                                         {ProcAmpControl9_Saturation, control.Saturation}}};
    for (const auto &[bit, value] : values) {
        const TRange *r = RangeOf(bit);
        if ((control.dwFlags & bit) && !(value >= r->Min && value <= r->Max))
            return E_INVALIDARG;
    }
    if (control.dwFlags & ProcAmpControl9_Brightness)
        Brightness = control.Brightness;
    if (control.dwFlags & ProcAmpControl9_Contrast)
        Contrast = control.Contrast;
    if (control.dwFlags & ProcAmpControl9_Hue)
        Hue = control.Hue;
    if (control.dwFlags & ProcAmpControl9_Saturation)
        Saturation = control.Saturation;
    return S_OK;
}

void TProcAmp::Get(VMR9ProcAmpControl *control) const
{
    control->dwFlags = ProcAmpControl9_Mask;
    control->Brightness = Brightness;
    control->Contrast = Contrast;
    control->Hue = Hue;
    control->Saturation = Saturation;
}

void TProcAmp::Apply(QImage &image) const
{
    if (IsNeutral() || image.depth() != 32)
        return;
    // RGB to luma and chroma, the controls there, and back, folded into one matrix.
    const TMatrix toYuv{{{0.299, 0.587, 0.114, 0}, {-0.168736, -0.331264, 0.5, 0}, {0.5, -0.418688, -0.081312, 0}}};
    const double angle = Hue * std::numbers::pi / 180, c = std::cos(angle) * Saturation, s = std::sin(angle) * Saturation;
    const TMatrix controls{{{Contrast, 0, 0, 16 * (1 - Contrast) + Brightness}, {0, c, -s, 0}, {0, s, c, 0}}};
    const TMatrix toRgb{{{1, 0, 1.402, 0}, {1, -0.344136, -0.714136, 0}, {1, 1.772, 0, 0}}};
    const TMatrix m = Multiply(toRgb, Multiply(controls, toYuv));
    std::array<std::array<int, 4>, 3> fixed{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            fixed[r][k] = static_cast<int>(std::lround(m[r][k] * 4096 + (k == 3 ? 2048 : 0)));
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int in[3] = {qRed(px[x]), qGreen(px[x]), qBlue(px[x])};
            int out[3];
            for (int r = 0; r < 3; ++r)
                out[r] = std::clamp((fixed[r][0] * in[0] + fixed[r][1] * in[1] + fixed[r][2] * in[2] + fixed[r][3]) >> 12, 0, 255);
            px[x] = qRgba(out[0], out[1], out[2], qAlpha(px[x]));
        }
    }
}
