// The line grid FG of a goods document's edit window: a caption row and 999 line rows that are
// never added to (removing a line removes its row). Goods come by bar code, goods number or
// the goods picker, priced by the partner's price mode and the price memory; Enter walks along
// a line and on to the next; quantities, discounts and prices recompute the amounts and the
// totals; the whole-document discount reprices every line; a line picker copies lines in.
// Columns 1 to 10 are the same in every goods grid (bar code, goods number, name,
// size, unit, quantity, discount, discounted price, price, amount); the kind's row
// names the rest. The goods split window's grids are the same grid, configured
// (LineGridSpec): fewer rows, any text in the number cells, goods at their cost.
#pragma once

#include "core/documents/documentgrid.h"

#include <functional>

class Grid;
class QSqlQuery;

namespace windows {
struct PickedGoods;
}

namespace documents {

class LineGrid : public DocumentGrid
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
    LineGrid(const DocumentKind &kind, QWidget *window);
    // A line grid outside a document window: its spec, and the names its refusals give the
    // cells (columnOf).
    LineGrid(const LineGridSpec &spec, const LineColumns &line, QWidget *window);

    Grid *grid() const override { return m_grid; }

    // The partner the look-ups price for (number and price mode).
    void setPartner(const QString &number, int priceMode) override;
    QString partnerNo() const { return m_partnerNo; }
    int priceMode() const { return m_priceMode; }
    // F_Discount: the discount the next goods looked up receives.
    int discountForNewLines() const override { return m_discount; }
    void setDiscountForNewLines(int discount) override { m_discount = discount; }
    // The "..." of the name column (and F4 there) calls this instead of opening the goods
    // picker for the window's row.
    void setGoodsPicker(std::function<void(int row)> pick) { m_pickGoods = std::move(pick); }

    // Entry mode 0 (by name), 1 (by number), 2 (by bar code): where Enter on a line's remark
    // goes on in the next line.
    bool hasEntryModes() const override { return true; }
    void setEntryMode(int mode) override;
    int entryColumn() const { return m_entryColumn; }

    // A stored discount of 0 (lines written by unpacking, a split or an assembly) shows as
    // 100: the line is at its full price.
    bool loadLines(QSqlQuery &rows) override;
    // The rows whose amount is not blank, as they are saved (the discount columns worked out).
    QList<DocumentLine> linesToSave() const override;
    // Every row holding anything typed: its goods number, its quantity and price (the cells'
    // own messages), its quantity, discount and prices numbers of 0 or more.
    std::optional<Refusal> checkLines() const override;
    int columnOf(const QString &lineColumn) const override;

    // uTotalSum: the quantity and amount totals of the rows with both, as the boxes show them.
    void totalSum() override;
    // Every complete row repriced from its quantity, discount and price; a row whose cells
    // hold a text the cells refuse loses its amount instead (nothing is computed from it).
    void recompute();
    // The header's discount applied to every priced line, its amount following (0 too); while
    // the discount columns are not in use it changes no line.
    void applyDocumentDiscount(double discount) override;
    // 删  行: the current row removed when it holds anything typed.
    void removeCurrentLine() override;
    // The first row with no source line (the copy column), no goods and no amount; 0 when
    // none is.
    int firstFreeRow() const override;
    void sizeColumns();
    // Every line emptied, the bar-code and discount columns shown or hidden by the book's
    // switches as they stand now, the totals shown.
    void clearRows() override;
    // Goods handed back by the picker's split mode written into the line at their price,
    // undiscounted; the line repriced and its quantity opened.
    void writeGoods(int row, const windows::PickedGoods &goods);
    // Whether a cell of the quantity, discount or price columns holds what it takes: one
    // number, not below 0.
    bool holdsNumber(int row, int col) const;

signals:
    // A goods looked up set the discount for new lines (the split window keeps its own).
    void discountForNewLinesChanged(int discount);

protected:
    // Tabbed into (the Enter walk from the header): the first open line, editing.
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    QString text(int row, int col) const;
    // Whether a shown cell of the row holds text.
    bool holdsInput(int row) const;
    // The bar-code and discount columns by the book's switches.
    void showSwitchedColumns();

    LineGridSpec m_spec;
    LineColumns m_line;
    QWidget *m_window;
    Grid *m_grid;
    std::function<void(int)> m_pickGoods;
    QString m_partnerNo;
    int m_priceMode = 0;
    int m_discount = 100;
    int m_entryColumn = GoodsName;
};

} // namespace documents
