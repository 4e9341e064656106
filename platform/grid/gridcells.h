// What a Grid and the model behind it both speak of: the rows a grid shows from elsewhere, and
// the editors of a column's cells. Kept apart so that neither includes the other for them.
#pragma once

#include <QString>

// Rows kept elsewhere (a list's records, read on demand) that a grid shows read-only: the grid
// asks for a cell's text only as it paints or reads it, and for more rows as it scrolls to the
// end of those read.
class GridRowSource
{
public:
    virtual ~GridRowSource() = default;
    virtual int rowCount() const = 0;
    // Data row `row` (0 is the grid's row 1) and column `col`.
    virtual QString text(int row, int col) const = 0;
    virtual bool canFetchMore() const { return false; }
    // Reads some more rows; the grid learns of them through Grid::rowSourceGrew.
    virtual void fetchMore() {}
};

// What edits a column's cells: a text box, a drop-down list of items, a tick box (ticked cells
// hold "-1", unticked ones are empty) or a text box with a "..." button.
enum class GridEditor { Text, ComboList, CheckBox, CellButton };
