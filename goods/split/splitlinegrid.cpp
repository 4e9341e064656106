/*
 * Runs an editable grid in which each line is one goods item with quantity, prices and amount. The
 * cell texts are the only store of the line data: every calculation reads them, writes rounded
 * text back and signals totalsChanged. Goods arrive through writeGoods or through lookUp, which
 * enter calls when Enter is released on a bar code or goods number. Both then recompute and open
 * the quantity cell. For saving, savedRows picks the lines and line turns each into a split::Line.
 */
#include "goods/split/splitlinegrid.h"

#include "core/session.h"
#include "platform/decimalsum.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QHeaderView>

#include <cmath>

namespace {

// One caption per column, in the order of the Column enum. The first and last columns are hidden
// by the constructor.
const char *const Captions[SplitLineGrid::Columns] = {
    "编号", "货品条码", "货品编号", "货 品 名 称", "规  格", "单 位", "数 量",
    "折扣", "折扣价",   "单  价",   "金  额",      "备 注",  ""};

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Rounds to two decimals as text. Later steps read this text back, so they calculate with the
// rounded value.
QString money(double value)
{
    return formatNumber(value, u"###0.00");
}

} // namespace

SplitLineGrid::SplitLineGrid(bool assembly, QWidget *parent) : Grid(parent), m_assembly(assembly)
{
    setObjectName(QLatin1String(assembly ? "VSFG" : "FG"));
    setCols(Columns);
    for (int c = 0; c < Columns; ++c) {
        setTextMatrix(0, c, QString::fromUtf8(Captions[c]));
    }
    setColHidden(0, true);
    setColHidden(Columns - 1, true);
    setEditable(true);
    for (int c = BarCode; c <= Remark; ++c) {
        setColEditable(c, c != Amount);
    }
    setColEditor(GoodsName, Editor::CellButton);
    setColFormat(Discount, QStringLiteral("###0"));
    for (int c : {DiscountedPrice, Price, Amount}) {
        setColFormat(c, QStringLiteral("###0.00"));
    }
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Room to type a name, a size or a remark before the column grows to its text.
    for (const auto &[column, twips] : {std::pair{GoodsName, 2400}, {Spec, 1500}, {Remark, 2400}}) {
        setColMinWidthTwips(column, twips);
    }
    // Enter is handled by enter() through keyUp, so the grid's own step to the right is switched
    // off.
    setEnterMovesRight(false);

    connect(this, &Grid::cellClicked, this, [this](int row, int) {
        if (row >= 1) {
            startEditing();
        }
    });
    // While row 2 has no amount, row 3 refuses editing. Row 1 has no line above it and is exempt.
    // The rule also applies to cells opened by moveTo.
    connect(this, &Grid::beforeEdit, this, [this](int row, int col, bool *cancel) {
        // The amount follows the line; lines are filled one after the other from the top.
        if (col == Amount || (row > 1 && blank(textMatrix(row - 1, Amount)))) {
            *cancel = true;
        }
    });
    connect(this, &Grid::afterEdit, this, [this](int, int) { recompute(); });
    connect(this, &Grid::cellButtonClicked, this, [this](int row, int col) {
        if (col == GoodsName) {
            emit goodsButtonClicked(row);
        }
    });
    connect(this, &Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter();
        }
    });
    connect(this, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            emit escapePressed();
        }
    });
}

void SplitLineGrid::reset()
{
    // An open editor is closed while its row still exists.
    if (isEditing()) {
        commitEditing();
    }
    // Going down to the caption row first discards the old lines, so the 49 rows added next start
    // empty.
    setRows(1);
    setRows(Lines + 1);
    const bool barCode = session().isBarCode != 0;
    const bool discount = session().isDiscount != 0;
    setColHidden(BarCode, !barCode);
    setColHidden(Discount, !discount);
    setColHidden(DiscountedPrice, !discount);
    setTextMatrix(0, Price, discount ? QStringLiteral("单  价") : QStringLiteral("单 价"));
    stripeGridRows(this);
    autoSizeCols();
    emit totalsChanged();
}

bool SplitLineGrid::isNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// With price 9.99, discount 85.4 and quantity 10, the discount becomes 85, the discounted price
// 8.4915 becomes 8.49, and the amount is 84.90. Multiplying unrounded values would give 84.92, so
// the order of the three writes matters.
void SplitLineGrid::applyDiscount(int row)
{
    // Each value from the cells as already rewritten: the whole discount, the price in cents.
    setTextMatrix(row, Discount, formatNumber(valueMatrix(row, Discount), u"###0"));
    setTextMatrix(row, DiscountedPrice,
                  money(valueMatrix(row, Price) * valueMatrix(row, Discount) / 100));
    setTextMatrix(row, Amount, money(valueMatrix(row, Qty) * valueMatrix(row, DiscountedPrice)));
}

// Goes through all lines, not just the edited one. A line lacking goods number, quantity or price
// is skipped and keeps whatever amount it had.
void SplitLineGrid::recompute()
{
    const bool discount = session().isDiscount == 1;
    for (int r = 1; r < rows(); ++r) {
        if (blank(textMatrix(r, GoodsNo)) || blank(textMatrix(r, Qty)) ||
            blank(textMatrix(r, Price))) {
            continue;
        }
        if (discount) {
            applyDiscount(r);
        } else {
            setTextMatrix(r, Amount, money(valueMatrix(r, Qty) * valueMatrix(r, Price)));
        }
    }
    emit totalsChanged();
    autoSizeCols();
}

QString SplitLineGrid::quantityTotal() const
{
    DecimalSum sum;
    for (int r = 1; r < rows(); ++r) {
        if (!blank(textMatrix(r, Qty)) && !blank(textMatrix(r, Amount))) {
            sum.add(valueMatrix(r, Qty));
        }
    }
    return sum.format(u"0.######");
}

// Uses the same row test as quantityTotal, so both totals cover the same lines.
QString SplitLineGrid::amountTotal() const
{
    DecimalSum sum;
    for (int r = 1; r < rows(); ++r) {
        if (!blank(textMatrix(r, Qty)) && !blank(textMatrix(r, Amount))) {
            sum.add(valueMatrix(r, Amount));
        }
    }
    return sum.format(u"###0.00");
}

// Quantity is not tested here, so a line with goods number and amount but a blank quantity is
// included. firstBadQuantity finds such a line, because blank text is no number.
QList<int> SplitLineGrid::savedRows() const
{
    QList<int> saved;
    for (int r = 1; r < rows(); ++r) {
        if (!blank(textMatrix(r, GoodsNo)) && !blank(textMatrix(r, Amount))) {
            saved.append(r);
        }
    }
    return saved;
}

split::Line SplitLineGrid::line(int row) const
{
    split::Line line;
    line.goodsNo = textMatrix(row, GoodsNo).trimmed();
    line.qty = valueMatrix(row, Qty);
    line.discount = valueMatrix(row, Discount);
    line.discountedPrice = valueMatrix(row, DiscountedPrice);
    line.price = valueMatrix(row, Price);
    line.amount = valueMatrix(row, Amount);
    line.remark = textMatrix(row, Remark);
    return line;
}

int SplitLineGrid::firstBadQuantity() const
{
    for (int r : savedRows()) {
        if (!isNumber(textMatrix(r, Qty))) {
            return r;
        }
    }
    // Row 0 holds the captions and is never a saved row, so 0 can stand for "none".
    return 0;
}

// Does nothing on the caption row or on a line with neither goods number nor amount. The editor is
// closed before its row is removed.
void SplitLineGrid::removeCurrentLine()
{
    const int r = row();
    if (r < 1 || (blank(textMatrix(r, GoodsNo)) && blank(textMatrix(r, Amount)))) {
        return;
    }
    if (isEditing()) {
        commitEditing();
    }
    removeRow(r);
    emit totalsChanged();
}

void SplitLineGrid::writeGoods(int row, const QString &number, const QString &name,
                               const QString &spec, const QString &unit, double price)
{
    setTextMatrix(row, GoodsNo, number);
    setTextMatrix(row, GoodsName, name);
    setTextMatrix(row, Spec, spec);
    setTextMatrix(row, Unit, unit);
    // The price keeps up to six decimals here, whereas lookUp writes it with two.
    setTextMatrix(row, Price, formatNumber(price, u"0.######"));
    if (session().isDiscount == 1) {
        setTextMatrix(row, Discount, QStringLiteral("100"));
        setTextMatrix(row, DiscountedPrice, money(price));
    }
    // On a line without a quantity this leaves the amount blank. The amount appears once a
    // quantity has been typed into the cell opened next.
    recompute();
    moveTo(row, Qty);
}

void SplitLineGrid::moveTo(int row, int column)
{
    setCurrentCell(row, column);
    setFocus();
    startEditing();
}

// On success the current cell is the quantity, and enter carries on from there. An unknown code is
// cleared and its cell opened again, while a database error leaves the typed text in place.
bool SplitLineGrid::lookUp(int row, int column)
{
    const QString typed = textMatrix(row, column).trimmed();
    const bool byBarCode = column == BarCode;
    QSqlQuery goods;
    try {
        // The column name is one of two fixed texts and the typed text is bound as a parameter. If
        // several goods share a bar code, the one with the lowest Goods_ID is taken.
        goods = sql::exec(sql::mainConnection(),
                          QStringLiteral("SELECT Goods_BarCode, Goods_No, Goods_Name, Goods_Spec, "
                                         "Goods_Unit, Goods_Cost FROM T001_Goods WHERE %1 = ? "
                                         "ORDER BY Goods_ID LIMIT 1")
                              .arg(QLatin1String(byBarCode ? "Goods_BarCode" : "Goods_No")),
                          {typed});
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, window());
        return false;
    }
    if (!goods.next()) {
        msg::warn(byBarCode ? QStringLiteral("提示:查无此货品，请确认货品条码")
                            : QStringLiteral("提示:查无此货品，请确认货品编号"),
                  QStringLiteral("提示"), window());
        setTextMatrix(row, column, QString());
        moveTo(row, column);
        return false;
    }
    // The first five selected fields stand in column order: field 0 goes to column 1, field 4 to
    // column 5. Changing the SELECT order would shift the cells and the cost read from field 5.
    for (int c = BarCode; c <= Unit; ++c) {
        setTextMatrix(row, c, goods.value(c - BarCode).toString());
    }
    // Goods entered by bar code or number come at their cost, without discount.
    const double cost = goods.value(5).toDouble();
    if (m_discountSink) {
        m_discountSink(100);
    }
    setTextMatrix(row, Discount, QStringLiteral("100"));
    setTextMatrix(row, DiscountedPrice, money(cost * 100 / 100));
    setTextMatrix(row, Price, money(cost));
    recompute();
    moveTo(row, Qty);
    return true;
}

// One Enter can pass several filled cells. Each step tests col() again after moveTo or lookUp has
// changed it, so the order of the blocks is the order of the walk.
void SplitLineGrid::enter()
{
    const int r = row();
    if (r < 1) {
        return;
    }
    const auto cell = [this, r](int c) { return textMatrix(r, c); };
    // Bar code, then goods number, then name, size and unit: each on the column the
    // step before left current; a blank cell ends the walk there.
    if (col() == BarCode && (blank(cell(BarCode)) || !lookUp(r, BarCode))) {
        return;
    }
    if (col() == GoodsNo) {
        if (blank(cell(GoodsNo))) {
            if (m_assembly) {
                moveTo(r, GoodsNo);
            }
            return;
        }
        if (!lookUp(r, GoodsNo)) {
            return;
        }
    }
    // Moving to c + 1 makes the next pass match that column. With name and size filled and the
    // unit blank, one Enter on the name stops at the unit.
    for (int c = GoodsName; c <= Unit; ++c) {
        if (col() == c) {
            if (blank(cell(c))) {
                return;
            }
            moveTo(r, c + 1);
        }
    }
    const bool discount = session().isDiscount == 1;
    const auto refuse = [this, r](const char *message) {
        msg::error(QString::fromUtf8(message), QStringLiteral("提示"), window());
        moveTo(r, col());
    };
    // Works on the column reached by the walk, not the one where Enter was pressed. After a lookup
    // that is the quantity: if blank it is opened, if filled the walk goes on to the discount or
    // the remark.
    switch (col()) {
    case Qty:
        if (blank(cell(Qty))) {
            moveTo(r, Qty);
        } else if (!isNumber(cell(Qty))) {
            refuse("提示：数量必须输入数值型数据!");
        } else {
            moveTo(r, discount ? Discount : Remark);
        }
        break;
    case Discount:
        if (blank(cell(Discount))) {
            moveTo(r, Discount);
        } else if (!isNumber(cell(Discount))) {
            refuse("提示：折扣必须输入数值型数据!");
        } else {
            applyDiscount(r);
            emit totalsChanged();
            moveTo(r, DiscountedPrice);
        }
        break;
    case DiscountedPrice:
        if (blank(cell(DiscountedPrice))) {
            break;
        }
        if (!isNumber(cell(DiscountedPrice))) {
            refuse("提示：折扣价必须输入数值型数据!");
        } else {
            moveTo(r, Remark);
        }
        break;
    case Remark:
        // Goes to the next line at the entry column, or stays on this line when it is the last.
        moveTo(r + 1 < rows() ? r + 1 : r, m_entryColumn);
        break;
    default:
        break; // price, amount: Enter does nothing there
    }
}
