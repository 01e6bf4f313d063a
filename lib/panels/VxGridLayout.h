// Arithmetic of the thumbnail grids, free of any control: where each item of a grid goes
// and which items are in view. The panels (VxBasePanels, VxRecThumbPanels) feed it their
// bounds and settings on every layout and copy the result onto their item controls, so
// the numbers can be checked without a window.
#pragma once

#include <vector>

namespace VxGrid {

// Round to the nearest integer, halves to the even neighbour (the toolkit's Round).
int RoundTiesToEven(double value);

// Which items a layout found in view, and whether rows lie above or below the window.
struct TVisibleRange {
    int FirstVisible = -1; // first item whose top is inside the window
    int LastVisible = -1;  // last item whose bottom (caption included) is inside the window
    int EndRow = 0;        // row of LastVisible
    bool TopOverflow = false;
    bool BottomOverflow = false;
};

// One item's place: its picture rectangle and whether it lies inside the window.
struct TItemPlace {
    int Left = 0;
    int Top = 0;
    bool FitsTop = false;
    bool FitsBottom = false;
    bool InView() const { return FitsTop && FitsBottom; }
};

struct TGridLayout {
    int ItemsPerWidth = 0;
    int ItemWidth = 0;  // picture width
    int ItemHeight = 0; // picture height
    int PitchX = 0;     // distance between the left edges of neighbouring columns
    int PitchY = 0;     // distance between the tops of neighbouring rows
    std::vector<TItemPlace> Items;
    TVisibleRange Range;
};

// Folds one item's fit into the range. The first item that fits at the top opens the
// range; every item that fits at the bottom extends it.
void AccumulateVisible(TVisibleRange &range, int index, int row, const TItemPlace &place);

// Closes the range after the last item. The range can only come out backwards (last
// below first) when no item fits at both ends, as on a panel shorter than one item; that
// is reported as an empty range (-1, -1) rather than treated as an error.
void FinishVisible(TVisibleRange &range);

// Settings of the item grid panel's own layout (items in the parent's coordinates over
// the panel's area, twelve-item pages, 190 x 142 pictures at the design scale).
struct TBaseGridInput {
    int ItemsPerWidth = 3;
    int Left = 0, Top = 0, Width = 0, Height = 0; // the panel's bounds in its parent
    int Count = 0;                                // items in the list
    int StartRow = 0;
    int CaptionHeight = 0;                        // used in the bottom test
};

// Sizes scale with the panel: horizontally (W - 48n) / 190n, vertically
// (H - 28r) / (685 - 28r) with r = 12 div n, both in single precision. A panel too small
// for the margins gives zero-sized items, never negative ones. ItemsPerWidth 0 lays out
// nothing.
TGridLayout BaseGridLayout(const TBaseGridInput &in);

// The item controls of the base layout relative to the picture at (x, y) of size w x h.
struct TBaseItemControls {
    static int NumberLeft(int x) { return x - 30; }
    static int CaptionLeft(int x) { return x - 20; }
    static int CaptionWidth(int w) { return w + 40; }
    static int CaptionTop(int y, int h) { return y + h + 6; }
};

} // namespace VxGrid
