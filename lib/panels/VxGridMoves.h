// Keyboard-style moves of a grid's selection: which moves are allowed from an index.
// Moves never wrap to another row. A grid without columns allows no move.
#pragma once

namespace VxGrid {

// The index a move left or right lands on, or -1 when the move is not allowed (first or
// last column, or the last item).
int HorizontalMoveTarget(int selected, int perRow, int count, bool right);

// Up is allowed below the first row; down from any row up to the last full row (the
// panel then lands on the last item when the row below is short or missing).
bool VerticalMoveAllowed(int selected, int perRow, int count, bool up);

} // namespace VxGrid
