/*
 * Drives the warehouse document kinds through their list and edit windows, and in one test through
 * the document store directly, then compares messages, focus, stored rows and stock ledger sums
 * with what each kind should give. Most tests take a noun from a data table; kindNamed turns it
 * into the DocumentKind whose table and column names build the SQL and whose noun builds the box
 * names. Each test function, and each data row of one, gets a fresh Fixture, so numbers proposed
 * for today start at 0001. Work inside an edit window opened from a list is queued first with
 * onEditWindow and runs during the press that follows. The message comparisons are exact, so one
 * message too many fails as surely as one missing.
 */
#include "support/testmain.h"

#include "support/pdftext.h"

#include "support/documentfixture.h"
#include "support/documentui.h"
#include "support/testengine.h"

#include "core/company.h"
#include "core/documents/printedform.h"
#include "platform/report/report.h"
#include "platform/report/reporttemplate.h"
#include "warehouse/warehouse.h"
#include "warehouse/warehousekinds.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace documentui;
using documents::DocumentKind;
using testui::child;
using testui::click;

namespace {

// Differs from the base only in the registration function it passes up, which belongs to the
// warehouse module.
class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(warehouse::registerWindows) {}
};

// The qualified call is needed: inside this namespace the plain name finds this one-argument
// function first, and lookup stops before it reaches the two-argument one in documentui.
const DocumentKind &kindNamed(const QString &noun)
{
    return documentui::kindNamed(warehouse::warehouseKinds(), noun);
}

// E01 in the store, as the stock ledger holds it.
double stockIn(int store)
{
    // Ledger quantities are signed, so their plain sum is the stock. A store without rows for the
    // goods would give NULL from SUM, which COALESCE turns into 0.
    return value("SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger WHERE Goods_No = "
                 "'E01' AND Store_ID = ?",
                 {store})
        .toDouble();
}

// The stores the kind's boxes name and the sign of E01's movement in each.
struct Moves
{
    QList<std::pair<int, int>> storeSigns;
};

// The ids of a document's lines in ascending order. Callers rely on that order: first() is the
// smallest id and last() the largest, and an empty list means the document has no lines.
QList<qint64> lineIds(const DocumentKind &k, const QString &number)
{
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // kind; only the document number is bound. %1 stands twice, for the selected column and for
    // the sort.
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                .arg(k.line.id, k.lineTable, k.line.number),
                            {number});
    QList<qint64> ids;
    while (q.next()) {
        ids.append(q.value(0).toLongLong());
    }
    return ids;
}

// One header column of the document with that number. The tests also use it to see whether a
// document exists at all: once it is deleted, its id reads back as a null variant.
QVariant headerValue(const DocumentKind &k, const QString &column, const QString &number)
{
    return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(column, k.headerTable, k.header.number),
                 {number});
}

// Picks the kind's store(s) (成品仓 1, and 门市仓 3 to a transfer) and its department.
void pickHeader(DocumentEditWindow *w, const DocumentKind &k)
{
    // The transfer has two store boxes of its own and no T_Store_Name, so it is handled apart and
    // returns early. Goods leave the Out store and arrive in the Entry store; the pick of the
    // first must move the focus to the second.
    if (k.noun == QLatin1String("StoreTransfer")) {
        pick(w, "T_StoreTransferA_Out", "成品");
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_StoreTransferA_Entry"));
        pick(w, "T_StoreTransferA_Entry", "门市");
        return;
    }
    pick(w, "T_Store_Name", "成品");
    // Kinds without a department column have no such box, and looking for it would stop the run.
    // The box must show the full name although only its first two characters were given to the
    // pick.
    if (k.fieldOfColumn("Department_No")) {
        pick(w, "T_Department_Name", "仓储");
        QCOMPARE(text(w, "T_Department_Name"), QString("仓储部"));
    }
}

} // namespace

// The seven warehouse kinds driven as a user drives them, over one table of the kinds: boxes
// and cells by their names, keys typed, message boxes answered through the seam, rows and stock
// read back from the book.
class TestWarehouseDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    // The rows shared by the tests that go through every kind. It is no slot, so QtTest does not
    // take it for a test function; the _data slots call it. A new kind needs a value for each
    // column, in the order the columns are added.
    static void kinds()
    {
        // The column types must be the ones QFETCH names in the tests. QtTest stores a streamed
        // string literal as a QString, so the rows can give plain literals for these columns.
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("numberBox");
        // A prefix does not identify a kind: SEO- serves StoreEntry and StoreEOut, STR-
        // StoreReceipt and StoreTransfer, STC- StoreCredit and StoreCount. Each kind counts in its
        // own table, so equal numbers do not collide.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<int>>("signs"); // E01 in 成品仓 (1), 门市仓 (3)
        QTest::addColumn<QString>("listCaption");
        QTest::addColumn<QString>("windowCaption");
        QTest::addColumn<QString>("department"); // its box's label
        QTest::addColumn<QString>("caption");    // the edit window's title, after 录入
        QTest::addColumn<QString>("numberMissing");
        QTest::addColumn<QString>("badDate");
        QTest::newRow("finished-goods entry") << "StoreEntry"
                                              << "T_StoreEntryA_NO"
                                              << "SEO-" << QList<int>{1, 0} << "成品入库"
                                              << "成品入库"
                                              << "生产部门"
                                              << "成品入库单"
                                              << "提示:单号不能为空!"
                                              << "提示:请输入正确的入库日期!.";
        // The list's caption is written without blanks and the edit window's with them. Both are
        // compared exactly, so the two spellings have to stay apart here.
        QTest::newRow("requisition") << "StoreReceipt"
                                     << "T_StoreReceiptA_No"
                                     << "STR-" << QList<int>{-1, 0} << "领料单"
                                     << "领 料 单"
                                     << "领用部门"
                                     << "领料单"
                                     << "提示:单号不能为空!"
                                     << "提示:请输入正确的领料日期!.";
        QTest::newRow("return") << "StoreCredit"
                                << "T_StoreCreditA_NO"
                                << "STC-" << QList<int>{1, 0} << "退料单"
                                << "退料单"
                                << "退料部门"
                                << "退料单"
                                << "提示:退料单号不能为空!"
                                << "提示:请输入正确的退料日期!.";
        QTest::newRow("other entry") << "StoreOEntry"
                                     << "T_StoreOEntryA_No"
                                     << "SOE-" << QList<int>{1, 0} << "其它入库"
                                     << "其它入库"
                                     << "相关部门"
                                     << "其它入库"
                                     << "提示:单号不能为空!"
                                     << "提示:请输入正确的入库日期!.";
        // The list says 其他 and the edit window 其它. The texts are compared character by character,
        // so making them alike here would fail the test.
        QTest::newRow("other issue") << "StoreEOut"
                                     << "T_StoreEOutA_No"
                                     << "SEO-" << QList<int>{-1, 0} << "其他出库"
                                     << "其它出库管理"
                                     << "相关部门"
                                     << "其它出库"
                                     << "提示:出库单号不能为空!"
                                     << "提示:请输入正确的出库日期!.";
        QTest::newRow("transfer") << "StoreTransfer"
                                  << "T_StoreTransferA_NO"
                                  << "STR-" << QList<int>{-1, 1} << "仓库调拨管理"
                                  << "仓库调拨管理"
                                  << ""
                                  << "仓库调拨单"
                                  << "提示:调拨单号不能为空!"
                                  << "提示:请输入正确的调拨日期!.";
        // Zero signs do not skip the stock checks: they demand that saving, changing and deleting
        // a count leave both stores' sums as they were. The empty department label is not used,
        // since this kind has no department column.
        QTest::newRow("stock count") << "StoreCount"
                                     << "T_StoreCountA_NO"
                                     << "STC-" << QList<int>{0, 0} << "库存盘点"
                                     << "仓库盘点管理"
                                     << ""
                                     << "仓库盘点单"
                                     << "提示:单号不能为空!"
                                     << "提示:请输入正确的盘点日期!.";
    }

private slots:
    // QtTest calls this before every test function and every data row. The previous fixture is
    // already gone by then, dropped in cleanup, so two of them do not overlap.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        // The fixture goes first, so that a dialog raised while it is being torn down is still
        // among the unhandled ones checked next. The seam is reset last, because a reset before
        // the check could lose what the check looks for.
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // Each kind added through its windows (the proposed number, the store, the department, two
    // lines whose quantities add up to 5.5), reopened and changed (id, number and audit flag
    // kept, lines new), audited (then opened to be read only), unaudited and deleted; the stock
    // of E01 follows the kind's sign in each store, a transfer moving both, a count neither.
    void eachKindThroughItsWindows_data() { kinds(); }
    void eachKindThroughItsWindows()
    {
        QFETCH(QString, noun);
        QFETCH(QString, numberBox);
        QFETCH(QString, prefix);
        QFETCH(QList<int>, signs);
        QFETCH(QString, listCaption);
        QFETCH(QString, windowCaption);
        QFETCH(QString, caption);
        const DocumentKind &k = kindNamed(noun);
        // The book already holds stock, so the stores' sums are taken before anything is done and
        // later checks look at differences only.
        const double before1 = stockIn(1);
        const double before3 = stockIn(3);
        // Compares with the start of the test, not with the previous step. For a transfer, signs
        // {-1, 1} and a quantity of 2.5 expect store 1 down by 2.5 and store 3 up by 2.5; after
        // the change to 4 the call is movedBy(4), not the 1.5 added.
        const auto movedBy = [&](double qty) {
            QCOMPARE(stockIn(1) - before1, signs.at(0) * qty);
            QCOMPARE(stockIn(3) - before3, signs.at(1) * qty);
        };
        // The first number of the day for this kind. The window has to propose exactly this, and
        // all later reads of the document go by it.
        const QString number = prefix + today() + "0001";

        // Nothing listed from today on: nothing to audit.
        DocumentListWindow *list = openList(k.menuKey, QDate::currentDate());
        QCOMPARE(list->windowTitle(), listCaption);
        // Its search-field box opens empty, not "请选择" as the catalogs' and purchasing's do.
        QCOMPARE(child<QComboBox>(list, "C_Search_Field")->currentText(), QString());
        // With no row listed there is nothing these two commands could act on. The same M_CHECK is
        // expected to be enabled once the first document has been added.
        QVERIFY(!list->button("M_CHECK")->isEnabled());
        QVERIFY(!list->button("M_UNCHECK")->isEnabled());
        // Queued before the press on M_ADD below, during which it runs. A failing QCOMPARE in here
        // returns from the lambda only: the failure is recorded, but the test function goes on
        // after the press.
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(w->windowTitle(), windowCaption);
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), "录入" + caption);
            QCOMPARE(text(w, numberBox), number);
            // The buttons; of two captions underlining one letter the first keeps the key.
            QStringList buttons;
            for (const char *name :
                 {"CMD_SAVE", "CMD_ADD", "CMD_PREVIEW", "CMD_PRINT", "Cmd_ReportSeting",
                  "Cmd_ReportView", "CMD_CANCEL", "Cmd_ExitShow"}) {
                buttons.append(child<QPushButton>(w, name)->text());
            }
            QCOMPARE(buttons,
                     QStringList({"保 存(&S)", "新  增(&A)", "预  览(&V)", "打  印(&P)",
                                  "设计报表(&S)", "演示教程(&V)", "取  消(&X)", "退出系统(&E)"}));
            QCOMPARE(child<QPushButton>(w, "CMD_SAVE")->shortcut(), QKeySequence("Alt+S"));
            QCOMPARE(child<QPushButton>(w, "CMD_PREVIEW")->shortcut(), QKeySequence("Alt+V"));
            // The caption still shows (&S), but the button has no key. Two buttons with one
            // shortcut would make it ambiguous for Qt, and pressing it would then click neither of
            // them.
            QVERIFY(child<QPushButton>(w, "Cmd_ReportSeting")->shortcut().isEmpty());
            QVERIFY(child<QPushButton>(w, "Cmd_ReportView")->shortcut().isEmpty());
            // The drop-downs' headers.
            QCOMPARE(child<Grid>(w, "FG_Employee")->textMatrix(0, 1), QString("工 号"));
            // child() ends the whole run with qFatal when a name is not found, so the department's
            // grid may be asked for only where the kind has a department.
            if (k.fieldOfColumn("Department_No")) {
                QCOMPARE(child<Grid>(w, "FG_Department")->textMatrix(0, 1), QString("编 号"));
                QCOMPARE(child<Grid>(w, "FG_Department")->textMatrix(0, 2), QString("部门名称"));
            }
            pickHeader(w, k);
            // Row 0 of the line grid holds the captions, so typed lines start at 1. The two
            // quantities give 2.5 + 3 = 5.5, and the amounts 2.5 × 238 + 3 × 9.8 = 595 + 29.4 =
            // 624.40, the sums compared below.
            typeLine(w, 1, "E01", "2.5", "首行");
            typeLine(w, 2, "S01", "3");
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("238.00"));
            QCOMPARE(cell(w, 0, LineGrid::Price), QString("单  价"));
            QCOMPARE(text(w, "T_" + noun + "A_SumQty"), QString("5.5"));
            QCOMPARE(text(w, "T_" + noun + "A_Total"), QString("624.40"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            QVERIFY(!child<QPushButton>(w, "CMD_SAVE")->isEnabled());
            QVERIFY(child<QPushButton>(w, "CMD_ADD")->isEnabled());
        });
        press(list, "M_ADD");
        QVERIFY(list->button("M_CHECK")->isEnabled());
        // Kept to show later that a change updates the same header: the id read after the edit
        // must be this one.
        const qint64 id = headerValue(k, k.header.id, number).toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(headerValue(k, k.header.check, number).toInt(), 0);
        QCOMPARE(headerValue(k, noun + "A_SumQty", number).toDouble(), 5.5);
        QCOMPARE(headerValue(k, "Upd_User", number).toString(), session().currentUserName);
        if (k.fieldOfColumn("Department_No")) {
            QCOMPARE(headerValue(k, "Department_No", number).toString(), QString("D04"));
            QCOMPARE(headerValue(k, "Department_Name", number).toString(), QString("仓储部"));
            QCOMPARE(headerValue(k, "Store_Name", number).toString(), QString("成品仓"));
        }
        // 2.5 and not the document's 5.5, because stockIn counts E01 alone and the other 3 are
        // S01.
        movedBy(2.5);
        const QList<qint64> firstIds = lineIds(k, number);
        QCOMPARE(firstIds.size(), 2);

        // Reopened: the names beside the ids; the first line's quantity changed.
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), caption + "修改");
            if (noun == QLatin1String("StoreTransfer")) {
                QCOMPARE(text(w, "T_StoreTransferA_Out"), QString("成品仓"));
                QCOMPARE(text(w, "T_StoreTransferA_Entry"), QString("门市仓"));
            } else {
                QCOMPARE(text(w, "T_Store_Name"), QString("成品仓"));
            }
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("E01"));
            // The remark's place comes from the kind's own grid description, whereas the goods
            // number, the price and the quantity have fixed columns in LineGrid.
            QCOMPARE(cell(w, 1, k.grid.remarkColumn), QString("首行"));
            // E01 goes from 2.5 to 4 and S01 stays at 3, so the header's sum becomes 7.0.
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "4");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_EDIT");
        QCOMPARE(headerValue(k, k.header.id, number).toLongLong(), id);
        QCOMPARE(headerValue(k, noun + "A_SumQty", number).toDouble(), 7.0);
        const QList<qint64> secondIds = lineIds(k, number);
        QCOMPARE(secondIds.size(), 2);
        // The smallest new id is above the largest old one, so no old line survived: the save
        // replaced the lines instead of updating them in place.
        QVERIFY(secondIds.first() > firstIds.last());
        // The first version's 2.5 must be gone from the ledger. Had the change merely added its
        // movements, the difference would be 6.5.
        movedBy(4);

        // Audited: opened to be read, nothing can be saved; unaudited, deleted.
        selectNumber(list, number);
        press(list, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        QCOMPARE(headerValue(k, k.header.check, number).toInt(), 1);
        selectNumber(list, number);
        // Auditing does not keep the document from being opened. It takes away saving, while
        // starting a new document from the same window stays possible.
        onEditWindow([&](DocumentEditWindow *w) {
            QVERIFY(!child<QPushButton>(w, "CMD_SAVE")->isEnabled());
            QVERIFY(child<QPushButton>(w, "CMD_ADD")->isEnabled());
            click(w, "CMD_CANCEL");
        });
        press(list, "M_EDIT");
        // No row is selected again here: the cancelled edit window must have left the list on the
        // document, and the command acts on it.
        press(list, "M_UNCHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:反审成功"}));
        QCOMPARE(headerValue(k, k.header.check, number).toInt(), 0);
        selectNumber(list, number);
        // The confirmation comes up during the press, so its answer has to be queued beforehand.
        // An answer left over at the end of the test would fail the class.
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        QVERIFY(headerValue(k, k.header.id, number).isNull());
        QVERIFY(lineIds(k, number).isEmpty());
        // Deleting must take the document's movements back too, so both stores stand where they
        // began.
        movedBy(0);
    }

    // The checks in their order, each with its kind's message and its box focused.
    void checksInTheirOrder_data() { kinds(); }
    void checksInTheirOrder()
    {
        QFETCH(QString, noun);
        QFETCH(QString, numberBox);
        QFETCH(QString, department);
        QFETCH(QString, numberMissing);
        QFETCH(QString, badDate);
        const DocumentKind &k = kindNamed(noun);
        // Built directly and shown without a list, so the test keeps control between the clicks
        // and needs no queued callback.
        DocumentEditWindow w(k);
        QVERIFY(w.load());
        w.show();
        // Focus is compared after each refusal, and QApplication::focusWidget() reports a widget
        // only while one of the application's windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Kept because the number box is overwritten twice below. It is put back to get past the
        // number checks, and the saved document is looked up by it.
        const QString proposed = text(&w, numberBox);
        // Each step below mends only the fault just reported and leaves the later ones in place.
        // With the number blank the store is empty as well, yet only the number may be named; that
        // is how the order of the checks is proved.
        const auto refused = [&](const QString &message, const QString &focus) {
            click(&w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|" + message}));
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        };
        testui::replaceText(child<QLineEdit>(&w, numberBox), "  ");
        refused(numberMissing, numberBox);
        // A number another document of the kind holds, whatever its blanks.
        const QString taken = value("SELECT " + k.header.number + " FROM " + k.headerTable +
                                    " ORDER BY " + k.header.id)
                                  .toString();
        // The number comes from the book, so each kind needs at least one stored document. From an
        // empty table this would type a lone blank and bring the missing-number message instead.
        testui::replaceText(child<QLineEdit>(&w, numberBox), taken + " ");
        refused("提示:单号重复!", numberBox);
        testui::replaceText(child<QLineEdit>(&w, numberBox), proposed);
        const QString dateBox = "T_" + noun + "A_Date";
        // 2024 is a leap year, but its February ends on the 29th: the text has the form of a date
        // and names no real day.
        testui::replaceText(child<QLineEdit>(&w, dateBox), "2024-02-30");
        refused(badDate, dateBox);
        testui::replaceText(child<QLineEdit>(&w, dateBox), "2024-03-20");
        if (noun == QLatin1String("StoreTransfer")) {
            // The receiving store is asked for before the issuing one, the opposite of the order
            // in which pickHeader fills them.
            refused("提示:调入仓库不能为空.", "T_StoreTransferA_Entry");
            pick(&w, "T_StoreTransferA_Entry", "门市");
            refused("提示:调出仓库不能为空.", "T_StoreTransferA_Out");
            // Both stores the same store: saved.
            pick(&w, "T_StoreTransferA_Out", "门市");
        } else {
            // The requisition's message has a full-width colon after 提示, the other kinds' an ASCII
            // one. The comparison is exact, so the two literals must not be merged.
            refused(noun == QLatin1String("StoreReceipt") ? "提示：仓库不能为空."
                                                          : "提示:仓库不能为空.",
                    "T_Store_Name");
            pick(&w, "T_Store_Name", "成品");
            if (k.fieldOfColumn("Department_No")) {
                // A name typed without a pick is no department, and is said to be none.
                testui::replaceText(child<QLineEdit>(&w, "T_Department_Name"), "无此部门");
                refused("提示:" + department + "“无此部门”不存在,请从下拉列表中选择.",
                        "T_Department_Name");
                // An empty box brings another message than an unknown name: this one says 部门 for
                // every kind, while the one above uses the kind's own label, such as 领用部门.
                testui::replaceText(child<QLineEdit>(&w, "T_Department_Name"), QString());
                refused("提示:部门不能为空.", "T_Department_Name");
                pick(&w, "T_Department_Name", "销售");
            }
        }
        // No lines at all: a header alone is saved.
        click(&w, "CMD_SAVE");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(headerValue(k, k.header.date, proposed).isNull(), false);
        QVERIFY(lineIds(k, proposed).isEmpty());
    }

    // A store another computer deleted after the window picked it: the save is refused with
    // the box's caption and the store it showed, the box focused, nothing written.
    void aStoreDeletedMeanwhileIsRefused()
    {
        const DocumentKind &k = warehouse::storeTransfer();
        DocumentEditWindow w(k);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        pickHeader(&w, k);
        typeLine(&w, 1, "E01", "2");
        {
            // A second connection stands in for the other computer. The block ends it before the
            // save, so the window meets a finished deletion and not one in progress. Store 3 is
            // the 门市仓 that pickHeader chose as the receiving store.
            sql::ScopedConnection other(session().currentDatabase);
            sql::exec(other.db(), "DELETE FROM T001_Store WHERE Store_ID = 3");
        }
        // Counted after the deletion and just before the save, so a difference afterwards could
        // come only from the refused save.
        const int transfers = value("SELECT COUNT(*) FROM T004_StoreTransferA").toInt();
        click(&w, "CMD_SAVE");
        QCOMPARE(messages(), QStringList({"提示|提示:调入仓库(门市仓)已经被删除,不能保存."}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_StoreTransferA_Entry"));
        QCOMPARE(value("SELECT COUNT(*) FROM T004_StoreTransferA").toInt(), transfers);
    }

    // A row's printed form from the list, by a double-click or by Enter, is a preview: an
    // operator without the preview right of the kind gets none, one with it gets the row's form.
    void aRowPreviewAsksThePreviewRight_data() { kinds(); }
    void aRowPreviewAsksThePreviewRight()
    {
        QFETCH(QString, noun);
        const DocumentKind &k = kindNamed(noun);
        // The click first makes the row current, as it does for a user; then Enter goes to the
        // view or a second press to its viewport. The point comes from visualRect, which is in
        // viewport coordinates, so it has to be sent to the viewport.
        const auto chooseFirstRow = [](DocumentListWindow *list, bool byEnter) {
            QTableView *view = testui::child<report::ReportViewer>(list, "GR")->view();
            const QModelIndex first = view->model()->index(0, 1);
            const QPoint at = view->visualRect(first).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            if (byEnter) {
                QTest::keyClick(view, Qt::Key_Return);
            } else {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            }
        };
        for (const bool preview : {false, true}) {
            // Every right of the kind but preview and print (one position), or every right.
            BookFixture::addOperator(23, "li", "李文员",
                                     {{k.menuKey, preview ? "111111111" : "111110111"}});
            BookFixture::signInAs(23, "li", "李文员");
            DocumentListWindow *list = openList(k.menuKey);
            // Without a row no form would appear for either operator, and the case without the
            // right would pass for the wrong reason.
            QVERIFY(list->report()->recordCount() > 0);
            QCOMPARE(list->button("M_PREVIEW")->isEnabled(), preview);
            for (const bool byEnter : {false, true}) {
                int forms = 0;
                // A callback is queued only where a form is expected, since one left unused fails
                // the class. Without the right nothing is queued, and a dialog that opened all the
                // same would be reported as unanswered.
                if (preview) {
                    msg::seam::onNextDialog([&](QDialog *) {
                        auto *form = list->findChild<documents::PrintedForm *>();
                        QVERIFY(form);
                        QVERIFY(form->report()->recordCount() > 0);
                        // Counted last: a failed QVERIFY above returns from the callback early, so
                        // the count stays 0 and the comparison after the click fails too.
                        ++forms;
                    });
                }
                chooseFirstRow(list, byEnter);
                QCOMPARE(forms, preview ? 1 : 0);
                QVERIFY(messages().isEmpty());
            }
            list->close();
            // The next round signs in with other rights and must open a list of its own, so this
            // one is destroyed at once and not left to a later event loop.
            delete list;
        }
    }

    // Every drop-down of the seven windows, opened by its picture button, as its window lays it
    // out in twips, in pixels at 96 dpi: the panel 3915 (261) high, the list 3615 (241) over
    // the add and clear buttons side by side in one row of 285 (19), every row of the list its
    // caption row included 330 (22), its columns as wide as given and centred; the store's
    // and the department's panel under its box, a gap of 30 twips (2) between (40 on the
    // count, 50 on the transfer: 3), the handler's upward, its lower edge on the box's top.
    void eachDropDownAsItsWindowLaysItOut_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QStringList>("names"); // box, button, panel, list, add, clear
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QStringList>("captions");
        // A twip is 1/1440 inch, so 15 make a pixel at 96 dpi: 3915 gives 261, and a gap of 30
        // gives 2. 40 is 2.67 and 50 is 3.33, which both round to 3.
        QTest::addColumn<int>("gap"); // -1: opens upward
        const QList<int> store = {157};
        const QList<int> department = {67, 109};
        const QList<int> employee = {67, 100};
        const QStringList storeCaption = {"仓 库"};
        const QStringList departmentCaptions = {"编 号", "部门名称"};
        const QStringList employeeCaptions = {"工 号", "姓 名"};
        // Gives the six names in the order the column promises. With "Store1" the list is
        // FG_Store1 and its buttons CMD_Store1_ADD and CMD_Store1_Clear. Names are matched with
        // their case, so the store's _ADD and the department's _Add are not interchangeable.
        const auto storeNames = [](const char *box = "T_Store_Name",
                                   const char *button = "CMD_Store", const char *name = "Store") {
            const QString n = QString::fromLatin1(name);
            return QStringList{
                box, button, "P_" + n, "FG_" + n, "CMD_" + n + "_ADD", "CMD_" + n + "_Clear"};
        };
        const QStringList departmentNames = {"T_Department_Name",  "CMD_Department",
                                             "P_Department",       "FG_Department",
                                             "CMD_Department_Add", "CMD_Department_Clear"};
        for (const char *noun :
             {"StoreEntry", "StoreReceipt", "StoreCredit", "StoreOEntry", "StoreEOut"}) {
            const QString n = QString::fromLatin1(noun);
            QTest::addRow("%s store", noun)
                << n << storeNames() << 198 << store << storeCaption << 2;
            QTest::addRow("%s department", noun)
                << n << departmentNames << 196 << department << departmentCaptions << 2;
        }
        QTest::newRow("StoreTransfer out-store")
            << "StoreTransfer" << storeNames("T_StoreTransferA_Out", "CMD_StoreTransferA_Out")
            << 198 << store << storeCaption << 3;
        QTest::newRow("StoreTransfer in-store")
            << "StoreTransfer"
            << storeNames("T_StoreTransferA_Entry", "CMD_StoreTransferA_Entry", "Store1") << 176
            << store << storeCaption << 3;
        QTest::newRow("StoreCount store")
            << "StoreCount" << storeNames() << 198 << store << storeCaption << 3;
        // The box and its button carry the kind's noun, but the panel, list and buttons behind
        // them have the same names in each kind's window.
        for (const DocumentKind *k : warehouse::warehouseKinds()) {
            const QString a = k->noun + u'A';
            QTest::addRow("%s handler", qPrintable(k->noun))
                << k->noun << QStringList{"T_" + a + "_Operator", "CMD_" + a + "_Operator",
                                          "P_Employee",           "FG_Employee",
                                          "CMD_Employee_Add",     "CMD_Employee_Clear"}
                << 184 << employee << employeeCaptions << -1;
        }
    }
    void eachDropDownAsItsWindowLaysItOut()
    {
        QFETCH(QString, noun);
        QFETCH(QStringList, names);
        QFETCH(int, width);
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, captions);
        QFETCH(int, gap);
        auto w = openEditWindow(kindNamed(noun));
        auto *box = child<QLineEdit>(w.get(), names.at(0));
        auto *panel = child<QWidget>(w.get(), names.at(2));
        auto *list = child<Grid>(w.get(), names.at(3));
        // The panel exists from the start and is only hidden, so its being there proves nothing;
        // the click has to make it visible.
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(child<QToolButton>(w.get(), names.at(1)), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), QSize(width, 261));
        QCOMPARE(list->geometry(), QRect(0, 0, width, 241));
        // The widths in the table are all even, so the halves fill the row: 198 gives two buttons
        // of 99. The list's 241 and the buttons' 19 make 260 of the panel's 261 pixels.
        QCOMPARE(child<QPushButton>(w.get(), names.at(4))->geometry(),
                 QRect(0, 241, width / 2, 19));
        QCOMPARE(child<QPushButton>(w.get(), names.at(5))->geometry(),
                 QRect(width / 2, 241, width / 2, 19));
        // With only the caption row the loop below would check no height, and the alignment of the
        // first data row would be asked of an invalid index.
        QVERIFY(list->rows() > 1);
        QCOMPARE(list->horizontalHeader()->height(), 22);
        for (int r = 1; r < list->rows(); ++r) {
            // Grid rows count the caption row as 0, but in the view that row is the horizontal
            // header. Grid row 1 is therefore view row 0, hence r - 1.
            QCOMPARE(list->rowHeight(r - 1), 22);
        }
        QVERIFY(list->isColumnHidden(0));
        // The hidden column 0 is counted by cols() but has no entry in the expected lists, which
        // is why visible column c is compared with entry c - 1.
        QCOMPARE(list->cols(), columns.size() + 1);
        for (int c = 1; c < list->cols(); ++c) {
            QCOMPARE(list->textMatrix(0, c), captions.at(c - 1));
            QCOMPARE(list->columnWidth(c), columns.at(c - 1));
            QCOMPARE(list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
            QCOMPARE(list->model()->index(0, c).data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
        }
        // The box may lie inside other widgets, so its position is brought into the window's
        // coordinates before the panel's is compared with it.
        const QPoint boxAt = box->mapTo(w.get(), QPoint(0, 0));
        QCOMPARE(panel->x(), boxAt.x());
        QCOMPARE(panel->y(), gap < 0 ? boxAt.y() - 261 : boxAt.y() + box->height() + gap);
    }

    // The return's department tree code goes with 置空: a document whose department was
    // cleared is refused and stays as stored; picked again, the new department's code is saved,
    // not the one the document had.
    void returnDepartmentClearedThenPicked()
    {
        const DocumentKind &k = warehouse::storeCredit();
        const QString number = "STC-202403080001";
        QCOMPARE(headerValue(k, "Department_ID", number).toString(), QString("002"));
        DocumentListWindow *list = openList(k.menuKey);
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_Department_Name"), QString("销售部"));
            // The clear button sits in the drop-down's panel, and click() insists on a visible
            // button, so the panel has to be opened first.
            click(w, "CMD_Department");
            click(w, "CMD_Department_Clear");
            QCOMPARE(text(w, "T_Department_Name"), QString());
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:部门不能为空."}));
            // Read while the window is still open, between the refused save and the good one: the
            // stored code must not have changed yet.
            QCOMPARE(headerValue(k, "Department_ID", number).toString(), QString("002"));
            pick(w, "T_Department_Name", "仓储");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_EDIT");
        // 仓储部 is held in three columns: its tree code 004, its number D04 and its name. All three
        // must follow the new pick, or the document would mix two departments.
        QCOMPARE(headerValue(k, "Department_ID", number).toString(), QString("004"));
        QCOMPARE(headerValue(k, "Department_No", number).toString(), QString("D04"));
        QCOMPARE(headerValue(k, "Department_Name", number).toString(), QString("仓储部"));
    }

    // The numbers: shared prefixes are proposed per table, 0010 follows 0009; the return's
    // department tree code comes with its pick and goes with 置空; a count keeps its handler
    // twice; a discount typed as 95.5 is 96.
    void numbersDepartmentsAndHandlers()
    {
        // Puts a document numbered 0009 for today straight into the table, without a window, so
        // that the next proposal has to carry into the tens and keep its four digits.
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T004_StoreEntryA (StoreEntryA_ID, StoreEntryA_No, StoreEntryA_Date) "
                  "VALUES (90, ?, ?)",
                  {"SEO-" + today() + "0009", QDate::currentDate()});
        {
            DocumentEditWindow entry(warehouse::storeEntry());
            QVERIFY(entry.load());
            QCOMPARE(text(&entry, "T_StoreEntryA_NO"), "SEO-" + today() + "0010");
            DocumentEditWindow issue(warehouse::storeEOut());
            QVERIFY(issue.load());
            QCOMPARE(text(&issue, "T_StoreEOutA_No"), "SEO-" + today() + "0001");
            // Preview and print before the first save: the entries only; 新增 the other entry.
            QVERIFY(child<QPushButton>(&entry, "CMD_PRINT")->isEnabled());
            QVERIFY(!child<QPushButton>(&entry, "CMD_ADD")->isEnabled());
            QVERIFY(!child<QPushButton>(&issue, "CMD_PRINT")->isEnabled());
            DocumentEditWindow other(warehouse::storeOEntry());
            QVERIFY(other.load());
            QVERIFY(child<QPushButton>(&other, "CMD_ADD")->isEnabled());
        }

        const QString credit = "STC-" + today() + "0001";
        {
            DocumentEditWindow w(warehouse::storeCredit());
            QVERIFY(w.load());
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            pick(&w, "T_Store_Name", "成品");
            pick(&w, "T_Department_Name", "华南");
            pick(&w, "T_StoreCreditA_Operator", "王");
            typeLine(&w, 1, "E01", "1");
            retypeCell(w.lineGrid(), 1, LineGrid::Discount, "95.5");
            // The box is checked here and the column after the save: rounding in the display alone
            // would leave 95.5 in the book.
            QCOMPARE(cell(&w, 1, LineGrid::Discount), QString("96"));
            click(&w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        }
        // 002001 continues 002, the code of 销售部: a department's tree code begins with its
        // parent's.
        QCOMPARE(headerValue(warehouse::storeCredit(), "Department_ID", credit).toString(),
                 QString("002001"));
        QCOMPARE(headerValue(warehouse::storeCredit(), "Department_No", credit).toString(),
                 QString("D0201"));
        QCOMPARE(value("SELECT StoreCreditB_Discount FROM T004_StoreCreditB WHERE "
                       "StoreCreditB_No = ?",
                       {credit})
                     .toDouble(),
                 96.0);

        // The very string the return was saved under just above. A number is refused as a
        // duplicate only within its own kind, so the count can be saved with it.
        const QString count = "STC-" + today() + "0001";
        {
            DocumentEditWindow w(warehouse::storeCount());
            QVERIFY(w.load());
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            pick(&w, "T_Store_Name", "门市");
            pick(&w, "T_StoreCountA_Operator", "王");
            click(&w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        }
        const QString handler =
            headerValue(warehouse::storeCount(), "StoreCountA_Operator", count).toString();
        // Two empty columns would be equal as well, so the handler must be known to be stored
        // before the copies are compared.
        QVERIFY(!handler.isEmpty());
        QCOMPARE(headerValue(warehouse::storeCount(), "StoreCountA_Executive", count).toString(),
                 handler);
        QCOMPARE(headerValue(warehouse::storeEntry(), "StoreEntryA_Executive", "SEO-202403050001")
                     .toString(),
                 QString());
    }

    // The handler box writes what it shows: a name pasted without a pick, or typed over a
    // pick, is stored as it stands, a name of nobody included.
    void theHandlerIsStoredAsItsBoxShowsIt_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<bool>("overAPick");
        for (const DocumentKind *k : warehouse::warehouseKinds()) {
            QTest::newRow(qPrintable(k->noun + " pasted")) << k->noun << false;
            QTest::newRow(qPrintable(k->noun + " over a pick")) << k->noun << true;
        }
    }
    void theHandlerIsStoredAsItsBoxShowsIt()
    {
        QFETCH(QString, noun);
        QFETCH(bool, overAPick);
        const DocumentKind &k = kindNamed(noun);
        const documents::HeaderField *handler = k.field(documents::FieldKind::Employee);
        QVERIFY(handler);
        DocumentEditWindow w(k);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The store and department are required, so they are filled in first; otherwise the save
        // would be refused before it reached the handler.
        pickHeader(&w, k);
        auto *box = child<QLineEdit>(&w, handler->box);
        if (overAPick) {
            pick(&w, handler->box, "王");
            QCOMPARE(box->text(), QString("王强"));
            // With the whole text selected the first typed character replaces 王强; without the
            // selection the new name would be joined to the old one.
            box->setFocus();
            box->selectAll();
            testui::typeText(box, "甲乙");
        } else {
            // setText sends no key events and does not emit textEdited, so the save cannot depend
            // on having seen the name being typed.
            box->setText("甲乙");
        }
        QCOMPARE(box->text(), QString("甲乙"));
        const QString number = text(&w, k.field(documents::FieldKind::DocumentNo)->box);
        click(&w, "CMD_SAVE");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(headerValue(k, handler->column, number).toString(), QString("甲乙"));
        // Some kinds name a second column for the handler; where they do, it must hold the same
        // text. An empty name means the kind has only the one.
        if (!handler->alsoColumn.isEmpty()) {
            QCOMPARE(headerValue(k, handler->alsoColumn, number).toString(), QString("甲乙"));
        }
    }

    // A transfer whose save fails at any of its writes leaves nothing: neither header, lines
    // nor either store's movements; a change that fails keeps the stored document whole.
    void aFailedSaveLeavesNothing_data()
    {
        // Each row names one statement on one table to be made to fail, so the save is broken off
        // at a different point each time.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("header") << "INSERT"
                                << "T004_StoreTransferA";
        QTest::newRow("old lines") << "DELETE"
                                   << "T004_StoreTransferB";
        QTest::newRow("lines") << "INSERT"
                               << "T004_StoreTransferB";
        QTest::newRow("stock") << "INSERT"
                               << "T005_StockLedger";
    }
    void aFailedSaveLeavesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        const DocumentKind &k = warehouse::storeTransfer();
        const auto draft = [](const QString &number, double qty) {
            documents::DocumentDraft d;
            d.header = {{"StoreTransferA_No", number},
                        {"StoreTransferA_Date", "2024-05-06"},
                        {"Store_ID_Out", 1},
                        {"Store_ID_Entry", 3},
                        {"StoreTransferA_Operator", "王强"}};
            d.lines = {line("E01", qty, 238), line("S01", 1, 9.8)};
            return d;
        };
        const QString stored = "STR-202403120001";
        // The state to come back to, read before any write is refused: the ledger's row count, the
        // stock of store 1, and the stored transfer's id and line ids.
        const int ledger = value("SELECT COUNT(*) FROM T005_StockLedger").toInt();
        const double before1 = stockIn(1);
        const QList<qint64> storedIds = lineIds(k, stored);
        const qint64 storedId = headerValue(k, k.header.id, stored).toLongLong();

        const QSqlDatabase db = sql::mainConnection();
        testengine::refuse(db, "refuse_write", event, table, "refused");
        // Only sql::Error counts as the expected failure. Another exception passes through and
        // ends the test, and a save that succeeds leaves the flag false.
        const auto fails = [&](const std::function<void()> &save) {
            bool failed = false;
            try {
                save();
            } catch (const sql::Error &) {
                failed = true;
            }
            QVERIFY(failed);
        };
        // A new document has no old lines to delete; a change writes no header row.
        if (event != QLatin1String("DELETE")) {
            fails([&] { store(k).add(draft("STR-202405060001", 2)); });
        }
        // With the condition above, the "header" row tries only a new document, "old lines" only a
        // change, and "lines" and "stock" both.
        if (table != QLatin1String("T004_StoreTransferA")) {
            fails([&] { store(k).change(storedId, draft(stored, 3)); });
        }
        // Lifted before the results are read. Unchanged line ids show that the deletion of the old
        // lines was undone too, and not followed by writing equal ones anew.
        testengine::dropRefusal(db, "refuse_write", table);
        QVERIFY(headerValue(k, k.header.id, "STR-202405060001").isNull());
        QVERIFY(lineIds(k, "STR-202405060001").isEmpty());
        QCOMPARE(lineIds(k, stored), storedIds);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_StockLedger").toInt(), ledger);
        QCOMPARE(stockIn(1), before1);
    }

    // As a user: a transfer between two stores and a requisition to a department, typed with
    // real keys, printed, and the printed forms read back: what the print procedure gives, and
    // neither the company's details nor a date range (no kind's form has fields for them).
    void printedTransferAndRequisition()
    {
        loadCompanyInfo();
        const QString company = session().companyCnName;
        // The last check looks for this name in the printed text, and every string contains the
        // empty one, so an empty name would make that check meaningless.
        QVERIFY(!company.isEmpty());
        const QStringList notOnTheForm = {"TxtCompanyCN",  "TxtCompanyEN",  "TxtCompanyCallUser",
                                          "TxtCompanyTel", "TxtCompanyFax", "TxtCompanyAddress",
                                          "FristDate",     "LastDate"};
        for (const DocumentKind *k : warehouse::warehouseKinds()) {
            const report::ReportTemplate form =
                report::ReportTemplate::load(report::templateFile(k->formTemplate));
            // A template without any fields would pass the search for unwanted ones, so it must be
            // seen to have some first.
            QVERIFY2(!form.fields.isEmpty(), qPrintable(k->formTemplate));
            for (const QString &field : notOnTheForm) {
                QVERIFY2(form.fieldIndex(field) < 0, qPrintable(k->formTemplate + ": " + field));
            }
        }
        const QString transfer = "STR-" + today() + "0001";
        const QString requisition = "STR-" + today() + "0001";
        for (const DocumentKind *k : {&warehouse::storeTransfer(), &warehouse::storeReceipt()}) {
            DocumentEditWindow w(*k);
            QVERIFY(w.load());
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            pickHeader(&w, *k);
            if (k->noun == QLatin1String("StoreReceipt")) {
                // pickHeader has already chosen 仓储部; this second pick replaces it, and the printed
                // form must show the later one.
                pick(&w, "T_Department_Name", "华东");
            }
            typeLine(&w, 1, "E02", "2");
            click(&w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        }
        QTemporaryDir dir;
        // The second entry of each list is more than an expected text: it is the number by which
        // the form is opened below, so it has to stay in that place.
        const QList<std::pair<const DocumentKind *, QStringList>> forms = {
            {&warehouse::storeTransfer(),
             {"仓库调拨单", transfer, "成品仓", "门市仓", "角磨机", "348.00"}},
            {&warehouse::storeReceipt(),
             {"领料单", requisition, "成品仓", "华东销售组", "角磨机", "348.00"}}};
        for (const auto &[kind, expected] : forms) {
            const QString pdf = dir.filePath(kind->noun + ".pdf");
            {
                // Declared before the form that has it as parent, so the form is destroyed first.
                // The other way round, the parent would try to delete a child that lives on the
                // stack.
                QWidget window;
                documents::PrintedForm form(*kind, expected.at(1), &window);
                QVERIFY(form.exportPdf(pdf));
            }
            // Text taken from a PDF may have blanks between characters, and captions may be spaced
            // out on the form, so all blanks go before comparing. The expected texts are therefore
            // written without any.
            const QString printed = pdfText(pdf).remove(u' ');
            for (const QString &e : expected) {
                QVERIFY2(printed.contains(e), qPrintable(kind->noun + ": " + e));
            }
            // The name loses its blanks like the printed text, or it could be missed there.
            // remove() changes its string in place, so it works on a copy of the constant.
            QVERIFY2(!printed.contains(QString(company).remove(u' ')), qPrintable(kind->noun));
        }
    }
};

// Registers the class through a static initialiser, so it is in the registry before main looks for
// it. The included .moc defines the meta-object this refers to, and being generated from a class
// in a .cpp it has to follow that class.
NORLO_TEST(TestWarehouseDocuments)
#include "tst_warehousedocuments.moc"
