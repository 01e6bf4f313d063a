#include "VxRecThumbLayout.h"

#include <algorithm>

namespace VxGrid {

std::optional<TRecThumbLayout> RecThumbLayout(const TRecThumbInput &in)
{
    const int M = in.MinWidth;
    if (M <= 0)
        return std::nullopt;

    TRecThumbLayout out;
    const int s = in.SelectWidth;
    const int p = in.Width / 20;
    out.Spacing = p;
    const int n = std::max(1, (in.Width - 2 * s - p) / (M + p));
    out.ItemsPerWidth = n;
    const int iw = std::max(0, (in.Width - 2 * s - (n - 1) * p) / n);

    const float k = static_cast<float>(iw) / static_cast<float>(M);
    out.ItemWidth = RoundTiesToEven(192.0 * static_cast<double>(k));
    out.ItemHeight = RoundTiesToEven(108.0 * static_cast<double>(k));
    out.PitchX = out.ItemWidth + p;
    out.PitchY = out.ItemHeight + p;

    out.Items.reserve(static_cast<size_t>(std::max(0, in.Count)));
    for (int i = 0; i < in.Count; ++i) {
        const int col = i % n;
        const int row = i / n;
        TItemPlace place;
        place.Left = s + col * out.PitchX;
        place.Top = s + (row - in.StartRow) * out.PitchY;
        place.FitsTop = place.Top >= 0;
        place.FitsBottom = place.Top + out.ItemHeight + in.CaptionHeight <= in.Height;
        AccumulateVisible(out.Range, i, row, place);
        out.Items.push_back(place);
    }
    FinishVisible(out.Range);
    return out;
}

} // namespace VxGrid
