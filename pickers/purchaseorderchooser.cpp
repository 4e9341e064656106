/*
 * Shows the purchase orders that match a date range, a number and a supplier, and writes the
 * number of the double-clicked one into a box of another window. The constructor builds the
 * widgets and connects each filter to uShowGrid, which queries again on every change; the first
 * showing fills the supplier list and then the orders. The receiving window is looked up by
 * m_callerName, so the property Get_FrmName has to be set before a row is chosen.
 */
#include "pickers/purchaseorderchooser.h"

#include "core/daterangebar.h"
#include "core/displaytext.h"
#include "core/documents/linepicker.h"
#include "core/shell/windowregistry.h"
#include "pickers/pickers.h"
#include "platform/dates.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QLabel *label(int index, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("L_str(%1)").arg(index));
    return l;
}

} // namespace

PurchaseOrderChooser::PurchaseOrderChooser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QLatin1String(windows::PurchaseOrderChooserName));
    setWindowTitle(QStringLiteral("采购单列表"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QWidget *main = pickers::mainWindowOf(parent)) {
        setWindowIcon(main->windowIcon());
    }
    auto *row = new QHBoxLayout;
    const DateRangeBar dates = addDateRangeBar(row, this, QStringLiteral("日  期"));
    m_start = dates.start;
    m_end = dates.end;
    // uShowGrid also reads m_number, m_supplier and m_grid, which do not exist yet at this point,
    // so no date may change until the constructor has made them.
    for (QDateEdit *d : {m_start, m_end}) {
        connect(d, &QDateEdit::dateChanged, this, &PurchaseOrderChooser::uShowGrid);
    }
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("T_PurchaseOrder_No"));
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("C_Supplier_Name"));
    m_supplier->setEditable(true);
    // The box is editable so that part of a name can be typed; NoInsert keeps Enter from adding
    // that text to the list as if it were a supplier.
    m_supplier->setInsertPolicy(QComboBox::NoInsert);
    m_supplier->setMinimumWidth(150);
    connect(m_number, &QLineEdit::textChanged, this, &PurchaseOrderChooser::uShowGrid);
    connect(m_supplier, &QComboBox::editTextChanged, this, &PurchaseOrderChooser::uShowGrid);

    row->addWidget(label(2, QStringLiteral("单    号"), this));
    row->addWidget(m_number);
    row->addWidget(label(3, QStringLiteral("供 应 商"), this));
    row->addWidget(m_supplier);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("FG"));
    m_grid->setCols(6);
    // Row 0 holds the captions, so orders begin at row 1; choose counts on this.
    m_grid->setRows(1);
    m_grid->setEditable(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The order of these entries is the order of the cells uShowGrid appends, and choose reads the
    // order number from column 1. Moving a column means changing all three places.
    const struct
    {
        const char *caption;
        int twips;
        Qt::Alignment alignment;
        const char *format;
    } columns[] = {{"采购日期", 1770, Qt::AlignCenter, ""},
                   {"单  号", 1980, Qt::AlignCenter, ""},
                   {"供 应 商", 2115, {}, ""},
                   {"总数量", 1155, Qt::AlignCenter, ""},
                   {"总金额", 1395, Qt::AlignRight | Qt::AlignVCenter, "#,##0.00"},
                   {"备  注", 1785, Qt::AlignCenter, ""}};
    for (int c = 0; c < 6; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        m_grid->setColWidthTwips(c, columns[c].twips);
        m_grid->setColAlignment(c, columns[c].alignment);
        m_grid->setColFormat(c, QString::fromUtf8(columns[c].format));
    }
    connect(m_grid, &Grid::cellDoubleClicked, this, [this](int r, int) { choose(r); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    resize(760, 480);
}

void PurchaseOrderChooser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading waits for the first showing. A later showing of the same dialog keeps its filters
    // and rows.
    if (!m_loaded) {
        m_loaded = true;
        uSupplierList();
        uShowGrid();
    }
}

void PurchaseOrderChooser::uSupplierList()
{
    // Adding the first name and clearing the text would each emit editTextChanged and run the
    // order query; the signals stay blocked until the method returns, and showEvent fetches the
    // orders afterwards.
    const QSignalBlocker quiet(m_supplier);
    m_supplier->clear();
    try {
        QSqlQuery names = sql::exec(sql::mainConnection(),
                                    QStringLiteral("SELECT Supplier_Name FROM T001_Supplier "
                                                   "ORDER BY Supplier_ID"));
        while (names.next()) {
            m_supplier->addItem(names.value(0).toString());
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    // An item added to an empty box becomes the current one, so the selection is taken back and
    // the box starts without a supplier, even after a failed read.
    m_supplier->setCurrentIndex(-1);
    m_supplier->clearEditText();
}

void PurchaseOrderChooser::uShowGrid()
{
    // If the call fails, this list stays empty and the grid ends up with its captions only, so no
    // order of an earlier query can be picked by mistake.
    QList<QStringList> rows;
    try {
        QSqlQuery orders =
            sql::callProcedure(sql::mainConnection(), QStringLiteral("P020_PurchaseOrder_Choose"),
                               {m_start->date(), m_end->date(), m_number->text().trimmed(),
                                m_supplier->currentText().trimmed()});
        while (orders.next()) {
            rows.append({dateText(sql::dateTime(orders.value(0)).date()),
                         orders.value(1).toString(), orders.value(2).toString(),
                         cellText(orders.value(3)), cellText(orders.value(4)),
                         nullToText(orders.value(5), QString())});
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    m_grid->setRows(1);
    m_grid->setData(rows);
}

bool PurchaseOrderChooser::choose(int row)
{
    // Accepts order rows only: with three orders rows() is 4, so 1 to 3 pass, while 0, the caption
    // row, and 4 are refused.
    if (row < 1 || row >= m_grid->rows()) {
        return false; // no order row: nothing to hand over
    }
    for (QWidget *w : windows::openWindowsNamed(m_callerName)) {
        if (w->objectName() != m_callerName) {
            continue;
        }
        // findChild searches nested children too, so the box may sit in any container of the
        // window. A window of the right name without the box does not end the search; the first
        // one that has it receives the number.
        if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("T_PurchaseOrderA_No"))) {
            box->setText(m_grid->textMatrix(row, 1));
            accept();
            return true;
        }
    }
    return false;
}

void windows::choosePurchaseOrderNumber(const QString &callerName, QWidget *parent)
{
    openChooser(QLatin1String(PurchaseOrderChooserName), callerName, parent);
}
