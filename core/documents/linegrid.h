// The line grid FG of a goods document's edit window: a caption row and 999 line rows that are
// never added to (removing a line removes its row). Goods come by bar code, goods number or
// the goods picker, priced by the partner's price mode and the price memory; Enter walks along
// a line and on to the next; quantities, discounts and prices recompute the amounts and the
// totals; the whole-document discount reprices every line; a line picker copies lines in.
// Columns 1 to 10 are the same in every goods grid (bar code, goods number, name,
// size, unit, quantity, discount, discounted price, price, amount); the kind's row
// names the rest.
#pragma once

#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"

#include <QObject>

class Grid;
class QSqlQuery;

namespace documents {

class LineGrid : public QObject
{
    Q_OBJECT

public:
    enum Column {
        BarCode = 1,
        GoodsNo = 2,
        GoodsName = 3,
        Spec = 4,
        Unit = 5,
        Qty = 6,
        Discount = 7,
        DPrice = 8,
        Price = 9,
        Amount = 10,
    };
    static constexpr int LineRows = 999;

    LineGrid(const DocumentKind &kind, QWidget *window);

    Grid *grid() const { return m_grid; }

    // The partner the look-ups price for (number and price mode).
    void setPartner(const QString &number, int priceMode);
    QString partnerNo() const { return m_partnerNo; }
    int priceMode() const { return m_priceMode; }
    // F_Discount: the discount the next goods looked up receives.
    int discountForNewLines() const { return m_discount; }
    void setDiscountForNewLines(int discount) { m_discount = discount; }

    // Entry mode 0 (by name), 1 (by number), 2 (by bar code): where Enter on a line's remark
    // goes on in the next line.
    void setEntryMode(int mode);
    int entryColumn() const { return m_entryColumn; }

    // The stored lines, one row each from row 1, as the kind's line procedure gives them;
    // false when there were more than the grid has rows (the rest is not shown).
    bool loadLines(QSqlQuery &rows);
    // The rows whose amount is not blank, as they are saved (the discount columns worked out).
    QList<DocumentLine> linesToSave() const;

    // uTotalSum: the quantity and amount totals of the rows with both, as the boxes show them.
    void totalSum();
    // Every complete row repriced from its quantity, discount and price.
    void recompute();
    // The header's discount applied to every priced line.
    void applyDocumentDiscount(double discount);
    // 删  行: the current row removed when it holds goods or an amount.
    void removeCurrentLine();
    // The first row with no source line (the copy column), no goods and no amount; 0 when
    // none is.
    int firstFreeRow() const;
    void sizeColumns();

signals:
    // The totals as uTotalSum writes them: the quantity a plain number, the amount "###0.00".
    void totalsChanged(const QString &qty, const QString &amount);
    // Esc released in the grid.
    void escapeReleased();

private:
    void beforeEdit(int row, int col, bool *cancel);
    void editKeyPress(int row, int col, int key, const QString &text, bool *discard);
    void afterEdit(int row, int col);
    void enterReleased();
    void openGoodsPicker(int row, int col);
    // Fills and prices the row from the goods found by the column's text; false when none.
    bool lookUp(int row, int col);
    void goTo(int row, int col);
    void repriceRow(int row);
    bool isNumeric(int row, int col) const;
    QString text(int row, int col) const;

    DocumentKind m_kind;
    QWidget *m_window;
    Grid *m_grid;
    QString m_partnerNo;
    int m_priceMode = 0;
    int m_discount = 100;
    int m_entryColumn = GoodsName;
};

} // namespace documents
