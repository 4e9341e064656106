/*
 * Fills, prices and checks the lines of a goods document in a grid whose cell texts are themselves
 * the data: prices, amounts and totals are computed from the cells and written back to them. Goods
 * enter through lookUp or writeGoods, and repriceRow turns quantity, price and discount into an
 * amount. A filled amount is what marks a line as entered: it opens the next row, counts towards
 * the totals and puts the line among those saved. The session's switches are read afresh at each
 * use, and m_discount carries a discount from one look-up to the next.
 */
#include "core/documents/linegrid.h"

#include "core/displaytext.h"
#include "core/goodspicker.h"
#include "core/pricememory.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "platform/decimalsum.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>

namespace documents {
namespace {

// Two decimals and at least one digit before the point, so 0.5 shows as 0.50. Amounts are computed
// from cells written this way, so the format also sets the precision of the arithmetic.
constexpr QStringView Money = u"###0.00";

bool discountsInUse()
{
    // Asked again at each call, so computing follows a changed switch at once, while the columns
    // themselves are shown or hidden only by showSwitchedColumns.
    return session().isDiscount == 1;
}

QString money(double value)
{
    return formatNumber(value, Money);
}

// A value of a found row as a cell holds it: the default for null or blank.
QString cell(const QSqlRecord &record, const QString &column, const QString &empty = {})
{
    // A kind that has no such column leaves its name empty, and a query may not select it. Both
    // give the default instead of reading a field that is not in the record.
    if (column.isEmpty() || record.indexOf(column) < 0) {
        return empty;
    }
    return nullToText(record.value(column), empty);
}

} // namespace

LineGrid::LineGrid(const DocumentKind &kind, QWidget *window)
    : LineGrid(kind.grid, kind.line, window)
{
}

LineGrid::LineGrid(const LineGridSpec &spec, const LineColumns &line, QWidget *window)
    : DocumentGrid(window), m_spec(spec), m_line(line), m_window(window), m_grid(new Grid(window))
{
    m_grid->setObjectName(spec.objectName);
    m_grid->setCols(int(spec.columns.size()));
    // One row more than the lines, because row 0 holds the captions. Loops over lines therefore
    // start at 1.
    m_grid->setRows(spec.lineRows + 1);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < spec.columns.size(); ++c) {
        const GridColumn &column = spec.columns.at(c);
        m_grid->setTextMatrix(0, c, column.caption);
        if (column.widthTwips > 0) {
            m_grid->setColWidthTwips(c, column.widthTwips);
            // Sized to what they hold, but never narrower than laid out: the columns keep
            // filling the grid's width, as when it opened empty.
            m_grid->setColMinWidthTwips(c, column.widthTwips);
        }
        m_grid->setColAlignment(c, column.alignment);
        m_grid->setColFormat(c, column.format);
    }
    // Must come after the captions are written, because it replaces the caption of the price
    // column when discounts are off.
    showSwitchedColumns();
    m_grid->setEditable(true);
    m_grid->setColEditor(GoodsName, Grid::Editor::CellButton);
    // Enter walks along the line by the rules below, on its release.
    m_grid->setEnterMovesRight(false);
    stripeGridRows(m_grid);
    m_grid->setCurrentCell(1, 1);

    connect(m_grid, &Grid::cellClicked, m_grid, [this] { m_grid->startEditing(); });
    connect(m_grid, &Grid::beforeEdit, this, &LineGrid::beforeEdit);
    connect(m_grid, &Grid::editKeyPress, this, &LineGrid::editKeyPress);
    connect(m_grid, &Grid::afterEdit, this, &LineGrid::afterEdit);
    connect(m_grid, &Grid::cellButtonClicked, this, &LineGrid::openGoodsPicker);
    // Lets eventFilter see the grid's FocusIn, which is how it notices that the user has tabbed
    // in.
    m_grid->installEventFilter(this);
    connect(m_grid, &Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterReleased();
        } else if (key == Qt::Key_Escape) {
            emit escapeReleased();
        }
    });
}

void LineGrid::showSwitchedColumns()
{
    const auto hidden = [this](int col) { return m_spec.columns.at(col).hidden; };
    // Every column first goes back to what the spec says, so one that a switch hid earlier can
    // reappear. The switches below only hide more: a column hidden by the spec stays hidden
    // whatever they say.
    for (int c = 0; c < m_spec.columns.size(); ++c) {
        m_grid->setColHidden(c, hidden(c));
    }
    if (session().isBarCode == 0) {
        m_grid->setColHidden(BarCode, true);
    }
    const bool discounts = discountsInUse();
    m_grid->setColHidden(Discount, !discounts || hidden(Discount));
    m_grid->setColHidden(DPrice, !discounts || hidden(DPrice));
    m_grid->setTextMatrix(0, Price,
                          discounts ? m_spec.columns.at(Price).caption : QStringLiteral("单 价"));
}

void LineGrid::clearRows()
{
    if (m_grid->isEditing()) {
        m_grid->commitEditing();
    }
    // Shrinking to the caption row drops every line with its texts. Growing again gives the full
    // number of rows back, including those that removeCurrentLine took away.
    m_grid->setRows(1);
    m_grid->setRows(m_spec.lineRows + 1);
    showSwitchedColumns();
    stripeGridRows(m_grid);
    sizeColumns();
    // With no lines left this announces totals of zero, so whoever shows them does not keep the
    // sums of the previous document.
    totalSum();
}

bool LineGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::FocusIn && !m_grid->isEditing() &&
        m_spec.tabEntersFirstOpenLine) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            // The Enter walk comes down from the header: on into the first line still open,
            // at the entry column, editing.
            int row = 1;
            // An amount marks a line as done, so with rows 1 to 3 filled the walk lands on row 4.
            // The search stops at the last line row even when that one is filled.
            while (row < m_spec.lineRows && !text(row, Amount).trimmed().isEmpty()) {
                ++row;
            }
            // Queued, so that the focus change is finished before the cell is opened. The row is
            // worked out now and captured by value; only the focus is checked again later.
            QMetaObject::invokeMethod(
                this,
                [this, row] {
                    // Unless the focus has gone elsewhere meanwhile (a box left behind refused
                    // what it holds and took it back).
                    if (m_grid->hasFocus()) {
                        goTo(row, m_entryColumn);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return DocumentGrid::eventFilter(watched, event);
}

void LineGrid::setPartner(const QString &number, int priceMode)
{
    // Only remembered for the next lookUp. Lines already in the grid keep the prices they have.
    m_partnerNo = number;
    m_priceMode = priceMode;
}

void LineGrid::setEntryMode(int mode)
{
    static constexpr int EntryColumns[] = {GoodsName, GoodsNo, BarCode};
    // The array is indexed by the mode, so its order is the meaning of 0, 1 and 2. Any other mode
    // leaves the entry column as it was.
    if (mode >= 0 && mode <= 2) {
        m_entryColumn = EntryColumns[mode];
    }
}

QString LineGrid::text(int row, int col) const
{
    return m_grid->textMatrix(row, col);
}

bool LineGrid::holdsNumber(int row, int col) const
{
    // The cells take digits and a point only: a sign that came in otherwise is refused too.
    // Cells that take any text leave the sign to the save.
    const NumberSign sign = m_spec.cellsTakeAnyText ? NumberSign::Any : NumberSign::NotNegative;
    return numberFault(text(row, col), sign) == NumberFault::None;
}

int LineGrid::columnOf(const QString &lineColumn) const
{
    const LineColumns &l = m_line;
    const LineGridSpec &spec = m_spec;
    // Pairs the stored column names with grid columns, so that a refusal naming a column can be
    // led back to its cell. The pairs hold references to the names in m_line, not copies.
    const std::pair<const QString &, int> columns[] = {{l.goods, GoodsNo},
                                                       {l.qty, Qty},
                                                       {l.discount, Discount},
                                                       {l.dprice, DPrice},
                                                       {l.price, Price},
                                                       {l.amount, Amount},
                                                       {l.sourceNo, spec.sourceNoColumn},
                                                       {l.remark, spec.remarkColumn}};
    for (const auto &[name, col] : columns) {
        // Names a kind leaves empty are passed over; otherwise an empty question would match the
        // first of them. A result of -1 means an unknown name or a column this grid does not have.
        if (!name.isEmpty() && name.compare(lineColumn, Qt::CaseInsensitive) == 0) {
            return col;
        }
    }
    return -1;
}

std::optional<Refusal> LineGrid::checkLines() const
{
    const LineColumns &l = m_line;
    const bool discounts = discountsInUse();
    struct NumberCell
    {
        int col;
        const QString &column;
        const char *message;
        bool used;
    };
    // The order matters: the check for blank cells below picks quantity and price as entries 0 and
    // 3. The discount cells count only while the discount columns are in use.
    const NumberCell cells[] = {
        {Qty, l.qty, "提示：数量必须输入数值型数据!", true},
        {Discount, l.discount, "提示：折扣必须输入数值型数据!", discounts},
        {DPrice, l.dprice, "提示：折扣价必须输入数值型数据!", discounts},
        {Price, l.price, "提示：单价必须输入数值型数据!", true},
    };
    // Goes from the top and stops at the first fault, so the user is told of one line at a time. A
    // row with neither a goods number nor other input is skipped as unused.
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (text(r, GoodsNo).trimmed().isEmpty()) {
            // Lines name their goods by number: one typed without any would be lost.
            if (holdsInput(r)) {
                return Refusal{
                    QStringLiteral("提示:第%1行没有货品编号,不能保存.请输入货品编号,或删除该行.")
                        .arg(r),
                    l.goods, false, r};
            }
            continue;
        }
        for (const NumberCell &c : cells) {
            if (c.used && !text(r, c.col).trimmed().isEmpty() && !holdsNumber(r, c.col)) {
                return Refusal{QString::fromUtf8(c.message), c.column, false, r};
            }
        }
        // Goods without a quantity or a price would be saved without them, or not at all.
        for (const NumberCell &c : {cells[0], cells[3]}) {
            // Blank cells pass the number check above, so they are caught here. A line with
            // quantity 2 and no price is refused with the price message, while a blank discount is
            // let through.
            if (text(r, c.col).trimmed().isEmpty()) {
                return Refusal{QString::fromUtf8(c.message), c.column, false, r};
            }
        }
    }
    return std::nullopt;
}

bool LineGrid::holdsInput(int row) const
{
    // Column 0, the line's own id and hidden columns do not count, because they can be filled
    // without the user typing: loadLines writes "0" for a missing id, and lookUp sets the discount
    // cells even while they are hidden.
    for (int c = BarCode; c < m_grid->cols(); ++c) {
        if (c != m_spec.ownIdColumn && !m_grid->isColHidden(c) &&
            !text(row, c).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

void LineGrid::sizeColumns()
{
    m_grid->autoSizeCols();
}

bool LineGrid::loadLines(QSqlQuery &rows)
{
    const LineGridSpec &spec = m_spec;
    const LineColumns &l = m_line;
    int row = 0;
    // Writes from row 1 down and empties nothing, so rows below the last one loaded keep what they
    // held; clearRows has to come first when the grid is in use. The totals are not announced here
    // either.
    while (rows.next()) {
        // More stored lines than the grid has rows: with 999 rows the 1000th record ends the
        // loading. The first 999 stay in the grid, and false tells the caller that the rest were
        // not read.
        if (++row > spec.lineRows) {
            sizeColumns();
            return false;
        }
        const QSqlRecord r = rows.record();
        const auto set = [&](int col, const QString &value) {
            // Columns a kind does not have are numbered below 0, and their values are dropped
            // here, so the calls below need no checks of their own.
            if (col >= 0) {
                m_grid->setTextMatrix(row, col, value);
            }
        };
        set(spec.ownIdColumn, cell(r, l.id, QStringLiteral("0")));
        set(spec.sourceLineColumn, cell(r, l.sourceLine, QStringLiteral("0")));
        set(BarCode, cell(r, QStringLiteral("Goods_BarCode")));
        set(GoodsNo, cell(r, l.goods));
        set(GoodsName, cell(r, QStringLiteral("Goods_Name")));
        set(Spec, cell(r, QStringLiteral("Goods_Spec")));
        set(Unit, cell(r, QStringLiteral("Goods_Unit")));
        set(Qty,
            cellText(r.value(l.qty)).isEmpty() ? QStringLiteral("0") : cellText(r.value(l.qty)));
        // Blank and 0 both become 100, since a 0 taken literally would reprice the line to nothing
        // at the next recompute.
        const QString discount = cellText(r.value(l.discount));
        set(Discount,
            discount.isEmpty() || numericValue(discount) == 0 ? QStringLiteral("100") : discount);
        set(DPrice, money(r.value(l.dprice).toDouble()));
        set(Price, money(r.value(l.price).toDouble()));
        // A stored line without an amount stays without one, and is not saved again.
        set(Amount, r.value(l.amount).isNull() ? QString() : money(r.value(l.amount).toDouble()));
        set(spec.sourceNoColumn, cell(r, l.sourceNo));
        set(spec.remarkColumn, cell(r, l.remark));
    }
    sizeColumns();
    return true;
}

QList<DocumentLine> LineGrid::linesToSave() const
{
    const LineGridSpec &spec = m_spec;
    const bool discounts = discountsInUse();
    QList<DocumentLine> lines;
    for (int r = 1; r < m_grid->rows(); ++r) {
        // The amount alone decides whether a line is saved. Nothing is validated here: checkLines
        // has to pass first, or a cell that is not a number is converted as it stands.
        if (text(r, Amount).trimmed().isEmpty()) {
            continue;
        }
        DocumentLine line;
        // Keeps the way back from a saved line to its row, since skipped rows make the list index
        // differ from the row number.
        line.gridRow = r;
        if (spec.sourceLineColumn >= 0) {
            line.sourceLine = qint64(m_grid->valueMatrix(r, spec.sourceLineColumn));
        }
        line.goodsNo = text(r, GoodsNo).trimmed();
        line.qty = m_grid->valueMatrix(r, Qty);
        line.price = m_grid->valueMatrix(r, Price);
        // Without the discount columns a line is at its full price.
        line.discount = discounts ? m_grid->valueMatrix(r, Discount) : 100;
        line.dprice = discounts ? m_grid->valueMatrix(r, DPrice) : line.price;
        line.amount = m_grid->valueMatrix(r, Amount);
        if (spec.sourceNoColumn >= 0) {
            line.sourceNo = text(r, spec.sourceNoColumn).trimmed();
        }
        line.remark = text(r, spec.remarkColumn);
        lines.append(line);
    }
    return lines;
}

void LineGrid::totalSum()
{
    DecimalSum qty;
    DecimalSum amount;
    for (int r = 1; r < m_grid->rows(); ++r) {
        // Both cells must be filled, so a line whose quantity was blanked drops out of both totals
        // even while its old amount still stands.
        if (!text(r, Qty).trimmed().isEmpty() && !text(r, Amount).trimmed().isEmpty()) {
            qty.add(m_grid->valueMatrix(r, Qty));
            amount.add(m_grid->valueMatrix(r, Amount));
        }
    }
    emit totalsChanged(qty.format(u"0.######"), amount.format(Money));
}

void LineGrid::repriceRow(int row)
{
    const bool discounts = discountsInUse();
    // Clearing the amount keeps a stale figure from being totalled or saved. The discount is
    // checked only while in use, because its hidden cell plays no part in the amount.
    if (!holdsNumber(row, Qty) || !holdsNumber(row, Price) ||
        (discounts && !holdsNumber(row, Discount))) {
        m_grid->setTextMatrix(row, Amount, QString());
        return;
    }
    const double qty = m_grid->valueMatrix(row, Qty);
    if (discounts) {
        const double discount = m_grid->valueMatrix(row, Discount);
        // The discount is rounded to a whole number in its cell first and then read back, so the
        // price is worked out from the figure the user sees.
        m_grid->setTextMatrix(row, Discount, formatNumber(discount, u"###0"));
        const double price = m_grid->valueMatrix(row, Price);
        m_grid->setTextMatrix(row, DPrice, money(price * m_grid->valueMatrix(row, Discount) / 100));
        // Multiplies the rounded discounted price, not the exact one, so the line adds up as
        // shown. With quantity 10, price 9.99 and discount 85, the discounted price is 8.49 and
        // the amount 84.90, where the unrounded price would give about 84.92.
        m_grid->setTextMatrix(row, Amount, money(qty * m_grid->valueMatrix(row, DPrice)));
    } else {
        m_grid->setTextMatrix(row, Amount, money(qty * m_grid->valueMatrix(row, Price)));
    }
}

void LineGrid::recompute()
{
    for (int r = 1; r < m_grid->rows(); ++r) {
        // Rows without goods, quantity or price are left untouched, their amount included. Only a
        // row with all three filled is handed to repriceRow, which may still blank the amount.
        if (!text(r, Price).trimmed().isEmpty() && !text(r, Qty).trimmed().isEmpty() &&
            !text(r, GoodsNo).trimmed().isEmpty()) {
            repriceRow(r);
        }
    }
}

void LineGrid::applyDocumentDiscount(double discount)
{
    if (!discountsInUse()) {
        return;
    }
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (!holdsNumber(r, Price) || !holdsNumber(r, Qty)) {
            continue; // the save refuses the line; nothing is computed from it
        }
        const double price = m_grid->valueMatrix(r, Price);
        if (price == 0) {
            continue;
        }
        // The full price stays in its cell and only the discounted one changes, so applying
        // another discount later starts from the full price again. At price 20, quantity 3 and
        // discount 90 the line becomes 18.00 and 54.00.
        m_grid->setTextMatrix(r, Discount, QString::number(discount));
        m_grid->setTextMatrix(r, DPrice, money(price * discount / 100));
        // The amount follows the discounted price, also one of 0.00.
        if (!text(r, Qty).trimmed().isEmpty()) {
            m_grid->setTextMatrix(
                r, Amount, money(m_grid->valueMatrix(r, Qty) * m_grid->valueMatrix(r, DPrice)));
        }
    }
    // Goods looked up from now on start from this discount too, kept as a whole number.
    m_discount = int(stock::wholeQuantity(discount));
    totalSum();
}

void LineGrid::removeCurrentLine()
{
    // Text still in the open editor has to reach its cell first, or holdsInput would judge the row
    // without it.
    if (m_grid->isEditing()) {
        m_grid->commitEditing();
    }
    // Any row holding something typed goes, also one without goods that the save refuses
    // with "请删除该行"; an empty row stays.
    const int r = m_grid->row();
    if (r < 1 || !holdsInput(r)) {
        return;
    }
    m_grid->removeRow(r);
    totalSum();
}

int LineGrid::firstFreeRow() const
{
    // A line typed here has no source line yet, but it is no free row: the copy would write
    // over it.
    const int col = m_spec.sourceLineColumn >= 0 ? m_spec.sourceLineColumn : 0;
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (text(r, col).isEmpty() && text(r, GoodsNo).trimmed().isEmpty() &&
            text(r, Amount).trimmed().isEmpty()) {
            return r;
        }
    }
    return 0;
}

void LineGrid::beforeEdit(int row, int col, bool *cancel)
{
    // Lines are entered from the top without gaps: a row opens once the row above has an
    // amount. The amount is never typed, nor the discounted price, which follows the price
    // and the discount.
    if (col == Amount || (col == DPrice && discountsInUse()) ||
        (row > 1 && text(row - 1, Amount).trimmed().isEmpty())) {
        *cancel = true;
    }
    // Runs for refused cells too, so the totals are brought up to date whenever a cell is about to
    // be opened.
    totalSum();
}

void LineGrid::editKeyPress(int row, int col, int key, const QString &typed, bool *discard)
{
    if (col == GoodsName && key == Qt::Key_F4) {
        // The "..." button from the keyboard: the goods picker, once the editor is gone.
        *discard = true;
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                m_grid->commitEditing();
                openGoodsPicker(row, GoodsName);
            },
            Qt::QueuedConnection);
        return;
    }
    // Relies on quantity to amount being consecutive column numbers; a column put between them
    // would fall under the digits-only rule.
    if (col < Qty || col > Amount || typed.isEmpty() || m_spec.cellsTakeAnyText) {
        return; // keys that type nothing (Backspace, Enter, the arrows) always pass
    }
    // Judges each key by itself, so a second point gets through; a text such as 1.2.3 is left for
    // holdsNumber, which looks at the whole cell.
    for (const QChar c : typed) {
        if (c.isPrint() && !c.isDigit() && c != u'.') {
            *discard = true; // no sign, no letter
            return;
        }
    }
}

void LineGrid::afterEdit(int, int)
{
    // The amounts have to be new before they are totalled, and the columns are sized last because
    // both the edit and the repricing change texts.
    recompute();
    totalSum();
    sizeColumns();
}

void LineGrid::goTo(int row, int col)
{
    // Plain setFocus carries no Tab reason, so eventFilter does not start its own jump to the
    // first open line. The edit request can still be turned down by beforeEdit, and then the cell
    // is merely current.
    m_grid->setFocus();
    m_grid->setCurrentCell(row, col);
    m_grid->startEditing();
}

bool LineGrid::lookUp(int row, int col)
{
    // A column name cannot be bound as a parameter, so it is quoted and put into the statement,
    // while the text being searched for is bound. When several goods share a code, the one with
    // the lowest Goods_ID is taken.
    const QString base = sql::quoteName(m_spec.priceBase);
    const QString by =
        col == BarCode ? QStringLiteral("Goods_BarCode") : QStringLiteral("Goods_No");
    const QSqlDatabase db = sql::mainConnection();
    QSqlQuery goods = sql::exec(db,
                                QStringLiteral("SELECT Goods_BarCode, Goods_No, Goods_Name, "
                                               "Goods_Spec, Goods_Unit, %1 FROM T001_Goods "
                                               "WHERE %2 = ? ORDER BY Goods_ID LIMIT 1")
                                    .arg(base, by),
                                {text(row, col).trimmed()});
    if (!goods.next()) {
        return false;
    }
    // The first five selected fields stand in the order of the grid columns from bar code to unit,
    // and the sixth, index 5, is the base price. Changing the SELECT or the column numbers means
    // changing both.
    for (int c = BarCode; c <= Unit; ++c) {
        m_grid->setTextMatrix(row, c, nullToText(goods.value(c - BarCode), QString()));
    }
    // Without the partner's price memory the goods come at their base price, undiscounted.
    const pricememory::LinePrice priced =
        m_spec.pricedForPartner
            ? pricememory::linePrice(db, m_partnerNo, text(row, GoodsNo).trimmed(), m_priceMode,
                                     goods.value(5).toDouble(), m_discount)
            : pricememory::LinePrice{goods.value(5).toDouble(), 100};
    m_discount = priced.discount;
    emit discountForNewLinesChanged(m_discount);
    // The discount cells are filled whether or not they are shown. The amount is not touched here:
    // enterReleased calls recompute after a successful look-up.
    m_grid->setTextMatrix(row, Discount, QString::number(priced.discount));
    m_grid->setTextMatrix(row, DPrice, money(priced.price * priced.discount / 100));
    m_grid->setTextMatrix(row, Price, money(priced.price));
    return true;
}

void LineGrid::writeGoods(int row, const windows::PickedGoods &goods)
{
    m_grid->setTextMatrix(row, GoodsNo, goods.number);
    m_grid->setTextMatrix(row, GoodsName, goods.name);
    m_grid->setTextMatrix(row, Spec, goods.spec);
    m_grid->setTextMatrix(row, Unit, goods.unit);
    // Keeps up to six decimals, unlike the two of a looked-up price, so a picked price of 1.2345
    // is not cut before it is multiplied by the quantity.
    m_grid->setTextMatrix(row, Price, formatNumber(goods.price, u"0.######"));
    if (discountsInUse()) {
        m_grid->setTextMatrix(row, Discount, QStringLiteral("100"));
        m_grid->setTextMatrix(row, DPrice, money(goods.price));
    }
    // Gives the line an amount only if a quantity is already there, as when the goods of an
    // existing line are replaced. For a new line the amount follows once the quantity is typed.
    recompute();
    totalSum();
    sizeColumns();
    goTo(row, Qty);
}

void LineGrid::enterReleased()
{
    const int r = m_grid->row();
    int c = m_grid->col();
    if (r < 1) {
        return;
    }
    // Updates c along with the current cell, because the steps further down go by c. After a
    // look-up the same Enter thus runs on into the quantity branch: a blank quantity is opened, a
    // filled one is passed by.
    const auto moveTo = [this, r, &c](int col) {
        c = col;
        m_grid->setCurrentCell(r, col);
    };
    const auto numberError = [this](const char *message) {
        msg::error(QString::fromUtf8(message), QStringLiteral("提示"), m_window);
    };
    if (c == BarCode || c == GoodsNo) {
        if (text(r, c).trimmed().isEmpty()) {
            if (c == GoodsNo && m_spec.blankGoodsNoReopens) {
                goTo(r, c);
            }
            return;
        }
        bool found = false;
        try {
            found = lookUp(r, c);
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
            return;
        }
        if (!found) {
            msg::warn(c == BarCode ? QStringLiteral("提示:查无此货品，请确认货品条码")
                                   : QStringLiteral("提示:查无此货品，请确认货品编号"),
                      QStringLiteral("提示"), m_window);
            // The unknown code is cleared and its cell opened again; the other cells of the row
            // keep what they held.
            m_grid->setTextMatrix(r, c, QString());
            goTo(r, c);
            return;
        }
        // A line looked up again keeps its quantity: its amount follows the new price.
        recompute();
        totalSum();
        moveTo(Qty);
    }
    // A name, size and unit typed in carry on to the quantity.
    for (const int col : {int(GoodsName), int(Spec), int(Unit)}) {
        if (c == col) {
            if (text(r, c).trimmed().isEmpty()) {
                return;
            }
            moveTo(col + 1);
        }
    }
    const LineGridSpec &spec = m_spec;
    // Read only now, because c may have moved since the method began.
    const bool empty = text(r, c).trimmed().isEmpty();
    if (c == Qty) {
        if (empty) {
            goTo(r, c);
        } else if (!holdsNumber(r, c)) {
            numberError("提示：数量必须输入数值型数据!");
            goTo(r, c);
        } else {
            // With discounts the walk goes by discount and discounted price. Without them it stops
            // at the price only if both the spec and the session ask for it, and otherwise goes
            // straight to the remark.
            goTo(r, discountsInUse()                             ? int(Discount)
                    : spec.walksPrice && session().isDPrice == 1 ? int(Price)
                                                                 : spec.remarkColumn);
        }
    } else if (c == Discount) {
        if (empty) {
            goTo(r, c);
        } else if (!holdsNumber(r, c)) {
            numberError("提示：折扣必须输入数值型数据!");
            goTo(r, c);
        } else {
            // Needed before moving on, so that the discounted price the walk comes to next already
            // follows the discount just entered.
            repriceRow(r);
            goTo(r, DPrice);
        }
    } else if (c == DPrice) {
        if (empty) {
            return;
        }
        if (!holdsNumber(r, c)) {
            numberError("提示：折扣价必须输入数值型数据!");
            goTo(r, c);
            return;
        }
        // Works from the discounted price as it stands instead of calling repriceRow, which would
        // overwrite that cell from price and discount. A quantity that is no number leaves the
        // amount blank.
        m_grid->setTextMatrix(r, Amount,
                              holdsNumber(r, Qty) ? money(m_grid->valueMatrix(r, Qty) *
                                                          m_grid->valueMatrix(r, DPrice))
                                                  : QString());
        totalSum();
        goTo(r, spec.sourceNoColumn >= 0 ? spec.sourceNoColumn : spec.remarkColumn);
    } else if (c == Price && spec.walksPrice) {
        if (empty) {
            return;
        }
        if (!holdsNumber(r, c)) {
            numberError("提示：单价必须输入数值型数据!");
            goTo(r, c);
            return;
        }
        goTo(r, spec.remarkColumn);
    } else if (c == spec.sourceNoColumn) {
        goTo(r, spec.remarkColumn);
    } else if (c == spec.remarkColumn) {
        // On the last row there is no next line, so the walk returns to the entry column of the
        // same row.
        goTo(qMin(r + 1, m_grid->rows() - 1), m_entryColumn);
    }
}

void LineGrid::openGoodsPicker(int row, int col)
{
    if (col != GoodsName) {
        return;
    }
    // A handler set through setGoodsPicker takes over completely: it gets only the row, and the
    // partner and price mode are not passed on.
    if (m_pickGoods) {
        m_pickGoods(row);
        return;
    }
    windows::GoodsPickRequest request;
    // The request names the window and the row it was made for, together with the partner and
    // price mode held here.
    request.callerName = m_window->objectName();
    request.row = row;
    request.partnerNo = m_partnerNo;
    request.priceMode = m_priceMode;
    windows::pickGoods(request, m_window);
}

} // namespace documents
