#include "reports/alertwindow.h"

#include "core/frames/listfeed.h"
#include "core/shell/windowregistry.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace reports {
namespace {

enum class Cell { Centre, Right, Money, Hidden };

struct AlertColumn
{
    const char *header;
    int width; // twips
    Cell cell;
};

// A page: its caption, its grid, and its source: a procedure run without arguments, or a
// statement.
struct AlertPage
{
    const char *caption;
    const char *procedure;
    const char *statement;
    QList<AlertColumn> columns;
};

// The order lines whose delivery date has come while some quantity is still open.
QList<AlertColumn> orderColumns(const char *date, const char *partner, const char *done,
                                const char *doneAmount)
{
    const bool purchase = QLatin1String(partner) == QLatin1String("供 应 商");
    return {{purchase ? "采购订单号" : "销售订单号", 2000, Cell::Centre},
            {"订单日期", 1500, Cell::Centre},
            {date, 1500, Cell::Centre},
            {partner, 1500, Cell::Hidden},
            {partner, 1500, Cell::Centre},
            {"货品编号", purchase ? 1200 : 1000, Cell::Centre},
            {"货品名称", 2000, Cell::Centre},
            {"规  格", 1000, Cell::Centre},
            {"单  位", 800, Cell::Centre},
            {"订单数量", 1000, Cell::Right},
            {"订单金额", 1500, Cell::Money},
            {done, 1000, Cell::Right},
            {doneAmount, 1500, Cell::Money},
            {"退货数量", 1000, Cell::Right},
            {"退货金额", 1500, Cell::Money}};
}

// The documents whose days for payment have passed with an amount still open.
QList<AlertColumn> overdueColumns(const char *number, const char *date, const char *due,
                                  const char *partner, const char *owed, const char *settled,
                                  const char *open)
{
    return {{number, 1800, Cell::Centre},  {date, 1500, Cell::Centre},
            {due, 1500, Cell::Centre},     {partner, 2000, Cell::Hidden},
            {partner, 2000, Cell::Centre}, {"总金额", 1500, Cell::Hidden},
            {owed, 1200, Cell::Money},     {settled, 1200, Cell::Money},
            {open, 1200, Cell::Money},     {"备    注", 1500, Cell::Centre}};
}

const QList<AlertPage> &pages()
{
    static const QList<AlertPage> all{
        {"库存提示",
         "P005_StoreGoodsAll_Message",
         nullptr,
         {{"货品编号", 1500, Cell::Centre},
          {"货品名称", 2500, Cell::Centre},
          {"规   格", 1500, Cell::Centre},
          {"单  位", 1000, Cell::Centre},
          {"库存数量", 1500, Cell::Right},
          {"库存上限", 1500, Cell::Right},
          {"库存下限", 1500, Cell::Right}}},
        {"采购订单到期", nullptr,
         "SELECT * FROM V005_Supplier_GoodsList WHERE {now} >= T_DATEe "
         "AND T_PO_QTY - T_RN_QTY > 0",
         orderColumns("收货日期", "供 应 商", "收货数量", "收货金额")},
        {"销售订单到期", nullptr,
         "SELECT * FROM V005_Client_GoodsList2 WHERE {now} >= T_DATEe "
         "AND T_PO_QTY - T_RN_QTY > 0",
         orderColumns("送货日期", "客    户", "送货数量", "送货金额")},
        {"超期应付款", "P005_AccountPayable_Message", nullptr,
         overdueColumns("采购收货单号", "收货日期", "付款期限", "供 应 商", "应 付 款", "已 付 款",
                        "未 付 款")},
        {"超期应收款", "P005_AccountReceivable_Message", nullptr,
         overdueColumns("销售开单单号", "送货日期", "收款期限", "客    户", "应 收 款", "已 收 款",
                        "未 收 款")},
    };
    return all;
}

// The page's rows read on demand, as a list reads them: the first screen now, the rest as the
// grid scrolls to them. Each row names goods or partners looked up one by one.
QSqlQuery readPage(const AlertPage &page)
{
    const QSqlDatabase db = sql::mainConnection();
    if (page.procedure) {
        return sql::callListProcedure(db, QLatin1String(page.procedure), {}, sql::Reading::Lookups);
    }
    return sql::openRows(db, sql::translate(db, QLatin1String(page.statement)), {},
                         sql::Reading::Lookups);
}

} // namespace

AlertWindow::AlertWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F005_Message"));
    setWindowTitle(QStringLiteral("预警提示"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    for (int i = 0; i < pages().size(); ++i) {
        auto *page = new QWidget(m_tabs);
        auto *column = new QVBoxLayout(page);
        auto *failure = new QLabel(page);
        failure->setObjectName(QStringLiteral("L_Failure%1").arg(i + 1));
        failure->setWordWrap(true);
        failure->setStyleSheet(QStringLiteral("color: #b00000"));
        failure->hide();
        auto *grid = new Grid(page);
        grid->setObjectName(QStringLiteral("FG%1").arg(i + 1));
        grid->setCols(int(pages().at(i).columns.size()));
        m_feeds.append(new frames::ListFeed(
            grid, grid->cols(), [](int, const QVariant &value) { return Grid::cellText(value); },
            this));
        column->addWidget(failure);
        column->addWidget(grid, 1);
        m_tabs->addTab(page, QString::fromUtf8(pages().at(i).caption));
        m_grids.append(grid);
        m_failures.append(failure);
    }
    layout->addWidget(m_tabs, 1);
    auto *bottom = new QHBoxLayout;
    m_off = new QCheckBox(QStringLiteral("以后不再提示该窗口"), this);
    m_off->setObjectName(QStringLiteral("Check_SHOW"));
    auto *close = new QPushButton(QStringLiteral("关  闭(&C)"), this);
    close->setObjectName(QStringLiteral("CMD_CLOSE"));
    bottom->addWidget(m_off);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->close();
        } else {
            QWidget::close();
        }
    });

    showRows();
    // The switch as the settings hold it now (the operator's last choice, also one made since
    // the start); opening writes nothing. A change is written at once; the sign-in reads it at
    // the next start.
    m_off->setChecked(
        readIniValue(QStringLiteral("SYSTEM"), QStringLiteral("Mess"), iniPath()).trimmed() ==
        QLatin1String("1"));
    connect(m_off, &QCheckBox::toggled, this, &AlertWindow::writeSwitch);
}

Grid *AlertWindow::grid(int page) const
{
    return m_grids.value(page);
}

QString AlertWindow::pageFailure(int page) const
{
    QLabel *label = m_failures.value(page);
    return label && !label->isHidden() ? label->text() : QString();
}

void AlertWindow::showRows()
{
    // The pages read what the book holds at one moment, in one session of the server's.
    const sql::ReadingTogether together(sql::mainConnection());
    for (int i = 0; i < pages().size(); ++i) {
        const AlertPage &page = pages().at(i);
        Grid *grid = m_grids.at(i);
        QLabel *failure = m_failures.at(i);
        failure->hide();
        try {
            m_feeds.at(i)->show([&page] { return readPage(page); });
        } catch (const sql::Error &e) {
            failure->setText(msg::databaseFailure(e, msg::Doing::Reading));
            failure->show();
        }
        // The headers go by position whatever the source named its columns.
        for (int c = 0; c < page.columns.size(); ++c) {
            const AlertColumn &column = page.columns.at(c);
            grid->setTextMatrix(0, c, QString::fromUtf8(column.header));
            grid->setColWidthTwips(c, column.width);
            grid->setColAlignment(c, column.cell == Cell::Centre || column.cell == Cell::Hidden
                                         ? Qt::AlignCenter
                                         : Qt::AlignRight | Qt::AlignVCenter);
            grid->setColHidden(c, column.cell == Cell::Hidden);
            if (column.cell == Cell::Money) {
                grid->setColFormat(c, QStringLiteral("###0.00"));
            }
        }
    }
    for (int i = 0; i < pages().size(); ++i) {
        Grid *grid = m_grids.at(i);
        // Striped as every data grid is; the current cell stays where the page begins, since
        // its last row is read only when the page is scrolled to it.
        grid->setRowHeightTwips(0, 368);
        grid->setStriped(true);
        grid->setDefaultRowHeightTwips(300);
        // A column is as wide as it is set or as its widest text, so that a number is shown
        // whole (RN-202403050001, not RN-2024030500…).
        grid->autoSizeCols();
        for (int c = 0; c < pages().at(i).columns.size(); ++c) {
            grid->setColWidthTwips(c,
                                   qMax(grid->colWidthTwips(c), pages().at(i).columns.at(c).width));
        }
    }
}

void AlertWindow::writeSwitch(bool ticked)
{
    const QString file = iniPath();
    if (!writeIniValue(QStringLiteral("SYSTEM"), QStringLiteral("Mess"),
                       ticked ? QStringLiteral("1") : QStringLiteral("0"), file)) {
        msg::warn(msg::fileFailure(
                      QStringLiteral("设置文件%1无法写入，预警提示的开关没有保存。").arg(file),
                      QString()),
                  QStringLiteral("提示"), this);
    }
}

void registerAlertWindow()
{
    windows::registerWindow({QStringLiteral("F005_Message"), QStringLiteral("M005_Message"),
                             windows::Kind::Child,
                             [](QWidget *parent) -> QWidget * { return new AlertWindow(parent); }});
}

} // namespace reports
