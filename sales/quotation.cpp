/*
 * Describes the client quotation to the document frame: makeQuotation starts from the common goods
 * document and changes what differs, and quotation() hands out the one finished kind. Three extra
 * pages are supplied as functions that build a widget for a given edit window: two searches of the
 * client's history, made from one class with different settings, and the company's print remarks.
 * The history pages read the client from the window's T_Client_Name box at each search, so they
 * follow what stands there. The remarks are saved to T001_Company, the company row, so all
 * quotations share them and no document keeps its own.
 */
#include "sales/quotation.h"

#include "core/documents/documenteditwindow.h"
#include "core/documents/kindbuilder.h"
#include "core/documents/printedform.h"
#include "core/rights.h"
#include "platform/dates.h"
#include "platform/decimalsum.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"
#include "sales/saleskinds.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace sales {
namespace {

using namespace documents;

// Background of rows 2, 4, 6 and so on in a history grid; the odd rows are white and row 0 is the
// caption.
const QColor EvenRow(0xEE, 0xF4, 0xFD);
// Every row of a history grid, its caption row included.
constexpr int RowTwips = 360;

// Turns one field of a record into grid text. A null gives an empty cell, and so does a column the
// record lacks, since QSqlRecord returns an invalid value for an unknown name.
QString cellText(const QSqlRecord &record, const QString &column)
{
    const QVariant v = record.value(column);
    if (v.isNull()) {
        return QString();
    }
    // Goes by the type the driver delivers: a date with a time loses the time, while a date
    // delivered as text passes through unchanged apart from the trim.
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return v.toString().trimmed();
}

// A page of the client's earlier documents: a date range, 查询, a grid of what the procedure
// finds for the client box's text, and its totals. Every change of page searches again.
class ClientHistoryPage : public QWidget
{
public:
    // What sets one history page apart from another. The names given here become object names, so
    // each page's widgets can be told apart within the same window.
    struct Config
    {
        // Only goes into the names of the two date boxes: index 2 gives D_Start(2) and D_End(2).
        int index; // of D_Start(i), D_End(i)
        // Called with the start date, the end date, the text "1" and the client text, in that
        // order; a procedure named here has to accept these four.
        QString procedure;
        QString button;
        QString grid;
        // Grid column 0 holds the row number, so entry 0 lands in grid column 1. Two rules hang on
        // the order: with sums the last entry must be the amount, and without sums the first must
        // be the document number.
        QList<std::pair<QString, QString>> columns; // caption, field
        // The dealings: quantity and amount totals; else the count of rows found.
        bool sums = false;
    };

    // Builds the page with only the caption row in its grid. No search runs here: the first one
    // comes from the button or from a change of page, and the window's tab widget must already
    // exist for the connection to it.
    ClientHistoryPage(DocumentEditWindow *window, Config config)
        : QWidget(window), m_window(window), m_config(std::move(config))
    {
        auto *outer = new QVBoxLayout(this);
        auto *bar = new QHBoxLayout;
        const QString i = QString::number(m_config.index);
        m_start = dateBox(QStringLiteral("D_Start(") + i + u')');
        m_end = dateBox(QStringLiteral("D_End(") + i + u')');
        // The range starts as the current month so far: opened on 17 May, it runs from 1 May to 17
        // May. Later searches keep whatever dates the user has set.
        m_start->setDate(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        m_end->setDate(QDate::currentDate());
        auto *find = new QPushButton(QStringLiteral("查 询(&S)"), this);
        find->setObjectName(m_config.button);
        bar->addWidget(new QLabel(QStringLiteral("搜索时段："), this));
        bar->addWidget(m_start);
        bar->addWidget(new QLabel(QStringLiteral("到："), this));
        bar->addWidget(m_end);
        bar->addWidget(find);
        bar->addStretch();
        outer->addLayout(bar);
        m_grid = new Grid(this);
        m_grid->setObjectName(m_config.grid);
        m_grid->setEditable(false);
        // One column more than configured, for the row number in column 0.
        m_grid->setCols(int(m_config.columns.size()) + 1);
        m_grid->setRows(1);
        m_grid->setTextMatrix(0, 0, QStringLiteral("序号"));
        for (int c = 0; c < m_config.columns.size(); ++c) {
            m_grid->setTextMatrix(0, c + 1, m_config.columns.at(c).first);
        }
        outer->addWidget(m_grid, 1);
        auto *totals = new QHBoxLayout;
        totals->addStretch();
        // This box holds the summed quantity on the dealings page and the number of rows found on
        // the other; its object name differs accordingly.
        m_qty =
            totalBox(m_config.sums ? QStringLiteral("T_SumQty(0)") : QStringLiteral("T_SumQty(1)"),
                     QStringLiteral("合计数量："), totals);
        // Without sums there is no amount box and m_amount stays null, which search tests before
        // clearing it.
        if (m_config.sums) {
            m_amount =
                totalBox(QStringLiteral("T_SumAmount(0)"), QStringLiteral("合计金额："), totals);
        }
        outer->addLayout(totals);
        connect(find, &QPushButton::clicked, this, &ClientHistoryPage::search);
        // Every change of page searches again, with the client box as it stands.
        connect(window->pages(), &QTabWidget::currentChanged, this, &ClientHistoryPage::search);
        // A double click previews a document only on the page without sums. The dealings list has
        // the client in column 1, not a number.
        if (!m_config.sums) {
            connect(m_grid, &Grid::cellDoubleClicked, this, [this](int row, int) {
                const QString number = m_grid->textMatrix(row, 1).trimmed();
                // Row 0 is the caption row, and a row without a number has nothing to print; the
                // caption text itself is refused as well.
                if (row < 1 || number.isEmpty() || number == QStringLiteral("单号")) {
                    return;
                }
                // The number is looked up as a document of this window's own kind, so the page's
                // procedure has to return quotation numbers.
                PrintedForm(m_window->kind(), number, m_window).preview();
            });
        }
    }

    // Runs the procedure for the dates and the client box as they stand, collects the rows in
    // memory, and touches the grid's rows only once all have been read. After a database failure
    // the grid therefore keeps its earlier rows, while the totals are already blank.
    void search()
    {
        for (int c = 0; c < m_grid->cols(); ++c) {
            m_grid->setColAlignment(c, Qt::AlignCenter);
        }
        m_qty->clear();
        if (m_amount) {
            m_amount->clear();
        }
        // Taken afresh at each search, because the user may have picked another client since the
        // last one. With an empty box the procedure receives an empty text.
        const QString client = clientText();
        QList<QStringList> rows;
        double qty = 0;
        DecimalSum amount;
        try {
            QSqlQuery q =
                sql::callProcedure(sql::mainConnection(), m_config.procedure,
                                   {m_start->date(), m_end->date(), QStringLiteral("1"), client});
            while (q.next()) {
                const QSqlRecord r = q.record();
                // Row numbers count from 1 in the order the procedure returns the rows.
                QStringList row{QString::number(rows.size() + 1)};
                for (const auto &column : std::as_const(m_config.columns)) {
                    row.append(cellText(r, column.second));
                }
                if (m_config.sums) {
                    const double lineAmount = r.value(QStringLiteral("T_AMOUNT")).toDouble();
                    // Replaces the last cell, which must be the amount column, with two fixed
                    // decimals: 12.5 shows as 12.50. A null amount reads as zero and shows as
                    // 0.00.
                    row.last() = QString::number(lineAmount, 'f', 2);
                    // The running quantity is rounded to a whole number at each line, not just at
                    // the end: lines of 1.4 and 1.4 make 1, then 2. In the default rounding mode a
                    // half goes to the even number.
                    qty = std::nearbyint(qty + r.value(QStringLiteral("T_QTY")).toDouble());
                    // Adds the amount as read, not the two-decimal text of the cell; rounding to
                    // two decimals comes when the total is shown.
                    amount.add(lineAmount);
                }
                rows.append(row);
            }
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
            return;
        }
        // Cuts the grid back to its caption row first, so that no row of a longer earlier result
        // remains below a shorter one.
        m_grid->setRows(1);
        m_grid->setData(rows);
        // Grid row 1 is the first record, hence the loop from 1 up to and including the number of
        // records.
        for (int row = 1; row <= rows.size(); ++row) {
            m_grid->setRowBackground(row, row % 2 ? QColor(Qt::white) : EvenRow);
        }
        m_grid->setRowHeightTwips(0, RowTwips);
        m_grid->setDefaultRowHeightTwips(RowTwips);
        if (m_config.sums) {
            // The last index equals the number of configured columns, because the row number
            // column comes before them.
            m_grid->autoSizeCols(0, int(m_config.columns.size()));
            m_qty->setText(QString::number(qty, 'f', 0));
            m_amount->setText(QString::number(amount.value(), 'f', 2));
        } else {
            m_qty->setText(QString::number(rows.size()));
        }
    }

private:
    QDateEdit *dateBox(const QString &name)
    {
        auto *box = new QDateEdit(this);
        box->setObjectName(name);
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return box;
    }

    // Makes a read-only box with its label and adds both to the given layout, so the order of the
    // calls is the order on screen.
    QLineEdit *totalBox(const QString &name, const QString &caption, QHBoxLayout *row)
    {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        row->addWidget(new QLabel(caption, this));
        row->addWidget(box);
        return box;
    }

    // Finds the box by its object name anywhere in the window, so a box renamed in the document
    // kind would no longer be found and the search would run with an empty client.
    QString clientText() const
    {
        const auto *box = m_window->findChild<QLineEdit *>(QStringLiteral("T_Client_Name"));
        return box ? box->text().trimmed() : QString();
    }

    // Kept beside the widget parent, because Qt gives a page a new parent when it is put into a
    // tab widget; the client box, the kind and the message boxes need the window itself.
    DocumentEditWindow *m_window;
    Config m_config;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    Grid *m_grid = nullptr;
    QLineEdit *m_qty = nullptr;
    // Null on a page without sums.
    QLineEdit *m_amount = nullptr;
};

// 属性设定: the four remarks printed on every quotation, kept in the company row.
class PrintRemarksPage : public QWidget
{
public:
    explicit PrintRemarksPage(DocumentEditWindow *window) : QWidget(window), m_window(window)
    {
        auto *form = new QGridLayout(this);
        // Box i stands for Company_Text(i+1). Both load and save go by this position in m_boxes,
        // so the order of the boxes and of the columns in the SQL must agree.
        for (int i = 0; i < 4; ++i) {
            auto *box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("Text") + QString::number(i + 1));
            form->addWidget(new QLabel(QStringLiteral("备 注 %1：").arg(i + 1), this), i, 0);
            form->addWidget(box, i, 1);
            m_boxes.append(box);
        }
        auto *buttons = new QHBoxLayout;
        auto *edit = new QPushButton(QStringLiteral("修  改(&M)"), this);
        edit->setObjectName(QStringLiteral("CMD_EDIT2"));
        auto *cancel = new QPushButton(QStringLiteral("取  消(&X)"), this);
        cancel->setObjectName(QStringLiteral("CMD_CANCEL2"));
        buttons->addStretch();
        buttons->addWidget(edit);
        buttons->addWidget(cancel);
        // The four remarks fill rows 0 to 3; the buttons take row 4 across both columns, and the
        // empty row 5 absorbs spare height so the boxes stay at the top.
        form->addLayout(buttons, 4, 0, 1, 2);
        form->setRowStretch(5, 1);
        connect(edit, &QPushButton::clicked, this, &PrintRemarksPage::save);
        // Cancel closes the whole edit window with a rejected result, not just this page.
        connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
        load();
    }

private:
    // uLoadMex: once, when the window opens.
    void load()
    {
        try {
            QSqlQuery q = sql::exec(sql::mainConnection(),
                                    QStringLiteral("SELECT Company_Text1, Company_Text2, "
                                                   "Company_Text3, Company_Text4 FROM "
                                                   "T001_Company"));
            // Reads the first row only. With no company row the boxes stay empty, and save then
            // inserts one.
            if (q.next()) {
                for (int i = 0; i < 4; ++i) {
                    m_boxes.at(i)->setText(q.value(i).isNull() ? QString() : q.value(i).toString());
                }
            }
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
        }
    }

    // uEditMex: the remarks belong to the company profile, so changing them asks its right.
    void save()
    {
        const QSqlDatabase db = sql::mainConnection();
        try {
            // Asks the edit right of the company profile, whatever rights the user has on
            // quotations; without it nothing is written and the typed text stays in the boxes.
            if (!hasRight(db, QStringLiteral("F_EDIT"), QStringLiteral("M001_Company"))) {
                msg::error(QStringLiteral("提示:你没有修改公司资料的权限,不能修改报价单备注!"),
                           QStringLiteral("提示"), m_window);
                return;
            }
            QVariantList texts;
            // Collected in box order, which is the order of the placeholders in both statements
            // below.
            for (QLineEdit *box : std::as_const(m_boxes)) {
                texts.append(box->text().trimmed());
            }
            // The count and the write that depends on it belong to one transaction, committed only
            // after the write has succeeded.
            sql::Transaction t(db);
            // The profile is its first row; a book without one gets it here.
            if (sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM T001_Company")).toInt() == 0) {
                sql::exec(db,
                          QStringLiteral("INSERT INTO T001_Company (Company_Text1, "
                                         "Company_Text2, Company_Text3, Company_Text4) "
                                         "VALUES (?, ?, ?, ?)"),
                          texts);
            } else {
                // There is no WHERE, so every row of the table gets the texts, and load finds them
                // whichever row comes first.
                sql::exec(db,
                          QStringLiteral("UPDATE T001_Company SET Company_Text1 = ?, "
                                         "Company_Text2 = ?, Company_Text3 = ?, "
                                         "Company_Text4 = ?"),
                          texts);
            }
            t.commit();
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Saving, m_window);
            return;
        }
        // Reached only after the commit: a refused right or a database error has already returned.
        msg::warn(QStringLiteral("提示:记录修改成功!"), QStringLiteral("提示"), m_window);
    }

    DocumentEditWindow *m_window;
    QList<QLineEdit *> m_boxes;
};

// The printed quotation's company fields and print remarks.
QList<std::pair<QString, QString>> companyFields()
{
    // The last four entries are the columns PrintRemarksPage saves; renaming one means changing
    // its SQL too.
    return companyRowFields({{QStringLiteral("Company_Name"), QStringLiteral("Company_CN_Name")},
                             {QStringLiteral("Company_en_Name"), QStringLiteral("Company_EN_Name")},
                             {QStringLiteral("Company_Tel"), QStringLiteral("Company_Tel")},
                             {QStringLiteral("Company_Fax"), QStringLiteral("Company_Fax")},
                             {QStringLiteral("Company_Addr"), QStringLiteral("Company_Address")},
                             {QStringLiteral("Company_Url"), QStringLiteral("Company_Url")},
                             {QStringLiteral("Company_Text1"), QStringLiteral("Company_Text1")},
                             {QStringLiteral("Company_Text2"), QStringLiteral("Company_Text2")},
                             {QStringLiteral("Company_Text3"), QStringLiteral("Company_Text3")},
                             {QStringLiteral("Company_Text4"), QStringLiteral("Company_Text4")}});
}

// Builds the kind in steps whose order matters: the common goods document first, then changes to
// fields and columns it already has, then the quotation's own fields and pages. Fields are found
// by column name and grid columns by caption, so the names used here must match those
// goodsDocument gives.
DocumentKind makeQuotation()
{
    DocumentKind k = goodsDocument(
        {QStringLiteral("003"), QStringLiteral("Quotation"), QStringLiteral("F003_Quotation"),
         QStringLiteral("报价单"), QStringLiteral("M003_Quotation"), QStringLiteral("QT-"),
         QStringLiteral("报价单号"), Partner::Client, QStringLiteral("提示:单号不能为空!"),
         QStringLiteral("提示：日期错误!"), QStringLiteral("F003_Quotation_Auto")});
    k.header.amount = QStringLiteral("QuotationA_Total");
    // The quotation has no discount: the header column is cleared here and the matching input
    // fields are removed below, and the two belong together.
    k.header.discount.clear();
    k.line.price = QStringLiteral("QuotationB_Price");
    k.fields.removeIf([](const HeaderField &f) { return f.kind == FieldKind::Discount; });
    // The field is found by its column, T_QuotationA_Amount, and only the name of its box changes,
    // to match the total column set above.
    changeField(k, QStringLiteral("T_QuotationA_Amount"),
                [](HeaderField &f) { f.box = QStringLiteral("T_QuotationA_Total"); });
    // The quotation keeps the client's name beside its number.
    changeField(k, QStringLiteral("Client_NO"),
                [](HeaderField &f) { f.nameColumn = QStringLiteral("Client_Name"); });
    // Its list is 报价单管理, its form 客户报价单: no printed form from the list (no 重打, no
    // double-click), no 设置, no red audit cell; an audited quotation is refused for change
    // there.
    k.listCaption = QStringLiteral("报价单管理");
    k.title = QStringLiteral("客户报价单");
    k.listReprint = false;
    k.listDesign = false;
    k.listPaintsAudit = false;

    HeaderField rate = box(FieldKind::Choice, QStringLiteral("QuotationA_Rate"),
                           QStringLiteral("含    税"), QStringLiteral("C_QuotationA_Rate"), 1, 0);
    rate.items = {QStringLiteral("是"), QStringLiteral("否")};
    rate.itemsOnly = true;
    HeaderField receiver = box(FieldKind::Text, QStringLiteral("QuotationA_Receiver"),
                               QStringLiteral("收 件 人"), QStringLiteral("T_Receive"), 2, 0);
    receiver.findColumn = QStringLiteral("QuotationA_Receiver");
    HeaderField sendType =
        catalogBox(QStringLiteral("SendType"), QStringLiteral("QuotationA_SendType"),
                   QStringLiteral("发货方式"), QStringLiteral("T_SendType_Name"), 2, 1);
    // The document keeps the send type's name rather than its key, so the history page can show
    // QuotationA_SendType as it is, without a lookup.
    sendType.storesName = true;
    // No filter: a key typed in the box, or the Tab into it, lists every send type and hands
    // the list the focus; Enter there picks.
    sendType.filterWhileTyping = false;
    sendType.listsOnTabIn = true;
    // Opened, its list waits for an answer: the focus moving elsewhere leaves it open.
    sendType.keepsPanelOpen = true;
    sendType.chooserAddButton = QStringLiteral("Cmd_SendType_Add");
    sendType.chooserClearButton = QStringLiteral("Cmd_SendType_Clear");
    sendType.findColumn.clear();
    HeaderField sendTime =
        box(FieldKind::Text, QStringLiteral("QuotationA_SendTime"), QStringLiteral("发货时间"),
            QStringLiteral("D_QuotationA_Time"), 3, 0);
    HeaderField daily = box(FieldKind::Text, QStringLiteral("QuotationA_Daily"),
                            QStringLiteral("有效时间"), QStringLiteral("D_QuotationA_Daily"), 3, 1);
    // Both start as today's date yet take any text.
    sendTime.todayWhenAdding = true;
    daily.todayWhenAdding = true;
    // The five fields are copied in here, so their settings have to be complete by now; a later
    // change to one of these variables would not reach the kind. They follow the client in the
    // order listed.
    placeAfter(k, QStringLiteral("Client_NO"), {rate, receiver, sendType, sendTime, daily});
    k.checks.append({HeaderCheck::Required, QStringLiteral("QuotationA_SendType"),
                     QStringLiteral("提示:发货方式不能为空."), false});

    // The column is looked up by its old caption, so code after this has to use the new one.
    k.grid.columns[gridColumnOf(k, QStringLiteral("原  价"))].caption = QStringLiteral("单  价");
    removeGridColumn(k, QStringLiteral("引用单号"));
    // Goes with the removal just above: -1 stands for no source number column, as an index left
    // over would point at another column.
    k.grid.sourceNoColumn = -1;
    k.grid.priceBase = QStringLiteral("Goods_Price");
    k.grid.escapeFocus = QStringLiteral("T_QuotationA_Executive");
    // Called before the settings below, so that the quotation's own values for them are the ones
    // that stand.
    useSalesFrame(k);
    // Picking a client addresses the quotation to its contact, free to change.
    k.partner.pickFills = {{QStringLiteral("Client_Contact"), QStringLiteral("T_Receive")}};
    // No 删行.
    k.removeRowButton = false;
    k.partnerFocus = {QStringLiteral("T_Receive"), QStringLiteral("C_QuotationA_Rate"),
                      QStringLiteral("T_Receive")};
    k.employeeFocus = {QStringLiteral("T_QuotationA_Remark"), QStringLiteral("T_QuotationA_Remark"),
                       QStringLiteral("T_QuotationA_Remark")};
    // A quotation only reads the price memory; it stamps the date of the save alone.
    k.effects.priceMemory = false;
    k.stampDate = frames::StampDate::DateOnly;
    // Stores the function, not its result, so the list is made when the function is called rather
    // than once with the kind.
    k.formFields = companyFields;
    k.sessionCompanyFields = false;

    k.documentPageCaption = QStringLiteral("客户报价单");
    // Each page is given as a function taking the edit window, because this kind is built once
    // while every window needs widgets of its own.
    k.pages = {EditPage::supplied(
                   QStringLiteral("客户历史报价"), QString(),
                   [](DocumentEditWindow *w) -> QWidget * {
                       // sums is left out and so false: the page counts the quotations found and
                       // previews one on a double click, which is why the number must stay the
                       // first column.
                       return new ClientHistoryPage(
                           w, {1,
                               QStringLiteral("P003_QuotationA_C"),
                               QStringLiteral("CMD_History_Find"),
                               QStringLiteral("HistoryFG"),
                               {{QStringLiteral("单号"), QStringLiteral("QuotationA_NO")},
                                {QStringLiteral("公司名称"), QStringLiteral("Client_Name")},
                                {QStringLiteral("联系人"), QStringLiteral("QuotationA_Receiver")},
                                {QStringLiteral("发货方式"), QStringLiteral("QuotationA_SendType")},
                                {QStringLiteral("含税"), QStringLiteral("QuotationA_Rate")},
                                {QStringLiteral("操作员"), QStringLiteral("Upd_User")},
                                {QStringLiteral("报价日期"), QStringLiteral("UPD_Date")},
                                {QStringLiteral("有效日期"), QStringLiteral("QuotationA_Daily")},
                                {QStringLiteral("备注"), QStringLiteral("QuotationA_Remark")}}});
                   }),
               EditPage::supplied(
                   QStringLiteral("客户历史交易"), QString(),
                   [](DocumentEditWindow *w) -> QWidget * {
                       // The final true turns on the quantity and amount totals. T_AMOUNT must
                       // stay the last column, as search rewrites the last cell of each row with
                       // the formatted amount.
                       return new ClientHistoryPage(
                           w, {2,
                               QStringLiteral("P005_ClientSCList"),
                               QStringLiteral("CMD_History_Buy"),
                               QStringLiteral("ListFG1"),
                               {{QStringLiteral("客户"), QStringLiteral("T_Client_Name")},
                                {QStringLiteral("单据类型"), QStringLiteral("T_Type")},
                                {QStringLiteral("单号"), QStringLiteral("T_NO")},
                                {QStringLiteral("日期"), QStringLiteral("T_DATE")},
                                {QStringLiteral("货品编号"), QStringLiteral("T_Goods_No")},
                                {QStringLiteral("货品名称"), QStringLiteral("T_Goods_Name")},
                                {QStringLiteral("规格"), QStringLiteral("T_Goods_Spec")},
                                {QStringLiteral("单位"), QStringLiteral("T_Goods_Unit")},
                                {QStringLiteral("数量"), QStringLiteral("T_QTY")},
                                {QStringLiteral("金额"), QStringLiteral("T_AMOUNT")}},
                               true});
                   }),
               EditPage::supplied(
                   QStringLiteral("属性设定"), QString(),
                   [](DocumentEditWindow *w) -> QWidget * { return new PrintRemarksPage(w); }),
               EditPage::reportSettings()};
    return k;
}

} // namespace

const DocumentKind &quotation()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference; C++ makes sure that even simultaneous first calls build it once.
    static const DocumentKind kind = makeQuotation();
    return kind;
}

} // namespace sales
