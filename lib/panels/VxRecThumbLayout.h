// Arithmetic of the recording thumbnail grid: 16:9 pictures sized from the smallest item
// width, spaced by a twentieth of the panel's width, a selection-frame margin around the
// grid. Pure; the panel copies the result onto its item controls.
#pragma once

#include "VxGridLayout.h"

#include <optional>

namespace VxGrid {

struct TRecThumbInput {
    int Width = 0, Height = 0; // the panel's client size
    int SelectWidth = 4;       // margin kept free for the selection frame
    int MinWidth = 192;        // smallest item width
    int Count = 0;
    int StartRow = 0;
    int CaptionHeight = 0;     // used in the bottom test
};

struct TRecThumbLayout : TGridLayout {
    int Spacing = 0; // gap between items, Width div 20
};

// Items per row n = (W - 2s - p) div (M + p), item width iw = (W - 2s - (n-1)p) div n,
// pictures 192k x 108k with k = iw / M in single precision.
//
// The grid is meant for widths where one item at least fits and M <= iw < 2M. Outside
// that range the panel still shows one column: at widths where not even one item of
// MinWidth fits, a single item takes the width that is left (down to zero, never
// negative); where a single item would be 2M or wider it simply grows with the panel.
// No layout (nullopt) while MinWidth is not positive.
std::optional<TRecThumbLayout> RecThumbLayout(const TRecThumbInput &in);

// The item controls relative to the picture at (x, y) of height h, spacing p.
struct TRecItemControls {
    static int NumberLeft(int x, int p) { return x + p / 4; }
    static int NumberTop(int y, int p, int labelHeight) { return y + p / 4 + labelHeight; }
    static int CaptionTop(int y, int h, int p) { return y + h + p / 4; }
};

} // namespace VxGrid
