#include "core/documents/documentgrid.h"

#include "core/documents/linegrid.h"
#include "core/documents/settlementgrid.h"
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

DocumentGrid *makeDocumentGrid(const DocumentKind &kind, QWidget *window)
{
    switch (kind.gridType) {
    case GridType::Goods:
        return new LineGrid(kind, window);
    case GridType::Settlement:
        return new SettlementGrid(kind, window);
    case GridType::None:
        break;
    }
    return nullptr;
}

} // namespace documents
