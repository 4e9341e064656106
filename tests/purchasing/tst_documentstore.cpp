#include "support/testmain.h"

#include "purchasingfixture.h"

#include "core/documents/documentstore.h"
#include "core/numbering.h"
#include "support/testengine.h"

#include <QDate>

using namespace purchasingtest;
using documents::AuditResult;
using documents::DocumentDraft;
using documents::DocumentStore;

namespace {

// Everything a receiving-note save writes, as one text to compare before and after.
QString written()
{
    QStringList parts;
    for (const char *statement :
         {"SELECT COUNT(*) FROM T002_ReceivingNoteA", "SELECT COUNT(*) FROM T002_ReceivingNoteB",
          "SELECT COUNT(*) FROM T005_StockLedger", "SELECT COUNT(*) FROM T003_SalesClientDanjia",
          "SELECT COALESCE(SUM(ReceivingNoteB_Qty), 0) FROM T002_ReceivingNoteB",
          "SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'T1'",
          "SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger",
          "SELECT COUNT(*) FROM T005_DocumentCost",
          "SELECT COALESCE(SUM(Cost_Before + Cost_After), 0) FROM T005_DocumentCost"}) {
        parts.append(value(QLatin1String(statement)).toString());
    }
    return parts.join(u'|');
}

} // namespace

// The rules of the document save pipeline, on the receiving note and the purchase order,
// without windows.
class TestDocumentStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    const documents::DocumentKind &rn = purchasing::receivingNote();
    const documents::DocumentKind &po = purchasing::purchaseOrder();

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        // T1: 10 in stock at a cost of 5, under the moving average.
        goodsrows::addGoods("T1", 5, 8);
        goodsrows::addOpeningStock("T1", 10, 1, 5);
        goodsrows::addGoods("T2", 2, 3);
    }
    void cleanup() { f.reset(); }

    // A note brings its lines in: the cost rule per line before it is written (the second line
    // of a goods reads the stock with the first), the lines in the stock ledger, the supplier's
    // price memory, totals that are the lines' sums.
    void addingWritesHeaderLinesCostStockAndPriceMemory()
    {
        const documents::SaveResult saved = store(rn).add(receivingNote(
            " RN-X1 ", "S001", 2, {line("T1", 10, 7), line("T1", 5, 10, 90), line("T2", 1.5, 4)}));
        QVERIFY(saved.saved());
        QCOMPARE(saved.number, QString("RN-X1"));
        QCOMPARE(value("SELECT ReceivingNoteA_ID FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_No = 'RN-X1'")
                     .toLongLong(),
                 saved.id);
        QCOMPARE(value("SELECT ReceivingNoteA_SumQty FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_No = 'RN-X1'")
                     .toDouble(),
                 16.5);
        QCOMPARE(value("SELECT ReceivingNoteA_Amount FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_No = 'RN-X1'")
                     .toDouble(),
                 70 + 45 + 6);
        QCOMPARE(value("SELECT ReceivingNoteA_CHECK FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_No = 'RN-X1'")
                     .toInt(),
                 0);
        QCOMPARE(value("SELECT Upd_User FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = 'RN-X1'")
                     .toString(),
                 QString("陈会计"));
        // (10 × 5 + 10 × 7) / 20 = 6; then (20 × 6 + 5 × 9) / 25 = 6.6.
        QCOMPARE(cost("T1"), 6.6);
        QCOMPARE(stockOf("T1"), 25.0);
        // Quantities reach the rule whole (1.5 → 2), the line keeps them as typed.
        QCOMPARE(cost("T2"), 4.0);
        QCOMPARE(stockOf("T2"), 1.5);
        QCOMPARE(
            value("SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_Kind = 'ReceivingNote' "
                  "AND Ledger_No = 'RN-X1' AND Store_ID = 2 AND Ledger_Partner = '东莞精工五金'")
                .toInt(),
            3);
        QCOMPARE(value("SELECT Amount FROM T003_SalesClientDanjia WHERE Client_ID = 'S001' "
                       "AND Products_ID = 'T1'")
                     .toDouble(),
                 9.0);
        QCOMPARE(value("SELECT Price FROM T003_SalesClientDanjia WHERE Client_ID = 'S001' "
                       "AND Products_ID = 'T1'")
                     .toDouble(),
                 90.0);
    }

    // A goods met again after other goods, its number typed in another case, still reads the
    // stock with its first line when its cost is worked out.
    void aGoodsMetAgainReadsItsEarlierLine()
    {
        QVERIFY(
            store(rn)
                .add(receivingNote("RN-X9", "S001", 2,
                                   {line("T1", 10, 7), line("T2", 1.5, 4), line("t1", 5, 10, 90)}))
                .saved());
        QCOMPARE(cost("T1"), 6.6);
        QCOMPARE(stockOf("T1"), 25.0);
        QCOMPARE(cost("T2"), 4.0);
    }

    // A change undoes the stored lines' cost and stock and applies the new lines; a delete
    // undoes them.
    void changeAndDeleteUndoTheCostRule()
    {
        DocumentStore s = store(rn);
        const documents::SaveResult saved =
            s.add(receivingNote("RN-X2", "S001", 1, {line("T1", 10, 7)}));
        QCOMPARE(cost("T1"), 6.0);
        const qint64 firstLine =
            value("SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE ReceivingNoteB_No = "
                  "'RN-X2'")
                .toLongLong();
        // Undone with the stock still holding it: (20 × 6 − 10 × 7) / 10 = 5; then
        // (10 × 5 + 10 × 9) / 20 = 7.
        QVERIFY(
            s.change(saved.id, receivingNote("ignored", "S001", 1, {line("T1", 10, 9)})).saved());
        QCOMPARE(cost("T1"), 7.0);
        QCOMPARE(stockOf("T1"), 20.0);
        QVERIFY(value("SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE "
                      "ReceivingNoteB_No = 'RN-X2'")
                    .toLongLong() != firstLine);
        QCOMPARE(value("SELECT COUNT(*) FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = 'RN-X2'")
                     .toInt(),
                 1);
        // (20 × 7 − 10 × 9) / 10 = 5.
        QCOMPARE(s.remove(saved.id), std::nullopt);
        QCOMPARE(cost("T1"), 5.0);
        QCOMPARE(stockOf("T1"), 10.0);
        QCOMPARE(value("SELECT COUNT(*) FROM T002_ReceivingNoteB WHERE ReceivingNoteB_No = 'RN-X2'")
                     .toInt(),
                 0);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_No = 'RN-X2'").toInt(),
                 0);
        // Gone now: neither changed nor deleted again.
        QCOMPARE(s.remove(saved.id)->message, QString("提示:该记录已不存在,可能已被其他用户删除."));
        QCOMPARE(s.change(saved.id, receivingNote("RN-X2", "S001", 1, {})).refusal->message,
                 QString("提示:该记录已不存在,可能已被其他用户删除."));
    }

    void checksInTheirOrder_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("number empty")
            << "ReceivingNoteA_No" << QVariant("  ") << "提示:采购单号不能为空!";
        QTest::newRow("number taken, without case and blanks")
            << "ReceivingNoteA_No" << QVariant(" rn-taken ") << "提示:单号重复!";
        QTest::newRow("no date") << "ReceivingNoteA_Date" << QVariant("2024-02-30")
                                 << "提示:请输入正确的采购日期!.";
        QTest::newRow("no supplier") << "Supplier_NO" << QVariant(" ") << "提示:供应商不能为空.";
        QTest::newRow("no store") << "Store_ID" << QVariant(0) << "提示:仓库不能为空.";
    }

    // The checks of the header refuse the save with their message and box; nothing is
    // written.
    void checksInTheirOrder()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        DocumentStore s = store(rn);
        QVERIFY(s.add(receivingNote("RN-TAKEN", "S001", 1, {line("T1", 1, 5)})).saved());
        const QString before = written();
        DocumentDraft draft = receivingNote("RN-X3", "S001", 1, {line("T1", 3, 5)});
        draft.set(column, value);
        const documents::SaveResult refused = s.add(draft);
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->message, message);
        QCOMPARE(refused.refusal->column, column);
        QVERIFY(!refused.refusal->warning);
        QCOMPARE(written(), before);
    }

    // The audit flag is read again inside each action: an audited note is neither changed nor
    // deleted; auditing twice changes nothing the second time, and says so.
    void auditedDocumentsStayAsTheyAre()
    {
        DocumentStore s = store(rn);
        const qint64 id = s.add(receivingNote("RN-X4", "S001", 1, {line("T1", 10, 7)})).id;
        QCOMPARE(s.setAudited(id, true), AuditResult::Done);
        QCOMPARE(s.setAudited(id, true), AuditResult::AlreadyDone);
        const QString before = written();
        const documents::SaveResult changed =
            s.change(id, receivingNote("RN-X4", "S001", 1, {line("T1", 1, 1)}));
        QCOMPARE(changed.refusal->message, QString("提示：该记录已经审核，不能修改."));
        QVERIFY(changed.refusal->warning);
        QCOMPARE(s.remove(id)->message, QString("提示：该记录已经审核，不能删除."));
        QCOMPARE(written(), before);
        QCOMPARE(s.setAudited(id, false), AuditResult::Done);
        QCOMPARE(s.setAudited(id, false), AuditResult::AlreadyDone);
        QCOMPARE(s.setAudited(id + 100, true), AuditResult::Gone);
        QCOMPARE(s.remove(id), std::nullopt);
    }

    // The fixture's order of 10, of which a note received 4: 6 open. While the note's line
    // names the order's line, the order is neither changed nor deleted, audited or not.
    void ordersWithReceivedLinesAreGuarded()
    {
        DocumentStore orders = store(po);
        DocumentStore notes = store(rn);
        const qint64 order =
            orders.add(purchaseOrder("PO-X1", "S001", {line("T1", 10, 6), line("T2", 3, 2)})).id;
        const qint64 orderLine =
            value("SELECT PurchaseOrderB_ID FROM T002_PurchaseOrderB WHERE Goods_No = 'T1' "
                  "AND PurchaseOrderB_No = 'PO-X1'")
                .toLongLong();
        const qint64 note =
            notes
                .add(receivingNote("RN-X5", "S001", 1, {line("T1", 4, 6, 100, orderLine, "PO-X1")}))
                .id;
        QCOMPARE(value("SELECT ReceivingNoteB_Qty FROM V020_PurchaseOrder_List WHERE "
                       "PurchaseOrderB_ID = ?",
                       {orderLine})
                     .toDouble(),
                 4.0);
        QCOMPARE(value("SELECT ReceivingNoteB_UnR_Qty FROM V020_PurchaseOrder_List WHERE "
                       "PurchaseOrderB_ID = ?",
                       {orderLine})
                     .toDouble(),
                 6.0);
        QCOMPARE(value("SELECT ReceivingNoteB_nos FROM T002_ReceivingNoteB WHERE "
                       "ReceivingNoteB_No = 'RN-X5'")
                     .toString(),
                 QString("PO-X1"));
        const QString refusedChange = "提示:该单在采购收货单中已经被引用,如果你确认要修改该单,"
                                      "请先删除采购收货单中的引用.";
        const QString refusedDelete = "提示:该单在采购收货单中已经被引用,如果你确认要删除该单,"
                                      "请先删除采购收货单中的引用.";
        QCOMPARE(orders.change(order, purchaseOrder("PO-X1", "S001", {line("T1", 12, 6)}))
                     .refusal->message,
                 refusedChange);
        QCOMPARE(orders.remove(order)->message, refusedDelete);
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PurchaseOrderB WHERE PurchaseOrderB_No = 'PO-X1'")
                     .toInt(),
                 2);
        // Without the referring note both are possible again; an order moves neither cost nor
        // stock.
        QCOMPARE(notes.remove(note), std::nullopt);
        const double costBefore = cost("T1");
        QVERIFY(orders.change(order, purchaseOrder("PO-X1", "S001", {line("T1", 12, 6)})).saved());
        QCOMPARE(orders.remove(order), std::nullopt);
        QCOMPARE(cost("T1"), costBefore);
        QCOMPARE(stockOf("T1"), 10.0);
    }

    // A receiving note is guarded while a return line names one of its lines or a payment
    // line its number.
    void notesGuardedByReturnsAndPayments()
    {
        DocumentStore s = store(rn);
        const qint64 id = s.add(receivingNote("RN-X6", "S001", 1, {line("T1", 2, 5)})).id;
        QVERIFY(s.change(id, receivingNote("RN-X6", "S001", 1, {line("T1", 2, 5)})).saved());
        const QSqlDatabase db = sql::mainConnection();
        const qint64 lineId = value("SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE "
                                    "ReceivingNoteB_No = 'RN-X6'")
                                  .toLongLong();
        sql::exec(db,
                  "INSERT INTO T002_PurchaseReturnB (PurchaseReturnB_ID, PurchaseReturnB_No, "
                  "Goods_No, ReceivingNoteB_ID) VALUES (99, 'RP-X6', 'T1', ?)",
                  {lineId});
        QCOMPARE(s.remove(id)->message,
                 QString("提示:该单在采购退货单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购退货单中的引用."));
        QCOMPARE(s.change(id, receivingNote("RN-X6", "S001", 1, {})).refusal->message,
                 QString("提示:该单在采购退货单中已经被引用,如果你确认要修改该单,"
                         "请先删除采购退货单中的引用."));
        sql::exec(db, "DELETE FROM T002_PurchaseReturnB WHERE PurchaseReturnB_ID = 99");
        sql::exec(db, "INSERT INTO T002_PaymentB (PaymentB_ID, PaymentB_No, ReceivingNoteB_No) "
                      "VALUES (99, 'PM-X6', 'rn-x6')");
        QCOMPARE(s.remove(id)->message,
                 QString("提示:该单在采购付款单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购付款单中的引用."));
        QCOMPARE(s.change(id, receivingNote("RN-X6", "S001", 1, {})).refusal->message,
                 QString("提示:该单在采收款单中已经被引用,如果你确认要修改该单,"
                         "请先删除采购收款单中的引用."));
        sql::exec(db, "DELETE FROM T002_PaymentB WHERE PaymentB_ID = 99");
        QCOMPARE(s.remove(id), std::nullopt);
    }

    void aFailureAtAnyStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("changing");
        for (const bool changing : {false, true}) {
            const char *mode = changing ? "change: " : "add: ";
            QTest::newRow(qPrintable(QString(mode) + "header"))
                << "T002_ReceivingNoteA" << (changing ? "UPDATE" : "INSERT") << changing;
            QTest::newRow(qPrintable(QString(mode) + "cost")) << "T001_Goods"
                                                              << "UPDATE" << changing;
            if (changing) {
                QTest::newRow("change: old lines") << "T002_ReceivingNoteB"
                                                   << "DELETE" << true;
            }
            QTest::newRow(qPrintable(QString(mode) + "lines")) << "T002_ReceivingNoteB"
                                                               << "INSERT" << changing;
            QTest::newRow(qPrintable(QString(mode) + "stock")) << "T005_StockLedger"
                                                               << "INSERT" << changing;
            QTest::newRow(qPrintable(QString(mode) + "price memory")) << "T003_SalesClientDanjia"
                                                                      << "UPDATE" << changing;
            QTest::newRow(qPrintable(QString(mode) + "costs kept")) << "T005_DocumentCost"
                                                                    << "INSERT" << changing;
            if (changing) {
                QTest::newRow("change: old costs kept") << "T005_DocumentCost"
                                                        << "DELETE" << true;
            }
        }
    }

    // A write the book refuses at any step undoes the whole save: no header without lines,
    // no changed cost, no ledger line, no price memory.
    void aFailureAtAnyStepLeavesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, changing);
        DocumentStore s = store(rn);
        // A first note, so that the price memory row is there to be updated and the old lines
        // to be deleted.
        const qint64 id = s.add(receivingNote("RN-X7", "S001", 1, {line("T1", 10, 7)})).id;
        const QString before = written();
        const QSqlDatabase db = sql::mainConnection();
        testengine::refuse(db, "refuse_step", event, table, "refused");
        const DocumentDraft draft = receivingNote("RN-X8", "S001", 1, {line("T1", 6, 9)});
        QVERIFY_THROWS_EXCEPTION(sql::Error, changing ? s.change(id, draft) : s.add(draft));
        testengine::dropRefusal(db, "refuse_step", table);
        QCOMPARE(written(), before);
        QCOMPARE(cost("T1"), 6.0);
        // The book takes the same save once it no longer refuses.
        QVERIFY(changing ? s.change(id, draft).saved() : s.add(draft).saved());
    }

    void aFailedDeleteLeavesEverything_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::newRow("cost") << "T001_Goods"
                              << "UPDATE";
        QTest::newRow("header") << "T002_ReceivingNoteA"
                                << "DELETE";
        QTest::newRow("lines") << "T002_ReceivingNoteB"
                               << "DELETE";
        QTest::newRow("stock") << "T005_StockLedger"
                               << "DELETE";
        QTest::newRow("costs kept") << "T005_DocumentCost"
                                    << "DELETE";
    }

    // A delete the book refuses at any step leaves the note, its cost, its stock and what its
    // save found of the cost; deleted then, the cost is back where it was.
    void aFailedDeleteLeavesEverything()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        DocumentStore s = store(rn);
        const qint64 id =
            s.add(receivingNote("RN-X9", "S001", 1, {line("T1", 10, 7), line("T1", 3, 9)})).id;
        const QString before = written();
        const QSqlDatabase db = sql::mainConnection();
        testengine::refuse(db, "refuse_step", event, table, "refused");
        QVERIFY_THROWS_EXCEPTION(sql::Error, s.remove(id));
        testengine::dropRefusal(db, "refuse_step", table);
        QCOMPARE(written(), before);
        QCOMPARE(s.remove(id), std::nullopt);
        QCOMPARE(cost("T1"), 5.0);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_DocumentCost WHERE Cost_No = 'RN-X9'").toInt(),
                 0);
    }

    // The next number of a day follows the day's last; a number another operator saved since
    // the window proposed it is refused, never written twice.
    void twoConnectionsSavingTheSameProposedNumber()
    {
        const QDate day(2024, 5, 6);
        QCOMPARE(store(rn).proposeNumber(day), QString("RN-202405060001"));
        const QString number = store(rn).proposeNumber(day);
        const NumberRace race = raceForNumber(rn, [&](int who) {
            return receivingNote(number, who == 1 ? "S001" : "S002", 1, {line("T2", who, 3)});
        });
        QCOMPARE(race.failed, 0);
        QCOMPARE(race.saved, 1);
        QCOMPARE(race.refused, 1);
        QCOMPARE(
            value("SELECT COUNT(*) FROM T002_ReceivingNoteB WHERE ReceivingNoteB_No = ?", {number})
                .toInt(),
            1);
        QCOMPARE(store(rn).proposeNumber(day), QString("RN-202405060002"));
    }
};

NORLO_TEST(TestDocumentStore)
#include "tst_documentstore.moc"
