// The line grids of the goods split window: FG on the split page (the goods a split gives) and
// VSFG on the assembly page (the goods an assembly takes). A line is entered by goods name
// through the goods picker, by goods number or by bar code; Enter walks along the line; the
// discounted price and the amount follow the quantity, price and discount, and the totals
// follow the lines. Lines are filled from the top: a line below one without an amount cannot
// be edited.
#pragma once

#include "goods/split/splitstore.h"
#include "platform/grid/grid.h"

class SplitLineGrid : public Grid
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
        DiscountedPrice = 8,
        Price = 9,
        Amount = 10,
        Remark = 11,
        Columns = 13,
    };
    static constexpr int Lines = 49;

    // assembly: the assembly page's grid (a blank goods number is edited again at Enter).
    SplitLineGrid(bool assembly, QWidget *parent = nullptr);

    // The caption row and 49 empty lines, the bar-code and discount columns shown or hidden by
    // the grid flags, striped, columns fitted.
    void reset();

    // Where line entry resumes on the next line: GoodsName, GoodsNo or BarCode.
    int entryColumn() const { return m_entryColumn; }
    void setEntryColumn(int column) { m_entryColumn = column; }

    // Amounts of the complete lines (goods number, quantity and price given) written again,
    // then the totals, then the column widths.
    void recompute();
    // Over the lines with a quantity and an amount: the quantity total as a plain number, the
    // amount total with two decimals.
    QString quantityTotal() const;
    QString amountTotal() const;

    // The lines a save writes (goods number and amount given), by their row numbers.
    QList<int> savedRows() const;
    split::Line line(int row) const;
    // The first saved line whose quantity is no number, or 0.
    int firstBadQuantity() const;

    // 删  行: the current line goes when it holds a goods number or an amount.
    void removeCurrentLine();

    // The goods of the goods picker's split mode written into the current line (assembly page).
    void writeGoods(int row, const QString &number, const QString &name, const QString &spec,
                    const QString &unit, double price);

    // The goods picker's discount for new lines, shared with the window (F_Discount).
    void setDiscountSink(std::function<void(int)> sink) { m_discountSink = std::move(sink); }

    // A text a number check accepts.
    static bool isNumber(const QString &text);

signals:
    void totalsChanged();
    // The "..." of the name column.
    void goodsButtonClicked(int row);
    // Esc outside an open cell.
    void escapePressed();

private:
    void enter();
    // The goods whose bar code or number (by column) is the cell's text, filled into the line;
    // false when the walk ends here.
    bool lookUp(int row, int column);
    void moveTo(int row, int column);
    void applyDiscount(int row);

    bool m_assembly;
    int m_entryColumn = GoodsName;
    std::function<void(int)> m_discountSink;
};
