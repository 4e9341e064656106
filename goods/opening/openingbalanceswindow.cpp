/*
 * Shows clients and suppliers in two grids of the same layout and stores both at once. fill()
 * turns the stored balances into cell texts, the user edits those texts, and collect() parses them
 * back into balances for writeBalances(). The grids are therefore the only place the edited values
 * live until confirm() runs. While typing, only a cell left with Enter is checked and formatted;
 * confirm() checks every cell again, which covers those left another way.
 */
#include "goods/opening/openingbalanceswindow.h"

#include "core/frames/editwindow.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/dates.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace opening {
namespace {

// The order is the grid's column order, and the code compares by it: everything from Receivable on
// can be edited, and Enter moves from one amount to the column after it. The specs in makeGrid()
// must follow the same order.
enum Column { Number, Name, Receivable, Payable, Date, ColumnCount };

const char AmountPattern[] = "0.00";

// Fifteen significant digits keep an untouched amount from being rounded when it is read back:
// 12.345 stays 12.345 in the cell text, although the column shows two decimals. The default of six
// digits would turn 1234567.89 into 1.23457e+06.
QString amountText(double value)
{
    return QString::number(value, 'g', 15); // as stored; the column shows two decimals
}

bool isAmountColumn(int col)
{
    return col == Receivable || col == Payable;
}

} // namespace

OpeningBalancesWindow::OpeningBalancesWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F001_Soi"));
    setWindowTitle(QStringLiteral("期初应收应付"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Without a host the window keeps the default icon.
    if (windows::host()) {
        setWindowIcon(windows::host()->hostWidget()->windowIcon());
    }

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_clients = makeGrid("FGC", QStringLiteral("客户名称"));
    m_suppliers = makeGrid("FGS", QStringLiteral("供应商名称"));
    m_tabs->addTab(m_clients, QStringLiteral("客户期初应收应付"));
    m_tabs->addTab(m_suppliers, QStringLiteral("供应商期初应收应付"));

    m_ok = frames::makeEditButton("CMD_OK", QStringLiteral("确  定(&O)"), this);
    m_cancel = frames::makeEditButton("CMD_CANCEL", QStringLiteral("取  消(&X)"), this);
    connect(m_ok, &QPushButton::clicked, this, &OpeningBalancesWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    uShowCsf();
    uShowSsf();
    // A fixed border: the five columns and a scroll bar, some twenty rows.
    setFixedSize(640, 480);
}

// Both grids share the slots enterPressed() and afterEdit(), so the lambdas pass along which grid
// the signal came from. Row 0 holds the captions, which collect() also uses to name a column in
// its messages.
Grid *OpeningBalancesWindow::makeGrid(const char *name, const QString &nameCaption)
{
    auto *grid = new Grid(this);
    grid->setObjectName(QLatin1String(name));
    grid->setCols(ColumnCount);
    struct Spec
    {
        QString caption;
        int twips;
        Qt::Alignment alignment;
    };
    const Spec specs[ColumnCount] = {
        {QStringLiteral("编  号"), 1200, Qt::AlignCenter},
        {nameCaption, 2115, Qt::AlignCenter},
        {QStringLiteral("期初应收款"), 1995, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("期初应付款"), 1995, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("期初日期"), 1455, Qt::AlignCenter},
    };
    for (int c = 0; c < ColumnCount; ++c) {
        grid->setTextMatrix(0, c, specs[c].caption);
        grid->setColWidthTwips(c, specs[c].twips);
        grid->setColAlignment(c, specs[c].alignment);
        grid->setColEditable(c, c >= Receivable);
    }
    grid->setColFormat(Receivable, QLatin1String(AmountPattern));
    grid->setColFormat(Payable, QLatin1String(AmountPattern));
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setEnterMovesRight(false); // Enter walks the line as below
    // One click opens an editable cell; number and name only take the selection.
    connect(grid, &Grid::cellClicked, this, [grid](int, int col) {
        if (col >= Receivable) {
            grid->startEditing();
        }
    });
    connect(grid, &Grid::editKeyPress, this,
            [this, grid](int row, int col, int key, const QString &, bool *discard) {
                enterPressed(grid, row, col, key, discard);
            });
    connect(grid, &Grid::afterEdit, this,
            [this, grid](int row, int col) { afterEdit(grid, row, col); });
    return grid;
}

void OpeningBalancesWindow::fill(Grid *grid, PartnerKind kind)
{
    // Cuts the grid down to its caption row before reading. If the read fails, the list stays
    // empty and no partner is shown; a save then names none of them, and the store keeps their
    // rows.
    grid->setRows(1);
    QList<QStringList> rows;
    try {
        for (const OpeningBalance &b : readBalances(sql::mainConnection(), kind)) {
            rows.append({b.partnerNo, b.partnerName, amountText(b.receivable),
                         amountText(b.payable), dateText(b.date)});
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    grid->setData(rows);
    stripeGridRows(grid);
    if (grid->rows() > 1) {
        grid->setCurrentCell(1, Receivable); // where the typing starts
    }
}

void OpeningBalancesWindow::uShowCsf()
{
    fill(m_clients, PartnerKind::Client);
}

void OpeningBalancesWindow::uShowSsf()
{
    fill(m_suppliers, PartnerKind::Supplier);
}

// Only notes the cell; the key itself is left to the grid, so discard is not touched. afterEdit()
// compares the note with the cell whose edit has ended.
void OpeningBalancesWindow::enterPressed(Grid *grid, int row, int col, int key, bool *)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_enterGrid = grid;
        m_enterRow = row;
        m_enterCol = col;
    }
}

void OpeningBalancesWindow::afterEdit(Grid *grid, int row, int col)
{
    const bool byEnter = grid == m_enterGrid && row == m_enterRow && col == m_enterCol;
    // Cleared before anything else can return or open the next editor, so one Enter counts for one
    // edit. Clearing the grid is enough, since all three parts must match.
    m_enterGrid = nullptr;
    if (!byEnter) {
        return; // a cell left by the mouse or the arrows keeps what was typed
    }
    const QString text = grid->textMatrix(row, col);
    if (isAmountColumn(col)) {
        if (!text.trimmed().isEmpty() && !isNumberText(text)) {
            msg::warn(QStringLiteral("提示：金额错误!"), QStringLiteral("提示"), this);
            grid->setCurrentCell(row, col);
            grid->startEditing();
            return;
        }
        // The formatted text replaces what was typed and is what collect() reads later. Enter on a
        // receivable of 12.5 leaves 12.50 in column 2 and opens the payable in column 3; Enter
        // there opens the date in column 4.
        grid->setTextMatrix(row, col, formatNumber(numericValue(text), u"0.00"));
        // The next column exists for both amounts, because Date follows them.
        grid->setCurrentCell(row, col + 1);
        grid->startEditing();
        return;
    }
    // After a valid date the line is finished, and no further cell is opened.
    if (col == Date) {
        const QDate date = dateFromText(text);
        if (!date.isValid()) {
            msg::warn(frames::dateErrorMessage(), QStringLiteral("提示"), this);
            grid->setCurrentCell(row, col);
            grid->startEditing();
            return;
        }
        grid->setTextMatrix(row, col, dateText(date));
    }
}

// The page is brought to the front first, because the refused cell may be on the hidden tab. The
// editor is opened last, after the message has been closed, so that the typing goes to the cell.
void OpeningBalancesWindow::refuseCell(Grid *grid, int row, int col, const QString &message)
{
    m_tabs->setCurrentWidget(grid);
    msg::warn(message, QStringLiteral("提示"), this);
    grid->setFocus();
    grid->setCurrentCell(row, col);
    grid->startEditing();
}

// Stops at the first refused cell. The lines of the rows before it are already in the list by
// then, so a caller must not use the list after false. An empty amount is accepted, but every row
// needs a valid date, even one without amounts.
bool OpeningBalancesWindow::collect(Grid *grid, QList<OpeningBalance> *lines)
{
    const QString page = m_tabs->tabText(m_tabs->indexOf(grid));
    // Row 0 is the captions, so r is also the line number the message gives.
    for (int r = 1; r < grid->rows(); ++r) {
        const QString where = QStringLiteral("提示：%1第 %2 行（%3 %4）的")
                                  .arg(page)
                                  .arg(r)
                                  .arg(grid->textMatrix(r, Number), grid->textMatrix(r, Name));
        OpeningBalance line;
        line.partnerNo = grid->textMatrix(r, Number);
        line.partnerName = grid->textMatrix(r, Name);
        for (const int c : {int(Receivable), int(Payable)}) {
            const QString text = grid->textMatrix(r, c);
            if (!text.trimmed().isEmpty() && !isNumberText(text)) {
                refuseCell(grid, r, c,
                           where + QStringLiteral("%1“%2”不是有效的金额，请改正后再确定。")
                                       .arg(grid->textMatrix(0, c), text));
                return false;
            }
            (c == Receivable ? line.receivable : line.payable) = numericValue(text);
        }
        line.date = dateFromText(grid->textMatrix(r, Date));
        if (!line.date.isValid()) {
            refuseCell(grid, r, Date,
                       where + QStringLiteral("期初日期“%1”不是有效的日期，请改正后再确定。")
                                   .arg(grid->textMatrix(r, Date)));
            return false;
        }
        lines->append(line);
    }
    return true;
}

bool OpeningBalancesWindow::confirm()
{
    // A cell still being edited has its text only in the editor; without this, collect() would
    // read the old value.
    m_clients->commitEditing();
    m_suppliers->commitEditing();
    QList<OpeningBalance> clients;
    QList<OpeningBalance> suppliers;
    // The suppliers are not looked at when a client cell is refused, so the user gets one message
    // at a time.
    if (!collect(m_clients, &clients) || !collect(m_suppliers, &suppliers)) {
        return false;
    }
    try {
        writeBalances(sql::mainConnection(), clients, suppliers, session().currentUserName,
                      QDate::currentDate());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this);
        return false;
    }
    close();
    return true;
}

} // namespace opening
