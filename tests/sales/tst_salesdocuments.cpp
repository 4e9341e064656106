#include "support/testmain.h"

#include "salesfixture.h"

#include "core/documents/documentstore.h"
#include "support/testengine.h"

using namespace salestest;
using documents::DocumentDraft;
using documents::DocumentStore;

namespace {

// Everything a sales-bill save writes, as one text to compare before and after.
QString written()
{
    QStringList parts;
    for (const char *statement :
         {"SELECT COUNT(*) FROM T003_SalesBillA", "SELECT COUNT(*) FROM T003_SalesBillB",
          "SELECT COALESCE(SUM(SalesBillB_Qty), 0) FROM T003_SalesBillB",
          "SELECT COUNT(*) FROM T005_StockLedger",
          "SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger",
          "SELECT COUNT(*) FROM T003_SalesClientDanjia",
          "SELECT COALESCE(SUM(Amount), 0) FROM T003_SalesClientDanjia",
          "SELECT COUNT(*) FROM T004_StoreEOutA", "SELECT COUNT(*) FROM T004_StoreOEntryB"}) {
        parts.append(value(QLatin1String(statement)).toString());
    }
    return parts.join(u'|');
}

} // namespace

// The rules of the sales documents as the store keeps them, without windows: what a bill
// writes and where it counts, the guards of orders and bills, a failure at any step, two
// operators on one number.
class TestSalesDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    const documents::DocumentKind &sb = sales::salesBill();
    const documents::DocumentKind &so = sales::salesOrder();

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        // T1: 10 in store 1. Small package T2: 5 in store 1, its box T3 (10 each): 3 in store 2.
        goodsrows::addGoods("T1", 5, 10);
        goodsrows::addOpeningStock("T1", 10, 1, 5);
        goodsrows::addGoods("T2", 1, 2);
        goodsrows::addOpeningStock("T2", 5, 1, 1);
        goodsrows::addGoods("T3", 9, 18);
        goodsrows::addOpeningStock("T3", 3, 2, 9);
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                  "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                  "VALUES (9, 'T3', 2, 'T2', 1, 10)");
    }
    void cleanup() { f.reset(); }

    // A bill takes its goods out of its store, raises what the client owes by its total,
    // shows among the client's dealings and remembers its prices; its cost stays.
    void aBillMovesStockReceivablesAndDealings()
    {
        const double owedBefore = value("SELECT COALESCE(SUM(T_RPay), 0) FROM V005_ReceiveSList "
                                        "WHERE T_Client_No = 'C003'")
                                      .toDouble();
        const documents::SaveResult saved =
            store(sb).add(bill(" SB-X1 ", "C003", 1, {line("T1", 4, 10, 90), line("T1", 2, 10)}));
        QVERIFY(saved.saved());
        QCOMPARE(saved.number, QString("SB-X1"));
        QCOMPARE(stockOf("T1"), 4.0);
        QCOMPARE(value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'T1'").toDouble(), 5.0);
        QCOMPARE(value("SELECT SalesBillA_Total FROM T003_SalesBillA WHERE SalesBillA_No = 'SB-X1'")
                     .toDouble(),
                 56.0);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_Kind = 'SalesBill' "
                       "AND Ledger_No = 'SB-X1' AND Store_ID = 1 AND Ledger_Qty < 0")
                     .toInt(),
                 2);
        QCOMPARE(value("SELECT COALESCE(SUM(T_RPay), 0) FROM V005_ReceiveSList "
                       "WHERE T_Client_No = 'C003'")
                     .toDouble(),
                 owedBefore + 56);
        QCOMPARE(value("SELECT COUNT(*) FROM V005_ClientSCList WHERE T_NO = 'SB-X1' "
                       "AND T_Type = '销售开单' AND T_Client_Name = '新世纪百货'")
                     .toInt(),
                 2);
        // The last line of a goods gives its remembered price and discount.
        QCOMPARE(value("SELECT Amount FROM T003_SalesClientDanjia WHERE Client_ID = 'C003' "
                       "AND Products_ID = 'T1'")
                     .toDouble(),
                 10.0);
        // Deleted: the stock back, the dealings and the receivable gone.
        QCOMPARE(store(sb).remove(saved.id), std::nullopt);
        QCOMPARE(stockOf("T1"), 10.0);
        QCOMPARE(value("SELECT COUNT(*) FROM V005_ClientSCList WHERE T_NO = 'SB-X1'").toInt(), 0);
    }

    // An order moves nothing; a bill line copied from it keeps it from being changed or
    // deleted, also when the order's grid no longer holds that line.
    void anOrderWithBilledLinesIsGuarded()
    {
        DocumentStore orders = store(so);
        const documents::SaveResult saved =
            orders.add(order("SO-X2", "C003", {line("T1", 6, 10), line("T2", 1, 2)}));
        QVERIFY(saved.saved());
        QCOMPARE(stockOf("T1"), 10.0);
        const qint64 orderLine =
            value("SELECT SalesOrderB_ID FROM T003_SalesOrderB WHERE Goods_No = 'T1' "
                  "AND SalesOrderB_No = 'SO-X2'")
                .toLongLong();
        QCOMPARE(value("SELECT SalesBillB_UnR_Qty FROM V020_SalesOrder_List "
                       "WHERE SalesOrderB_ID = ?",
                       {orderLine})
                     .toDouble(),
                 6.0);
        QVERIFY(store(sb)
                    .add(bill("SB-X2", "C003", 1,
                              {line("T1", 4, 10, 100, orderLine, QStringLiteral("SO-X2"))}))
                    .saved());
        QCOMPARE(value("SELECT SalesBillB_UnR_Qty FROM V020_SalesOrder_List "
                       "WHERE SalesOrderB_ID = ?",
                       {orderLine})
                     .toDouble(),
                 2.0);
        QCOMPARE(
            orders.change(saved.id, order("SO-X2", "C003", {line("T2", 1, 2)})).refusal->message,
            QString("提示:该单在销售开单中已经被引用,如果你确认要修改该单,"
                    "请先删除销售单中的引用."));
        QCOMPARE(orders.remove(saved.id)->message,
                 QString("提示:该单在销售开单中已经被引用,如果你确认要删除该单,"
                         "请先删除销售开单中的引用."));
    }

    // A bill named by a return's line or a receipt's line is neither changed nor deleted; the
    // return is asked first; the receipt also of a bill without lines.
    void billsGuardedByReturnsThenReceipts()
    {
        DocumentStore s = store(sb);
        const qint64 id = s.add(bill("SB-X3", "C003", 1, {line("T1", 1, 10)})).id;
        const qint64 lineId =
            value("SELECT SalesBillB_ID FROM T003_SalesBillB WHERE SalesBillB_No = 'SB-X3'")
                .toLongLong();
        const QSqlDatabase db = sql::mainConnection();
        sql::exec(db,
                  "INSERT INTO T003_SalesReturnB (SalesReturnB_ID, SalesReturnB_No, Goods_No, "
                  "SalesBillB_ID) VALUES (99, 'SR-X3', 'T1', ?)",
                  {lineId});
        sql::exec(db, "INSERT INTO T003_SalesReceiveB (SalesReceiveB_ID, SalesReceiveB_No, "
                      "SalesBillB_No) VALUES (99, 'SK-X3', 'sb-x3')");
        const QString returnRefusal =
            "提示:该单在销售退货单中已经被引用,如果你确认要%1该单,请先删除销售退货单中的引用.";
        QCOMPARE(s.remove(id)->message, returnRefusal.arg("删除"));
        QCOMPARE(s.change(id, bill("SB-X3", "C003", 1, {})).refusal->message,
                 returnRefusal.arg("修改"));
        sql::exec(db, "DELETE FROM T003_SalesReturnB");
        sql::exec(db, "DELETE FROM T003_SalesBillB");
        const QString receiptRefusal =
            "提示:该单在销售收款单中已经被引用,如果你确认要%1该单,请先删除销售收款单中的引用.";
        QCOMPARE(s.remove(id)->message, receiptRefusal.arg("删除"));
        QCOMPARE(s.change(id, bill("SB-X3", "C003", 1, {})).refusal->message,
                 receiptRefusal.arg("修改"));
        sql::exec(db, "DELETE FROM T003_SalesReceiveB");
        QCOMPARE(s.remove(id), std::nullopt);
    }

    // Boxes are opened inside the save, after its checks: a refused bill opens none; a bill
    // short of T2 opens what all its lines of T2 need together.
    void unpackingInsideTheSave()
    {
        QVERIFY(!store(sb).add(bill("SB-X4", "C003", 0, {line("T2", 15, 2)})).saved());
        QCOMPARE(unpackings(), 0);
        QVERIFY(!store(sb).add(bill("SB-X4", "", 1, {line("T2", 15, 2)})).saved());
        QCOMPARE(unpackings(), 0);
        QVERIFY(
            store(sb).add(bill("SB-X4", "C003", 1, {line("T2", 8, 2), line("t2", 7, 2)})).saved());
        QCOMPARE(unpackings(), 2);
        QCOMPARE(stockOf("T3"), 2.0);
        QCOMPARE(stockOf("T2"), 0.0);
    }

    void aFailureAtAnyStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("changing");
        for (const bool changing : {false, true}) {
            const QString mode = changing ? "change: " : "add: ";
            QTest::newRow(qPrintable(mode + "header"))
                << "T003_SalesBillA" << (changing ? "UPDATE" : "INSERT") << changing;
            if (changing) {
                QTest::newRow("change: old lines") << "T003_SalesBillB"
                                                   << "DELETE" << true;
                QTest::newRow("change: old stock") << "T005_StockLedger"
                                                   << "DELETE" << true;
            }
            QTest::newRow(qPrintable(mode + "unpacking issue")) << "T004_StoreEOutB"
                                                                << "INSERT" << changing;
            QTest::newRow(qPrintable(mode + "unpacking entry")) << "T004_StoreOEntryA"
                                                                << "INSERT" << changing;
            QTest::newRow(qPrintable(mode + "lines")) << "T003_SalesBillB"
                                                      << "INSERT" << changing;
            QTest::newRow(qPrintable(mode + "stock")) << "T005_StockLedger"
                                                      << "INSERT" << changing;
            QTest::newRow(qPrintable(mode + "price memory")) << "T003_SalesClientDanjia"
                                                             << "UPDATE" << changing;
        }
    }

    // A write the book refuses at any step undoes the whole save: no header without lines, no
    // unpacking document, no ledger line, no price memory.
    void aFailureAtAnyStepLeavesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, changing);
        DocumentStore s = store(sb);
        // A first bill, so that its lines and movements are there to be removed and the price
        // memory row to be updated.
        const qint64 id = s.add(bill("SB-X5", "C003", 1, {line("T2", 2, 2)})).id;
        const QString before = written();
        const QSqlDatabase db = sql::mainConnection();
        testengine::refuse(db, "refuse_step", event, table, "refused");
        const DocumentDraft draft = bill("SB-X6", "C003", 1, {line("T2", 15, 3)});
        QVERIFY_THROWS_EXCEPTION(sql::Error, changing ? s.change(id, draft) : s.add(draft));
        testengine::dropRefusal(db, "refuse_step", table);
        QCOMPARE(written(), before);
        // The book takes the same save once it no longer refuses.
        QVERIFY(changing ? s.change(id, draft).saved() : s.add(draft).saved());
    }

    // The next number of a day follows the day's last; a number another operator saved since
    // the window proposed it is refused, never written twice.
    void twoConnectionsSavingTheSameProposedNumber()
    {
        const QDate day(2024, 5, 6);
        const QString number = store(sb).proposeNumber(day);
        QCOMPARE(number, QString("SB-202405060001"));
        const NumberRace race = raceForNumber(
            sb, [&](int who) { return bill(number, "C003", 1, {line("T1", who, 10)}); });
        QCOMPARE(race.failed, 0);
        QCOMPARE(race.saved, 1);
        QCOMPARE(race.refused, 1);
        QCOMPARE(
            value("SELECT COUNT(*) FROM T003_SalesBillB WHERE SalesBillB_No = ?", {number}).toInt(),
            1);
        QCOMPARE(store(sb).proposeNumber(day), QString("SB-202405060002"));
    }
};

NORLO_TEST(TestSalesDocuments)
#include "tst_salesdocuments.moc"
