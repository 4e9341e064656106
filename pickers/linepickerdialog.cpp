/*
 * Reads a partner's documents and their lines through two stored procedures and writes the ticked
 * lines into the caller's grid. uShowGrid fills the upper grid whole and hands the line query to
 * the row reader, which goes on filling the lower grid in batches; headTicked and copyTicked
 * therefore finish that read before they walk the lines. Ticks live as cell text in the grids, and
 * the document number links a line to its head. What differs between the four pickers sits in a
 * LinePickerConfig, whose column lists are read by position.
 */
#include "pickers/linepickerdialog.h"

#include "core/daterangebar.h"
#include "core/displaytext.h"
#include "core/documents/linepicker.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "pickers/gridrowreader.h"
#include "pickers/pickers.h"
#include "platform/dates.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

constexpr int Tick = 0; // as CopyInPickerDialog::Tick
// headTicked compares this column of the upper grid with LineNumber in the lower one, so both
// constants must follow the column order set up in the constructor.
constexpr int HeadNumber = 1;
constexpr int LineOpen = 9;
constexpr int LineNumber = 14;
// The picker's line column each of the thirteen copy slots reads.
constexpr int SlotColumns[13] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15};

// The strings are borrowed, not copied, so they must last until setUp has turned them into
// QString.
struct ColumnSpec
{
    const char *caption;
    int twips;
    Qt::Alignment alignment;
    const char *format;
};

const Qt::Alignment Centre = Qt::AlignCenter;
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// Leaves the grid with its header row only; data rows come later. Editing is switched off for the
// whole grid first and then given back to the tick column, so ticks are the one thing the user can
// change.
void setUp(Grid *grid, const QList<ColumnSpec> &columns)
{
    grid->setCols(int(columns.size()));
    grid->setRows(1);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < columns.size(); ++c) {
        const ColumnSpec &spec = columns.at(c);
        grid->setTextMatrix(0, c, QString::fromUtf8(spec.caption));
        grid->setColWidthTwips(c, spec.twips);
        grid->setColAlignment(c, spec.alignment);
        grid->setColFormat(c, QString::fromUtf8(spec.format));
    }
    grid->setEditable(false);
    grid->setColEditable(Tick, true);
    grid->setColEditor(Tick, Grid::Editor::CheckBox);
}

// An empty column name means the picker has no such field, and the cell stays blank without the
// query being asked. The two order pickers rely on this for the remark of their heads.
QString value(const QSqlQuery &row, const QString &column)
{
    return column.isEmpty() ? QString() : cellText(row.value(column));
}

} // namespace

// The base class reads config before it is moved into m_config, since bases are initialised ahead
// of members. The order of the line columns set up here is a contract: lineCells, the hidden
// columns, LineNumber and SlotColumns all count on it, so inserting a column means adjusting each
// of them.
LinePickerDialog::LinePickerDialog(LinePickerConfig config, QWidget *parent)
    : CopyInPickerDialog(config.name, config.caption, parent), m_config(std::move(config))
{
    QWidget *frame = panel()->parentWidget();
    m_heads = new Grid(frame);
    m_heads->setObjectName(QStringLiteral("VSFG"));
    setUp(m_heads, {{"选 择", 1000, Centre, ""},
                    {"单 号", 2500, Centre, ""},
                    {"折 扣", 1100, Centre, ""},
                    {"送货日期", 1400, Centre, ""},
                    {"总数量", 1800, Centre, ""},
                    {"总金额", 1800, Right, "###0.00"},
                    {"备  注", 1960, Centre, ""}});
    // ColumnSpec holds bare pointers, so these named arrays keep the configured captions alive
    // through the setUp call.
    const QByteArray taken = m_config.takenCaption.toUtf8();
    const QByteArray open = m_config.openCaption.toUtf8();
    const QByteArray price = m_config.priceCaption.toUtf8();
    m_lines = new Grid(frame);
    m_lines->setObjectName(QStringLiteral("FG"));
    setUp(m_lines, {{"选 择", 1000, Centre, ""},
                    {"编号", 1200, Centre, ""},
                    {"货品条码", m_config.barCodeWidth, Centre, ""},
                    {"货品编号", 1200, Centre, ""},
                    {"货 品 名 称", 2000, Left, ""},
                    {"规格", 1200, Centre, ""},
                    {"单位", 800, Centre, ""},
                    {"数量", 1200, Right, ""},
                    {taken.constData(), 1200, Right, ""},
                    {open.constData(), 1200, Right, ""},
                    {"折扣", 1800, Right, "####0"},
                    {"折扣价格", 1800, Right, "####0.00"},
                    {price.constData(), 1800, Right, "####0.00"},
                    {"金  额", 1800, Right, "####0.00"},
                    {"所属单号", 2000, Centre, ""},
                    {"备  注", 2000, Centre, ""}});
    // The line's id is hidden from the user but still filled, because the first copy slot reads
    // it.
    m_lines->setColHidden(1, true);
    // Hiding the discount and the discounted price only affects the display: their cells are
    // filled all the same, and the caller's map can still copy them.
    if (session().isDiscount == 0) {
        m_lines->setColHidden(10, true);
        m_lines->setColHidden(11, true);
    }
    m_lineReader = new GridRowReader(
        m_lines, [this](const QSqlQuery &row) { return lineCells(row); }, this);
    panel()->addWidget(m_heads, 2);
    panel()->addWidget(m_lines, 3);
    connect(m_heads, &Grid::afterEdit, this, &LinePickerDialog::headTicked);
    addButtons({}, {m_heads, m_lines}, m_lineReader);
    resize(820, 560);
}

// A failed read does not end the method. If the heads procedure fails, the lines are not asked for
// and the line grid is emptied; if only the lines fail, the heads already read are shown above an
// empty line grid.
void LinePickerDialog::uShowGrid()
{
    const QVariantList args{m_start->date(), m_end->date(), m_partnerNo, changedDocumentNo()};
    const QStringList &h = m_config.headColumns;
    QList<QStringList> heads;
    QSqlQuery lines;
    try {
        const QSqlDatabase db = sql::mainConnection();
        // The orders whole (one row each), then the lines from their first screen on: the
        // lines' read lets the orders' go first.
        QSqlQuery orders = sql::callProcedure(db, m_config.headsProcedure, args);
        while (orders.next()) {
            heads.append({QString(), value(orders, h.at(0)), value(orders, h.at(1)),
                          dateText(sql::dateTime(orders.value(h.at(2))).date()),
                          value(orders, h.at(3)), value(orders, h.at(4)),
                          value(orders, h.value(5))});
        }
        lines = sql::callListProcedure(db, m_config.linesProcedure, args);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    // Reached after a failure as well, so rows of an earlier fetch do not stay on screen.
    m_heads->setData(heads);
    stripeGridRows(m_heads);
    m_lineReader->start(std::move(lines));
}

// Builds the cells of one line in the column order of the constructor, with a blank tick in front.
// The amount is worked out here from the open quantity, not the full one: with 4 open, a price of
// 10 and a discounted price of 9 it is 36.00 when discounts are on and 40.00 otherwise. A null
// number counts as 0 in the formatted columns.
QStringList LinePickerDialog::lineCells(const QSqlQuery &rows) const
{
    const QStringList &l = m_config.lineColumns;
    const bool discounts = session().isDiscount == 1;
    const double open = rows.value(l.at(3)).toDouble();
    const double net = rows.value(l.at(5)).toDouble();
    const double price = rows.value(l.at(6)).toDouble();
    return {QString(),
            value(rows, l.at(0)),
            value(rows, QStringLiteral("Goods_Barcode")),
            value(rows, QStringLiteral("Goods_No")),
            value(rows, QStringLiteral("Goods_Name")),
            value(rows, QStringLiteral("Goods_Spec")),
            value(rows, QStringLiteral("Goods_Unit")),
            value(rows, l.at(1)),
            value(rows, l.at(2)),
            value(rows, l.at(3)),
            formatNumber(rows.value(l.at(4)).toDouble(), u"####0"),
            formatNumber(net, u"####0.00"),
            formatNumber(price, u"####0.00"),
            formatNumber(open * (discounts ? net : price), u"####0.00"),
            value(rows, l.at(7)),
            value(rows, l.at(8))};
}

// Carries a head's tick down to its lines. The tick text is copied as it stands, so clearing the
// head clears its lines too, including those ticked one by one.
void LinePickerDialog::headTicked(int row, int col)
{
    if (col != Tick || row < 1) {
        return;
    }
    m_lineReader->finish(); // the order's lines may lie further down
    const QString number = m_heads->textMatrix(row, HeadNumber);
    const QString tick = m_heads->textMatrix(row, Tick);
    // Row 0 is the header, so 0 can stand for no line found, and the current cell then stays where
    // it is. Otherwise the last matching line becomes current.
    int last = 0;
    for (int r = 1; r < m_lines->rows(); ++r) {
        if (m_lines->textMatrix(r, LineNumber) == number) {
            m_lines->setTextMatrix(r, Tick, tick);
            m_lines->setCellForeground(r, Tick, Qt::red);
            last = r;
        }
    }
    if (last > 0) {
        m_lines->setCurrentCell(last, Tick);
    }
}

// Returns true only after the lines are written and the dialog is accepted. Both false returns
// come before the first write, so the caller's cells are untouched and the picker stays open with
// its ticks.
bool LinePickerDialog::copyTicked()
{
    windows::LinePickerCaller *caller = this->caller();
    Grid *fg = callerGrid(caller);
    if (!fg) {
        return false; // the caller is gone: nothing to write into, the picker stays
    }
    m_lineReader->finish();
    const QList<int> ticked = tickedRows(m_lines);
    const int room = this->room(fg);
    // All or nothing: with 5 lines ticked and room for 3, none is copied, and the user decides
    // which to drop.
    if (ticked.size() > room) {
        msg::warn(QStringLiteral("提示:选中了%1行货品,单据只能再放%2行,请少选一些.")
                      .arg(ticked.size())
                      .arg(room),
                  QStringLiteral("提示"), this);
        return false;
    }
    // The map is thirteen two-character flags followed by thirteen two-character target columns,
    // 52 characters in all. A shorter map is padded with blanks, which match no flag and give no
    // number, so its absent slots are skipped.
    const QString map = m_columnMap.leftJustified(52, u' ');
    for (int n = 0; n < ticked.size(); ++n) {
        // Slots count from 1. For k = 7 the flag sits at offset 12 and the target at offset 38;
        // with "01" and "08" there, the line's column 9, the open quantity, goes into the caller's
        // column 8.
        for (int k = 1; k <= 13; ++k) {
            if (map.mid(2 * k - 2, 2) != QLatin1String("01")) {
                continue;
            }
            bool ok = false;
            const int target = map.mid(24 + 2 * k, 2).toInt(&ok);
            // A flagged slot whose target is not a number is passed over, and the other slots of
            // the line are still copied.
            if (ok) {
                // Ticked lines land on consecutive rows whatever the gaps between them: picker
                // rows 2, 5 and 9 with m_callerRow 3 fill the caller's rows 3, 4 and 5.
                fg->setTextMatrix(m_callerRow + n, target,
                                  m_lines->textMatrix(ticked.at(n), SlotColumns[k - 1]));
            }
        }
    }
    // Called once after the last cell is written, so it works on all the copied lines.
    caller->totalSum();
    if (m_config.sizeCallerColumns) {
        fg->autoSizeCols();
    }
    accept();
    return true;
}

// The values follow the member order of LinePickerConfig. uShowGrid and lineCells take the column
// names by index, six for a head and nine for a line, so a swapped name shows up under the wrong
// caption and a dropped one shifts those after it.
void registerLinePickers()
{
    // Leaving out the trailing values keeps the defaults: a bar code width of 1800 and the
    // caller's columns resized after the copy.
    const LinePickerConfig purchaseOrders{
        QLatin1String(windows::PurchaseOrderLinePickerName),
        QStringLiteral("选择采购订单"),
        QStringLiteral("P020_PurchaseOrder_Heads"),
        QStringLiteral("P020_PurchaseOrder_Lines"),
        {QStringLiteral("PurchaseOrderA_No"), QStringLiteral("PurchaseOrderA_Discount"),
         QStringLiteral("PurchaseOrderA_Delivery"), QStringLiteral("PurchaseOrderA_SumQty"),
         QStringLiteral("PurchaseOrderA_Amount"), QString()},
        {QStringLiteral("PurchaseOrderB_ID"), QStringLiteral("PurchaseOrderB_Qty"),
         QStringLiteral("ReceivingNoteB_Qty"), QStringLiteral("ReceivingNoteB_UnR_Qty"),
         QStringLiteral("PurchaseOrderB_Discount"), QStringLiteral("PurchaseOrderB_dPrice"),
         QStringLiteral("PurchaseOrderB_OPrice"), QStringLiteral("PurchaseOrderB_No"),
         QStringLiteral("PurchaseOrderB_Remark")},
        QStringLiteral("已收数量"),
        QStringLiteral("未收数量"),
        QStringLiteral("单  价"),
    };
    const LinePickerConfig receivingNotes{
        QStringLiteral("F020_ReceivingNote_List"),
        QStringLiteral("选择采购收货单"),
        QStringLiteral("P020_ReceivingNote_List"),
        QStringLiteral("P020_ReceivingNote_ListAll"),
        {QStringLiteral("ReceivingNoteA_No"), QStringLiteral("ReceivingNoteA_Discount"),
         QStringLiteral("ReceivingNoteA_Date"), QStringLiteral("ReceivingNoteA_SumQty"),
         QStringLiteral("ReceivingNoteA_Amount"), QStringLiteral("ReceivingNoteA_Remark")},
        {QStringLiteral("ReceivingNoteB_ID"), QStringLiteral("ReceivingNoteB_Qty"),
         QStringLiteral("PurchaseReturnB_Qty"), QStringLiteral("PurchaseReturnB_UnR_Qty"),
         QStringLiteral("ReceivingNoteB_Discount"), QStringLiteral("ReceivingNoteB_DPrice"),
         QStringLiteral("ReceivingNoteB_OPrice"), QStringLiteral("ReceivingNoteB_No"),
         QStringLiteral("ReceivingNoteB_Remark")},
        QStringLiteral("已退数量"),
        QStringLiteral("可退数量"),
        QStringLiteral("原  价"),
        1200,
    };
    const LinePickerConfig salesOrders{
        QStringLiteral("F020_SalesOrder_List"),
        QStringLiteral("销售订单选择"),
        QStringLiteral("P020_SalesOrder_Heads"),
        QStringLiteral("P020_SalesOrder_Lines"),
        {QStringLiteral("SalesOrderA_No"), QStringLiteral("SalesOrderA_Discount"),
         QStringLiteral("SalesOrderA_Delivery"), QStringLiteral("SalesOrderA_SumQty"),
         QStringLiteral("SalesOrderA_Total"), QString()},
        {QStringLiteral("SalesOrderB_ID"), QStringLiteral("SalesOrderB_Qty"),
         QStringLiteral("SalesBillB_Qty"), QStringLiteral("SalesBillB_UnR_Qty"),
         QStringLiteral("SalesOrderB_Discount"), QStringLiteral("SalesOrderB_DPrice"),
         QStringLiteral("SalesOrderB_Price"), QStringLiteral("SalesOrderB_No"),
         QStringLiteral("SalesOrderB_Remark")},
        QStringLiteral("已发数量"),
        QStringLiteral("未发数量"),
        QStringLiteral("单  价"),
    };
    const LinePickerConfig salesBills{
        QStringLiteral("F020_SalesBill_List"),
        QStringLiteral("销售单据选择"),
        QStringLiteral("P020_SalesBill_List"),
        QStringLiteral("P020_SalesBill_ListAll"),
        {QStringLiteral("SalesBillA_No"), QStringLiteral("SalesBillA_Discount"),
         QStringLiteral("SalesBillA_Date"), QStringLiteral("SalesBillA_SumQty"),
         QStringLiteral("SalesBillA_Total"), QStringLiteral("SalesBillA_Remark")},
        {QStringLiteral("SalesBillB_ID"), QStringLiteral("SalesBillB_Qty"),
         QStringLiteral("SalesReturnB_Qty"), QStringLiteral("SalesReturnB_UnR_Qty"),
         QStringLiteral("SalesBillB_Discount"), QStringLiteral("SalesBillB_DPrice"),
         QStringLiteral("SalesBillB_Price"), QStringLiteral("SalesBillB_No"),
         QStringLiteral("SalesBillB_Remark")},
        QStringLiteral("已退数量"),
        QStringLiteral("可退数量"),
        QStringLiteral("单  价"),
        1200,
        false, // the return's columns keep their widths
    };
    // The lambda holds its own copy of the config, because these locals are gone by the time a
    // window is opened. Each opening then builds a new dialog from that copy.
    for (const LinePickerConfig &config :
         {purchaseOrders, receivingNotes, salesOrders, salesBills}) {
        windows::registerWindow(
            {config.name, QString(), windows::Kind::Dialog, [config](QWidget *parent) -> QWidget * {
                 return new LinePickerDialog(config, parent);
             }});
    }
}
