#include "platform/grid/grid.h"

void stripeGridRows(Grid *grid)
{
    grid->setRowHeightTwips(0, 368);
    if (grid->rows() <= 1) {
        return;
    }
    // Every cell takes the stripe colour, as if painted one by one; colours given afterwards win.
    grid->clearBackgrounds();
    grid->setStriped(true);
    grid->setDefaultRowHeightTwips(300);
    grid->setCurrentCell(grid->rows() - 1, grid->cols() - 1);
}
