#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/stock/goodsrules.h"
#include "support/bookfixture.h"
#include "support/goodsrows.h"

#include <QMap>
#include <QTest>

#include <memory>

using goodsrows::addGoods;
using goodsrows::addOpeningStock;
using goodsrows::addOtherEntry;
using goodsrows::addOtherIssue;
using testbook::value;

// The three stock figures (dbo.GoodsSum as the procedure GoodsSum, V005_StoreGoodsID_Qty,
// P005_StoreGoodsAll) give the one stock ledger's sums, which follow the documents' lines: the
// stock as it is now from the stock kept beside the ledger, a search by the movements from the
// ledger itself.
class TestStockFigures : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    using Figures = QMap<QString, double>; // goods number (upper case) -> stock

    Figures figures(const QString &statement, const QVariantList &params = {})
    {
        Figures out;
        QSqlQuery rows = sql::exec(db, statement, params);
        while (rows.next()) {
            out.insert(rows.value(0).toString().toUpper(), rows.value(1).toDouble());
        }
        return out;
    }

    Figures storeGoodsAll(const QString &position = "-1", const QString &text = QString())
    {
        Figures out;
        QSqlQuery rows = sql::callProcedure(db, "P005_StoreGoodsAll", {position, text});
        while (rows.next()) {
            out.insert(rows.value("T_Goods_No").toString().toUpper(),
                       rows.value("T_Qty_sum").toDouble());
        }
        return out;
    }

    // Every kind of movement: opening stock in two stores, other entries, other issues (one
    // taking a goods below none), a goods that never moved.
    void everyKindOfMovement()
    {
        for (const char *no : {"A1", "A2", "B7", "C10", "Idle"}) {
            addGoods(no, 1, 2);
        }
        addOpeningStock("A1", 10, 1);
        addOpeningStock("A1", 4, 2);
        addOpeningStock("A2", 3, 1);
        addOtherEntry("SOE-1", 1, {{"A1", 6, 1}, {"B7", 2.5, 1}, {"a2", 1, 1}});
        addOtherEntry("SOE-2", 2, {{"C10", 8, 1}});
        addOtherIssue("SEO-1", 1, {{"A1", 5, 1}, {"A2", 7, 1}});
        addOtherIssue("SEO-2", 2, {{"C10", 8, 1}});
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
    }
    void cleanup()
    {
        db = QSqlDatabase();
        f.reset();
    }

    void theThreeFiguresAgree()
    {
        everyKindOfMovement();
        const Figures expected = {{"A1", 15}, {"A2", -3}, {"B7", 2.5}, {"C10", 0}};
        Figures picker = figures("SELECT Goods_No, T_QTY FROM V005_StoreGoodsID_Qty");
        QCOMPARE(picker.take("IDLE"), 0.0); // listed with no stock
        QCOMPARE(picker, expected);
        QCOMPARE(storeGoodsAll(), expected);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QCOMPARE(stock::goodsSum(db, it.key().toLower()).value(), it.value());
            // Searched by its number the goods' own row comes first.
            QSqlQuery first = sql::callProcedure(db, "P005_StoreGoodsAll", {"0", it.key()});
            QVERIFY(first.next());
            QCOMPARE(first.value("T_Goods_No").toString().toUpper(), it.key());
            QCOMPARE(first.value("T_Qty_sum").toDouble(), it.value());
        }
        QVERIFY(!stock::goodsSum(db, "Idle"));
        // The ledger holds exactly what the documents' lines give.
        const QString both = "SELECT COUNT(*) FROM (SELECT Ledger_Kind, Ledger_LineID, Goods_No, "
                             "Store_ID, Ledger_Qty FROM T005_StockLedger %1 SELECT Move_Kind, "
                             "Move_LineID, Goods_No, Store_ID, Move_Qty FROM V005_StockMovement) x";
        QCOMPARE(value(both.arg("EXCEPT")).toInt(), 0);
        QCOMPARE(value(both.arg("INTERSECT")).toInt(), 10);
    }

    // A changed or deleted document posts again: its old movements go with its old lines.
    void theLedgerFollowsChangedAndDeletedDocuments()
    {
        everyKindOfMovement();
        sql::exec(db, "DELETE FROM T004_StoreEOutB WHERE StoreEOutB_No = 'SEO-1'");
        sql::exec(db, "INSERT INTO T004_StoreEOutB (StoreEOutB_ID, StoreEOutB_No, Goods_No, "
                      "StoreEOutB_Qty) VALUES (99, 'SEO-1', 'A1', 1)");
        sql::exec(db, "UPDATE T004_StoreEOutA SET Store_ID = 2 WHERE StoreEOutA_No = 'SEO-1'");
        stock::postDocument(db, stock::OtherIssue, "seo-1");
        sql::exec(db, "DELETE FROM T004_StoreOEntryB WHERE StoreOEntryB_No = 'SOE-2'");
        sql::exec(db, "DELETE FROM T004_StoreOEntryA WHERE StoreOEntryA_No = 'SOE-2'");
        stock::postDocument(db, stock::OtherEntry, "SOE-2");
        sql::exec(db, "UPDATE T001_InitialStorage SET InitialStorage_Qty = 1 "
                      "WHERE InitialStorage_ID = 3");
        stock::postLine(db, stock::OpeningStock, 3);
        const Figures expected = {{"A1", 19}, {"A2", 2}, {"B7", 2.5}, {"C10", -8}};
        QCOMPARE(storeGoodsAll(), expected);
        QCOMPARE(value("SELECT Store_ID FROM T005_StockLedger WHERE Ledger_LineID = 99").toInt(),
                 2);
        // Made again from the lines, the ledger is the same.
        const Figures before = figures("SELECT Ledger_Kind || Ledger_LineID, Ledger_Qty "
                                       "FROM T005_StockLedger");
        stock::rebuildLedger(db);
        QCOMPARE(figures("SELECT Ledger_Kind || Ledger_LineID, Ledger_Qty FROM T005_StockLedger"),
                 before);
    }

    // The stock as it is now is read from the kept stocks, not summed from the ledger: each
    // figure follows them when they are moved off the ledger's sums by hand (the goods' by
    // 100, each goods' in each store by 1000); a search by the movements still sums the
    // ledger. A goods whose movements are all gone is listed as one that never moved.
    void theStockNowIsTheKeptStock()
    {
        everyKindOfMovement();
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '成品仓'), "
                      "(2, '原料仓')");
        sql::exec(db, "DELETE FROM T004_StoreOEntryB WHERE Goods_No = 'B7'");
        stock::postDocument(db, stock::OtherEntry, "SOE-1");
        sql::exec(db, "UPDATE T005_GoodsStock SET Stock_Qty = Stock_Qty + 100");
        sql::exec(db, "UPDATE T005_StoreGoodsStock SET Stock_Qty = Stock_Qty + 1000");
        sql::exec(db, "UPDATE T001_Goods SET Goods_UpQty = 50 WHERE Goods_No = 'A1'");
        const Figures kept = {{"A1", 115}, {"A2", 97}, {"C10", 100}};
        QCOMPARE(storeGoodsAll(), kept);
        QCOMPARE(storeGoodsAll("0", "a1"), (Figures{{"A1", 115}}));
        QCOMPARE(storeGoodsAll("1", "货品C"), (Figures{{"C10", 100}}));
        QCOMPARE(storeGoodsAll("5", "原料"), (Figures{{"A1", 1004}, {"C10", 1000}}));
        QCOMPARE(storeGoodsAll("2", "其他出库"), (Figures{{"A1", -5}, {"A2", -7}, {"C10", -8}}));
        Figures picker = figures("SELECT Goods_No, T_QTY FROM V005_StoreGoodsID_Qty");
        QCOMPARE(picker.take("B7"), 100.0); // its row kept (at 0) once its movements went
        QCOMPARE(picker.take("IDLE"), 0.0);
        QCOMPARE(picker, kept);
        QCOMPARE(stock::goodsSum(db, "a1").value(), 115.0);
        QVERIFY(!stock::goodsSum(db, "B7"));
        QVERIFY(!stock::goodsSum(db, "Idle"));
        // Above its upper limit by the kept stock alone.
        QSqlQuery alert = sql::callProcedure(db, "P005_StoreGoodsAll_Message");
        QVERIFY(alert.next());
        QCOMPARE(alert.value(0).toString(), "A1");
        QCOMPARE(alert.value(4).toDouble(), 115.0);
        QVERIFY(!alert.next());
    }

    // The actual stock summary's search: goods number and name over the goods (whole stock),
    // document type, number and store over the movements; without case on both engines, and
    // wildcards are plain text.
    void theSummarySearches_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows"); // goods=stock, ...
        QTest::newRow("no field") << "-1"
                                  << "A1"
                                  << "A1=15,A2=-3,B7=2.5,C10=0";
        QTest::newRow("blank text") << "3"
                                    << ""
                                    << "A1=15,A2=-3,B7=2.5,C10=0";
        QTest::newRow("number, any case") << "0"
                                          << "a"
                                          << "A1=15,A2=-3";
        QTest::newRow("number begins with") << "0"
                                            << "c1"
                                            << "C10=0";
        QTest::newRow("not inside a number") << "0"
                                             << "1"
                                             << "";
        QTest::newRow("name") << "1"
                              << "货品B"
                              << "B7=2.5";
        QTest::newRow("type") << "2"
                              << "其他出库"
                              << "A1=-5,A2=-7,C10=-8";
        QTest::newRow("document number") << "3"
                                         << "soe-"
                                         << "A1=6,A2=1,B7=2.5,C10=8";
        QTest::newRow("store") << "5"
                               << "原料"
                               << "A1=4,C10=0";
        QTest::newRow("no partner moves stock yet") << "4"
                                                    << "公司"
                                                    << "";
        QTest::newRow("wildcard is text") << "0"
                                          << "%"
                                          << "";
        QTest::newRow("underscore is text") << "3"
                                            << "SOE_"
                                            << "";
    }

    void theSummarySearches()
    {
        QFETCH(QString, position);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        everyKindOfMovement();
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '成品仓'), "
                      "(2, '原料仓')");
        QStringList got;
        QSqlQuery listed = sql::callProcedure(db, "P005_StoreGoodsAll", {position, text});
        while (listed.next()) {
            got.append(listed.value("T_Goods_No").toString() + '=' +
                       QString::number(listed.value("T_Qty_sum").toDouble()));
        }
        QCOMPARE(got.join(','), rows);
    }
};

NORLO_TEST(TestStockFigures)
#include "tst_stockfigures.moc"
