#include "VxGridMoves.h"

namespace VxGrid {

int HorizontalMoveTarget(int selected, int perRow, int count, bool right)
{
    if (perRow <= 0)
        return -1;
    const int col = selected % perRow;
    if (right)
        return (col < perRow - 1 && selected < count - 1) ? selected + 1 : -1;
    return col > 0 ? selected - 1 : -1;
}

bool VerticalMoveAllowed(int selected, int perRow, int count, bool up)
{
    if (perRow <= 0)
        return false;
    const int row = selected / perRow;
    return up ? row > 0 : count / perRow - 1 >= row;
}

} // namespace VxGrid
