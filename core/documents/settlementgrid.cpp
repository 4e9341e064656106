/*
 * Builds and runs the grid in which a payment is spread over documents, keeping settled amount,
 * discount and actual payment in step as the operator types. Enter drives the arithmetic: a new
 * amount or discount recomputes the payment, a new payment recomputes the discount, and the cursor
 * moves on. The cells themselves are the only store of the lines, so loading, checking, saving and
 * summing all work on their text. Changes made by typing, clearing or removing rows end in
 * totalSum, which emits the new sums; loadLines leaves that to its caller.
 */
#include "core/documents/settlementgrid.h"

#include "core/displaytext.h"
#include "platform/decimalsum.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"

#include <QColor>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>

namespace documents {
namespace {

constexpr QStringView Money = u"###0.00";

QString money(double value)
{
    return formatNumber(value, Money);
}

// One grid column as built in: a width of 0 twips hides it, and money gives it the two-decimal
// format.
struct ColumnLayout
{
    const char *caption;
    int twips;
    Qt::Alignment alignment;
    bool money;
    bool editable;
};

// Indexed by the Column enum, so the order here must follow it; beforeEdit also reads the editable
// flag from this table.
const ColumnLayout Columns[] = {
    {"编号", 0, Qt::AlignCenter, false, false},
    {"收货单号", 1905, Qt::AlignCenter, false, false},
    {"总金额", 1500, Qt::AlignRight | Qt::AlignVCenter, true, false},
    {"已付款", 1500, Qt::AlignRight | Qt::AlignVCenter, true, false},
    {"未付款", 1305, Qt::AlignRight | Qt::AlignVCenter, true, false},
    {"本次结算", 1305, Qt::AlignRight | Qt::AlignVCenter, true, true},
    {"折 扣", 705, Qt::AlignRight | Qt::AlignVCenter, false, true},
    {"实际付款", 1305, Qt::AlignRight | Qt::AlignVCenter, true, true},
    {"备 注", 1500, Qt::AlignCenter, false, false},
    {"", 0, {}, false, false},
};

// The value is set to 0 when the text is no number, so a caller may read it either way.
bool numeric(const QString &text, double *value = nullptr)
{
    const bool ok = isNumberText(text);
    if (value) {
        *value = ok ? numericValue(text) : 0;
    }
    return ok;
}

} // namespace

SettlementGrid::SettlementGrid(const DocumentKind &kind, QWidget *window)
    : DocumentGrid(window), m_spec(kind.settlement), m_window(window), m_grid(new Grid(window))
{
    m_grid->setObjectName(QStringLiteral("FG"));
    m_grid->setCols(10);
    // One row more than LineRows, for the captions in row 0; lines run from 1 to 999.
    m_grid->setRows(LineRows + 1);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < 10; ++c) {
        const ColumnLayout &column = Columns[c];
        // Columns 1 to 8 as the kind calls them (收货单号, 已付款 or 销售单号, 已收款 ...).
        m_grid->setTextMatrix(0, c,
                              c >= DocumentNo && c - DocumentNo < m_spec.captions.size()
                                  ? m_spec.captions.at(c - DocumentNo)
                                  : QString::fromUtf8(column.caption));
        if (column.twips == 0) {
            m_grid->setColHidden(c, true);
        } else {
            m_grid->setColWidthTwips(c, column.twips);
        }
        m_grid->setColAlignment(c, column.alignment);
        if (column.money) {
            m_grid->setColFormat(c, Money.toString());
        }
        m_grid->setColEditable(c, column.editable);
    }
    m_grid->setEditable(true);
    for (int c = 0; c < 10; ++c) {
        m_grid->setColEditable(c, Columns[c].editable);
    }
    // Enter is handled on its release by enterReleased, which chooses the next cell itself.
    m_grid->setEnterMovesRight(false);
    // fSetGridColor: striped rows, the copied columns in dark blue.
    stripeGridRows(m_grid);
    for (int c : {0, 1, 2, 3, 4, 8}) {
        m_grid->setColForeground(c, QColor(0x00, 0x00, 0x80));
    }
    m_grid->setCurrentCell(1, Settled);

    connect(m_grid, &Grid::cellClicked, m_grid, [this] { m_grid->startEditing(); });
    connect(m_grid, &Grid::beforeEdit, this, &SettlementGrid::beforeEdit);
    connect(m_grid, &Grid::afterEdit, this, [this] { totalSum(); });
    connect(m_grid, &Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterReleased();
        } else if (key == Qt::Key_Escape) {
            emit escapeReleased();
        }
    });
}

QString SettlementGrid::text(int row, int col) const
{
    return m_grid->textMatrix(row, col);
}

// Record 1000 makes it return false, with the first 999 already written to the grid. A NULL amount
// is shown as 0.00.
bool SettlementGrid::loadLines(QSqlQuery &rows)
{
    int row = 0;
    while (rows.next()) {
        if (++row > LineRows) {
            return false;
        }
        const QSqlRecord r = rows.record();
        const auto value = [&r](const QString &column) { return r.value(column); };
        const SettlementSpec &c = m_spec;
        m_grid->setTextMatrix(row, Source,
                              nullToText(value(QStringLiteral("Settled_Source")), QString()));
        m_grid->setTextMatrix(row, DocumentNo, nullToText(value(c.numberColumn), QString()));
        m_grid->setTextMatrix(row, Total, money(value(c.totalColumn).toDouble()));
        m_grid->setTextMatrix(row, Paid, money(value(c.paidColumn).toDouble()));
        m_grid->setTextMatrix(row, Outstanding, money(value(c.outstandingColumn).toDouble()));
        m_grid->setTextMatrix(row, Settled, money(value(c.settledColumn).toDouble()));
        m_grid->setTextMatrix(row, Discount,
                              formatNumber(value(c.discountColumn).toDouble(), u"###0"));
        m_grid->setTextMatrix(row, Actual, money(value(c.actualColumn).toDouble()));
        if (!c.remarkColumn.isEmpty()) {
            m_grid->setTextMatrix(row, Remark, nullToText(value(c.remarkColumn), QString()));
        }
    }
    return true;
}

QList<DocumentLine> SettlementGrid::linesToSave() const
{
    QList<DocumentLine> lines;
    for (int r = 1; r < m_grid->rows(); ++r) {
        double actual = 0;
        // A row whose payment is not a number is left out without a message, so checkLines has to
        // run first to report a mistyped one.
        if (!numeric(text(r, Actual), &actual) || (actual == 0 && !m_spec.keepsZeroActual)) {
            continue; // nothing paid on this row
        }
        const auto number = [this, r](int col) { return numericValue(text(r, col)); };
        DocumentLine line;
        line.gridRow = r;
        line.sourceNo = text(r, DocumentNo).trimmed();
        // The document the row's pick read: its table and id.
        const QString source = text(r, Source).trimmed();
        // Split at the last colon: "Header:42" gives table Header and id 42. Without a colon the
        // table stays unset, and namedDocumentRefusal finds no settled document for the line.
        const qsizetype colon = source.lastIndexOf(u':');
        if (colon > 0) {
            line.sourceTable = source.left(colon);
            line.sourceId = source.mid(colon + 1).toLongLong();
        }
        // The amounts go under the kind's own column names; the remark is not among them.
        line.values = {{m_spec.totalColumn, number(Total)},
                       {m_spec.paidColumn, number(Paid)},
                       {m_spec.outstandingColumn, number(Outstanding)},
                       {m_spec.settledColumn, number(Settled)},
                       {m_spec.discountColumn, number(Discount)},
                       {m_spec.actualColumn, actual}};
        lines.append(line);
    }
    return lines;
}

// Blank cells pass; the first cell holding something other than a number is refused, going row by
// row and from left to right, with its row given so that it can be found.
std::optional<Refusal> SettlementGrid::checkLines() const
{
    struct NumberCell
    {
        int col;
        const QString &column;
        const char *message;
    };
    const NumberCell cells[] = {
        {Settled, m_spec.settledColumn, "提示：本次结算必须输入数值型数据!"},
        {Discount, m_spec.discountColumn, "提示：折扣必须输入数值型数据!"},
        {Actual, m_spec.actualColumn, "提示：折扣必须输入数值型数据!"},
    };
    for (int r = 1; r < m_grid->rows(); ++r) {
        for (const NumberCell &c : cells) {
            const QString t = text(r, c.col);
            if (!t.trimmed().isEmpty() && !numeric(t)) {
                return Refusal{QString::fromUtf8(c.message), c.column, false, r};
            }
        }
    }
    return std::nullopt;
}

// Finds the grid column for a stored line column, ignoring case, or -1. Names the kind leaves
// empty are skipped, so an empty lineColumn matches nothing.
int SettlementGrid::columnOf(const QString &lineColumn) const
{
    const std::pair<const QString &, int> columns[] = {
        {m_spec.numberColumn, DocumentNo}, {m_spec.totalColumn, Total},
        {m_spec.paidColumn, Paid},         {m_spec.outstandingColumn, Outstanding},
        {m_spec.settledColumn, Settled},   {m_spec.discountColumn, Discount},
        {m_spec.actualColumn, Actual}};
    for (const auto &[name, col] : columns) {
        if (!name.isEmpty() && lineColumn.compare(name, Qt::CaseInsensitive) == 0) {
            return col;
        }
    }
    return -1;
}

// Gaps are not filled: with documents in rows 1 and 3 the answer is 4. With row 999 in use it is
// 0, as last + 1 reaches the row count of 1000.
int SettlementGrid::firstFreeRow() const
{
    // Below the documents already in the grid, so a second pick adds to them.
    int last = 0;
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (!text(r, DocumentNo).trimmed().isEmpty() || !text(r, Actual).trimmed().isEmpty()) {
            last = r;
        }
    }
    return last + 1 < m_grid->rows() ? last + 1 : 0;
}

void SettlementGrid::totalSum()
{
    DecimalSum settled;
    DecimalSum paid;
    for (int r = 1; r < m_grid->rows(); ++r) {
        // A row counts only when both cells hold something, so the two sums cover the same rows;
        // 100 settled beside a blank payment adds to neither.
        if (!text(r, Settled).trimmed().isEmpty() && !text(r, Actual).trimmed().isEmpty()) {
            settled.add(numericValue(text(r, Settled)));
            paid.add(numericValue(text(r, Actual)));
        }
    }
    emit totalsChanged(settled.format(Money), paid.format(Money));
}

void SettlementGrid::clearRows()
{
    // Cutting back to the caption row drops the lines with their contents; the rows added after it
    // are new and need their stripes again.
    m_grid->setRows(1);
    m_grid->setRows(LineRows + 1);
    stripeGridRows(m_grid);
    totalSum();
}

void SettlementGrid::removeCurrentLine()
{
    // Any row holding something goes, also one typed without a document that the save
    // refuses with "请删除该行"; an empty row stays.
    const int r = m_grid->row();
    bool holds = false;
    // The test on r keeps the caption row from being removed. The hidden source in column 0 does
    // not count as content.
    for (int c = DocumentNo; r >= 1 && c <= Remark; ++c) {
        holds = holds || !text(r, c).trimmed().isEmpty();
    }
    if (!holds) {
        return;
    }
    m_grid->removeRow(r);
    m_grid->addRow(); // the grid keeps its 999 rows
    totalSum();
}

// Replaces whatever payment the row had: 200.00 settled at a discount of 95 gives 190.00.
void SettlementGrid::setActual(int row)
{
    m_grid->setTextMatrix(
        row, Actual,
        money(numericValue(text(row, Settled)) * numericValue(text(row, Discount)) / 100));
}

void SettlementGrid::beforeEdit(int row, int col, bool *cancel)
{
    if (!Columns[col].editable) {
        *cancel = true;
        return;
    }
    // Leaving a row for the next one brings its actual payment in line with the discount
    // that its actual payment set.
    if (row >= 2 && !text(row - 1, Discount).trimmed().isEmpty() &&
        !text(row - 1, Settled).trimmed().isEmpty()) {
        setActual(row - 1);
        totalSum();
    }
}

void SettlementGrid::editAt(int row, int col)
{
    m_grid->setCurrentCell(row, col);
    m_grid->startEditing();
}

// Works on the current cell when Enter is released; a blank cell or the caption row does nothing.
// A text that is no number is reported and the same cell opened again, so the walk from amount to
// discount to payment goes on only from a valid number.
void SettlementGrid::enterReleased()
{
    const int r = m_grid->row();
    const int c = m_grid->col();
    if (r < 1 || text(r, c).trimmed().isEmpty()) {
        return;
    }
    const auto refuse = [this](const char *message) {
        msg::show(QString::fromUtf8(message), QStringLiteral("提示"), msg::Icon::Critical, msg::Ok,
                  msg::NoButton, m_window);
    };
    switch (c) {
    case Settled:
        if (!numeric(text(r, c))) {
            refuse("提示：本次结算必须输入数值型数据!");
            editAt(r, c);
            return;
        }
        setActual(r);
        totalSum();
        editAt(r, Discount);
        break;
    case Discount:
        if (!numeric(text(r, c))) {
            refuse("提示：折扣必须输入数值型数据!");
            editAt(r, c);
            return;
        }
        // Also overwrites a payment typed earlier, since the discount was entered last.
        setActual(r);
        totalSum();
        editAt(r, Actual);
        break;
    case Actual: {
        double actual = 0;
        if (!numeric(text(r, c), &actual)) {
            refuse("提示：折扣必须输入数值型数据!");
            editAt(r, c);
            return;
        }
        const double settled = numericValue(text(r, Settled));
        // With nothing settled there is nothing to divide by, and the discount stays as it was.
        // For a return both amounts are negative and the result is positive: -90 paid on -100
        // gives 90.
        if (settled != 0) {
            m_grid->setTextMatrix(r, Discount, formatNumber(actual / settled * 100, u"###0"));
        }
        totalSum();
        // On to the amount of the next row; from row 999, the last, back to its own amount.
        editAt(r + 1 < m_grid->rows() ? r + 1 : r, Settled);
        break;
    }
    default:
        break;
    }
}

} // namespace documents
