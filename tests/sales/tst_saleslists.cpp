/*
 * Runs one data-driven test over the sales document kinds and one over captions. The helpers take
 * table and column names from the DocumentKind, so the same SQL works for each kind. Rows are
 * written straight to the database, behind the open list, so the list shows a change only after it
 * fetches again: on a click on CMD_Search or, for some kinds, once the edit window closes.
 * Handlers for dialogs and edit windows are set before the click or key that opens them. Each data
 * row gets a new Fixture.
 */
#include "support/testmain.h"

#include "salesfixture.h"

#include "core/documents/printedform.h"
#include "platform/report/reporttemplate.h"
#include "sales/quotation.h"

#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace salestest;
using documents::DocumentKind;
using testui::child;

namespace {

const DocumentKind &kindNamed(const QString &noun)
{
    const DocumentKind *k = documents::documentKind(noun);
    // qFatal ends the run, so the dereference below is reached only with a kind that was found.
    if (!k) {
        qFatal("no kind %s", qPrintable(noun));
    }
    return *k;
}

// A document of the kind as a list shows it: its header row, dated, for client C003.
void addHeader(const DocumentKind &k, qint64 id, const QString &number, const QDate &date)
{
    // SQL cannot bind table or column names, so those are filled in from the kind and only the
    // values are bound. The check column starts at 0, not audited; eachList later sets it to 1.
    sql::exec(sql::mainConnection(),
              QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, 'C003', 0)")
                  .arg(k.headerTable, k.header.id, k.header.number, k.header.date, k.header.partner,
                       k.header.check),
              {id, number, date});
}

void setHeader(const DocumentKind &k, const QString &column, const QVariant &to,
               const QString &number)
{
    // Changes the database only: a list already open keeps its fetched record until it fetches
    // again.
    sql::exec(sql::mainConnection(),
              QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(k.headerTable, column, k.header.number),
              {to, number});
}

bool listed(DocumentListWindow *list, const QString &number)
{
    report::Report *r = list->report();
    // Searches the report's records rather than the cells of the view. A report without records
    // gives false.
    for (int i = 0; i < r->recordCount(); ++i) {
        if (r->value(i, r->fieldIndex(list->kind().header.number)).toString() == number) {
            return true;
        }
    }
    return false;
}

void doubleClickNumber(DocumentListWindow *list, const QString &number)
{
    // The selection comes first because the click is aimed at the view's current index. visualRect
    // is in viewport coordinates, so the viewport gets the event.
    selectNumber(list, number);
    QTableView *view = child<report::ReportViewer>(list, "GR")->view();
    const QModelIndex current = view->currentIndex();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(current).center());
}

// The colour of the audit text ("已审") in the row of the number as the list shows it.
QColor auditTextColour(DocumentListWindow *list, const QString &number)
{
    selectNumber(list, number);
    const QTableView *view = child<report::ReportViewer>(list, "GR")->view();
    const int row = view->currentIndex().row();
    // The audit column is found by its displayed text, so no column number is needed per kind. A
    // cell without a foreground brush yields a default one, which is black and so does not count
    // as red.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        const QModelIndex cell = view->model()->index(row, c);
        if (cell.data().toString() == QStringLiteral("已审")) {
            return cell.data(Qt::ForegroundRole).value<QBrush>().color();
        }
    }
    qFatal("no audit text shown for %s", qPrintable(number));
}

QStringList toolbar(DocumentListWindow *list)
{
    QStringList keys;
    // Keys come in the order of the toolbar's actions. eachList compares them joined by spaces, so
    // a missing, extra or moved button fails the test.
    for (QAction *a : child<QWidget>(list, "Tb_Top")->actions()) {
        keys.append(a->objectName());
    }
    return keys;
}

QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts.append(box->itemText(i));
    }
    return texts;
}

// The full toolbar in its order. eachList_data has two shorter ones: both lack M_PRINTTWO, and one
// lacks M_SETREPORT too.
const QString All = "M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW M_PRINT M_PRINTTWO M_EXCEL "
                    "M_SETREPORT M_EXIT";

} // namespace

// The seven sales lists over one table: caption, toolbar, search fields, the printed form of
// a row, the refusal of an audited row, and the fetch once a changed document's window has
// closed; and the captions of their edit windows' drop-downs and grids.
class TestSalesLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        // The fixture goes first, and the unhandled dialogs are read before the seam is reset for
        // the next row.
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void eachList_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("searchFields");
        QTest::addColumn<bool>("formOnDoubleClick");
        QTest::addColumn<bool>("auditedRefused");
        QTest::addColumn<bool>("refetchedAfterChange");
        QTest::addColumn<bool>("auditPainted");
        const QString noReprintOrDesign = "M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW M_PRINT "
                                          "M_EXCEL M_EXIT";
        const QString noReprint = "M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW M_PRINT "
                                  "M_EXCEL M_SETREPORT M_EXIT";
        // The four flags follow the column order: no form on a double-click, an audited row
        // refused, no fetch after a change, no painted audit text.
        QTest::newRow("quotation")
            << "Quotation"
            << "报价单管理" << noReprintOrDesign << QStringList{"报价单号", "客户"} << false << true
            << false << false;
        QTest::newRow("order") << "SalesOrder"
                               << "销售订单" << All << QStringList{"销售单号", "客户"} << true
                               << true << true << true;
        // The one kind whose audited document still opens, to be read with its save button
        // disabled.
        QTest::newRow("prepayment") << "SalesPrior"
                                    << "销售预收款" << noReprint << QStringList{"销售单号", "客户"}
                                    << false << false << true << true;
        QTest::newRow("bill") << "SalesBill"
                              << "销售开单" << All << QStringList{"销售单号", "客户"} << true
                              << true << false << true;
        QTest::newRow("receipt") << "SalesReceive"
                                 << "销售收款" << All << QStringList{"销售单号", "客户"} << true
                                 << true << true << true;
        QTest::newRow("return") << "SalesReturn"
                                << "销售退货" << All << QStringList{"销售退货单号", "客户"} << true
                                << true << true << true;
        QTest::newRow("cash sale") << "SalesCash"
                                   << "现金销售" << All << QStringList{"现金销售单号", "客户"}
                                   << true << true << true << true;
    }
    void eachList()
    {
        QFETCH(QString, noun);
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        QFETCH(QStringList, searchFields);
        QFETCH(bool, formOnDoubleClick);
        QFETCH(bool, auditedRefused);
        QFETCH(bool, refetchedAfterChange);
        QFETCH(bool, auditPainted);
        const DocumentKind &k = kindNamed(noun);
        const QString number = "T-LIST-1";
        // Dated 6 May 2024, inside the range that starts on 1 May and outside the one that starts
        // on 7 May.
        addHeader(k, 9001, number, QDate(2024, 5, 6));

        DocumentListWindow *list = openList(k.menuKey, QDate(2024, 5, 1));
        QCOMPARE(list->windowTitle(), caption);
        QCOMPARE(toolbar(list).join(u' '), keys);
        QCOMPARE(items(child<QComboBox>(list, "C_Search_Field")), searchFields);
        QVERIFY(listed(list, number));
        // The range is the list's: a document dated before it is not listed.
        list->startDate()->setDate(QDate(2024, 5, 7));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QVERIFY(!listed(list, number));
        list->startDate()->setDate(QDate(2024, 5, 1));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QVERIFY(listed(list, number));

        // A double-click previews the row's printed form where the list has one.
        int forms = 0;
        if (formOnDoubleClick) {
            // QVERIFY returns from the handler when it fails, so forms reaches 1 only if the
            // dialog came up with a PrintedForm in the list. The two kinds without a form set no
            // handler; cleanup checks that no dialog went unhandled.
            msg::seam::onNextDialog([&](QDialog *) {
                QVERIFY(list->findChild<documents::PrintedForm *>());
                ++forms;
            });
        }
        doubleClickNumber(list, number);
        QCOMPARE(forms, formOnDoubleClick ? 1 : 0);

        // 修改, then the window closed unsaved while the document moved out of the range:
        // the lists that fetch again no longer show it.
        selectNumber(list, number);
        // The date is changed while the window is open, and reject saves nothing, so the new date
        // is the test's own update.
        onEditWindow([&](DocumentEditWindow *w) {
            QVERIFY(child<QLabel>(w, "L_Title")->text().endsWith("修改"));
            setHeader(k, k.header.date, QDate(2000, 1, 1), number);
            w->reject();
        });
        press(list, "M_EDIT");
        // The order fetches again, and 1 January 2000 lies before the range, so its row must be
        // gone. The bill does not, so its old record must still be there.
        QCOMPARE(listed(list, number), !refetchedAfterChange);

        // An audited document: its audit text red where the list paints it, refused for
        // change, or opened to be read.
        setHeader(k, k.header.date, QDate(2024, 5, 6), number);
        // The date is back on 6 May, so the search below finds the row again, now audited.
        setHeader(k, k.header.check, 1, number);
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        // Checked both ways: the quotation's audit text must be shown, but not in red.
        QCOMPARE(auditTextColour(list, number) == QColor(Qt::red), auditPainted);
        selectNumber(list, number);
        // Set only where a window is expected; the other kinds must answer M_EDIT with the single
        // message compared below.
        if (!auditedRefused) {
            onEditWindow([](DocumentEditWindow *w) {
                QVERIFY(!w->findChild<QPushButton *>(w->kind().saveButton)->isEnabled());
                w->reject();
            });
        }
        press(list, "M_EDIT");
        QCOMPARE(messages(), auditedRefused ? QStringList({"提示|提示：该记录已经审核，不能修改."})
                                            : QStringList());
    }

    // The drop-downs' lists and the grids of the edit windows under the sales captions, the
    // receipt's totals row under its grid (合    计, 本次结算 and 实际结算), and the cash-sale
    // list template's columns.
    void captions()
    {
        // Each entry holds the noun, the grid's object name, the column and the caption expected
        // in header row 0.
        const QList<std::tuple<const char *, const char *, int, const char *>> cells = {
            {"SalesOrder", "FG_PayType", 1, "收款方式"},
            {"SalesPrior", "FG_PayType", 1, "收款方式"},
            {"SalesPrior", "FG_Account", 1, "收款帐号"},
            {"SalesReceive", "FG_PayType", 1, "收款方式"},
            {"SalesReceive", "FG_Account", 1, "收款帐号"},
            {"SalesReturn", "FG_PayType", 1, "退款方式"},
            {"SalesReturn", "FG_Account", 1, "退款帐号"},
            {"SalesReturn", "FG", 11, "所属单号"},
            {"SalesCash", "FG_PayType", 1, "收款方式"},
            {"SalesCash", "FG_Account", 1, "收款帐号"},
            {"Quotation", "FG_Client", 2, "客户名称"},
        };
        for (const auto &[noun, grid, col, caption] : cells) {
            // Built without a list and destroyed at the end of each turn, so no window carries
            // over to the next entry.
            DocumentEditWindow w(kindNamed(QLatin1String(noun)));
            w.setCmd(QStringLiteral("ADD"));
            QVERIFY(w.load());
            QCOMPARE(child<Grid>(&w, QLatin1String(grid))->textMatrix(0, col),
                     QString::fromUtf8(caption));
        }

        DocumentEditWindow w(sales::salesReceive());
        w.setCmd(QStringLiteral("ADD"));
        QVERIFY(w.load());
        QStringList labels;
        // Labels are found through their buddy box. The outer loop fixes their order, and a box
        // without a label leaves the list short, which fails the comparison.
        for (const char *box : {"T_SalesReceiveA_GetherS", "T_SalesReceiveA_ActualS"}) {
            for (QLabel *label : w.findChildren<QLabel *>()) {
                if (label->buddy() == child<QWidget>(&w, box)) {
                    labels.append(label->text());
                }
            }
        }
        QCOMPARE(labels, QStringList({"合    计    本次结算", "实际结算"}));

        // The cash-sale list prints its number and pay type under the sales captions.
        const report::ReportTemplate t =
            report::ReportTemplate::load(NORLO_PROGRAM_DIR "/Report/R003_SalesCashA.grf");
        QStringList columns;
        for (const report::Column &c : t.grid.columns) {
            columns.append(c.caption);
        }
        // Skips the first column and compares the six after it, indexes 1 to 6.
        QCOMPARE(columns.mid(1, 6),
                 QStringList({"销售单号", "日期", "客户", "仓库", "收款方式", "票号"}));
    }
};

NORLO_TEST(TestSalesLists)
#include "tst_saleslists.moc"
