// The grid FG of a document's edit window, as the window sees it: the goods line grid (every
// goods document), the settlement grid (payments and receipts) or none. The window holds the
// widgets and the wiring; what a line is, how it is checked, totalled and handed to the save
// is the grid's.
#pragma once

#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"

#include <QObject>

#include <optional>

class Grid;
class QSqlQuery;

namespace documents {

class DocumentGrid : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual Grid *grid() const = 0;

    // The stored lines, one row each from row 1, as the kind's line procedure gives them;
    // false when there were more than the grid has rows (the rest is not shown).
    virtual bool loadLines(QSqlQuery &rows) = 0;
    // The lines as the save stores them, each with its grid row.
    virtual QList<DocumentLine> linesToSave() const = 0;
    // The first line the save must refuse (a cell that holds no number the cell takes, an
    // amount without goods): the message, the line column and the grid row; none when all
    // pass. Checked before every save, after the cell being edited is committed.
    virtual std::optional<Refusal> checkLines() const = 0;
    // The grid column showing a line column of the kind's line table; -1 when none does.
    virtual int columnOf(const QString &lineColumn) const = 0;
    // uTotalSum: the two totals the window's boxes show (totalsChanged).
    virtual void totalSum() = 0;
    // The first row a copy-in writes to; 0 when the grid is full.
    virtual int firstFreeRow() const = 0;
    // F_Discount: the discount the next lines receive.
    virtual int discountForNewLines() const = 0;
    virtual void setDiscountForNewLines(int discount) = 0;
    // 删行.
    virtual void removeCurrentLine() = 0;

    // The partner the lines are priced for.
    virtual void setPartner(const QString &, int) {}
    // Whether the lines belong to the partner they were picked for, so that picking another
    // partner empties the grid (after asking).
    virtual bool linesBelongToPartner() const { return false; }
    virtual void clearRows() {}
    // The header's discount (a number, not 0) applied to the lines.
    virtual void applyDocumentDiscount(double) {}
    // The entry modes above the grid (by name, number, bar code); none by default.
    virtual bool hasEntryModes() const { return false; }
    virtual void setEntryMode(int) {}
    // The cell of a refused line made current, its editor open where it has one.
    void focusCell(int row, int col);

signals:
    // The totals: quantity and amount, or the amounts settled and actually paid.
    void totalsChanged(const QString &first, const QString &second);
    // Esc released in the grid.
    void escapeReleased();
};

} // namespace documents
