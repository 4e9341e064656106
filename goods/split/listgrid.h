// The two lists of the goods split window (the packing rules VFG, the history SCFG): read-only
// grids with a hidden id column, filled from a procedure of the book, ending in 50 empty lines.
#pragma once

#include <QStringList>

class Grid;
class QWidget;

namespace split {

// A list grid: column 0 the hidden id, headed "编号", then the captions.
Grid *makeListGrid(const char *name, const QStringList &captions, QWidget *parent);

// The procedure's rows (run without argument), one line each with the fields in the grid's
// order (nulls empty), then 50 empty lines, striped, the columns fitted. False, after the
// message, when the book cannot be read.
bool fillListGrid(Grid *grid, const QString &procedure, const QStringList &fields);

} // namespace split
