/*
 * Puts the cursor on a refused line's cell and opens its editor, ignoring positions outside the
 * grid.
 */
#include "core/documents/documentgrid.h"

#include "platform/grid/grid.h"

namespace documents {

void DocumentGrid::focusCell(int row, int col)
{
    Grid *g = grid();
    if (row < 1 || row >= g->rows() || col < 0 || col >= g->cols()) {
        return;
    }
    g->setFocus();
    g->setCurrentCell(row, col);
    g->startEditing();
}

} // namespace documents
