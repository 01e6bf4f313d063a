#include "VxGridLayout.h"

#include <algorithm>
#include <cmath>

namespace VxGrid {

int RoundTiesToEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5)
        return static_cast<int>(down) + 1;
    if (fraction < 0.5)
        return static_cast<int>(down);
    const int even = static_cast<int>(down);
    return (even % 2 == 0) ? even : even + 1;
}

void AccumulateVisible(TVisibleRange &range, int index, int row, const TItemPlace &place)
{
    if (place.FitsTop) {
        if (range.FirstVisible == -1)
            range.FirstVisible = index;
    } else {
        range.TopOverflow = true;
    }
    if (place.FitsBottom) {
        range.LastVisible = index;
        range.EndRow = row;
    } else {
        range.BottomOverflow = true;
    }
}

void FinishVisible(TVisibleRange &range)
{
    if (range.LastVisible < range.FirstVisible) {
        range.FirstVisible = -1;
        range.LastVisible = -1;
    }
}

TGridLayout BaseGridLayout(const TBaseGridInput &in)
{
    TGridLayout out;
    const int n = in.ItemsPerWidth;
    out.ItemsPerWidth = n;
    if (n <= 0)
        return out;

    const int r = 12 / n;
    // Single precision as the panel has always used; the products with 190 and 142 below
    // are exact in double, so only these two roundings happen.
    const float sw = static_cast<float>(in.Width - 48 * n) / static_cast<float>(190 * n);
    const float sh = static_cast<float>(in.Height - 28 * r) / static_cast<float>(685 - 28 * r);
    out.ItemWidth = std::max(0, RoundTiesToEven(190.0 * static_cast<double>(sw)));
    out.ItemHeight = std::max(0, RoundTiesToEven(142.0 * static_cast<double>(sh)));
    out.PitchX = out.ItemWidth + 48;
    out.PitchY = out.ItemHeight + 28;

    out.Items.reserve(static_cast<size_t>(std::max(0, in.Count)));
    for (int i = 0; i < in.Count; ++i) {
        const int col = i % n;
        const int row = i / n;
        TItemPlace place;
        place.Left = in.Left + 48 + col * out.PitchX;
        place.Top = in.Top + (row - in.StartRow) * out.PitchY;
        place.FitsTop = place.Top >= 0;
        place.FitsBottom = place.Top + out.ItemHeight + in.CaptionHeight <= in.Height;
        AccumulateVisible(out.Range, i, row, place);
        out.Items.push_back(place);
    }
    FinishVisible(out.Range);
    return out;
}

} // namespace VxGrid
