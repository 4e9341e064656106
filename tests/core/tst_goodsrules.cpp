#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "book/stock/ruledgoods.h"
#include "book/stock/wholeledger.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "support/bookfixture.h"
#include "support/goodsrows.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using goodsrows::addGoods;
using goodsrows::addOpeningStock;
using goodsrows::addOtherIssue;
using testbook::value;

namespace {

double cost(const QString &goodsNo)
{
    return value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {goodsNo}).toDouble();
}

double salesPrice(const QString &goodsNo)
{
    return value("SELECT Goods_Price FROM T001_Goods WHERE Goods_No = ?", {goodsNo}).toDouble();
}

int count(const QString &table)
{
    return value("SELECT COUNT(*) FROM " + table).toInt();
}

double keptValue(const QString &goodsNo)
{
    return value("SELECT Stock_Amount FROM T005_GoodsStock WHERE Goods_No = ?", {goodsNo})
        .toDouble();
}

double stockOf(const QString &goodsNo)
{
    return stock::goodsSum(sql::mainConnection(), goodsNo).value_or(0);
}

const QStringList UnpackingTables = {"T004_StoreEOutA", "T004_StoreEOutB", "T004_StoreOEntryA",
                                     "T004_StoreOEntryB"};

} // namespace

// The moving-average cost and the automatic unpacking of boxes, run as the saves of other
// windows run them: inside their transaction, reading the stock that transaction has posted.
class TestGoodsRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    // Big package "B" (stock bigStock in store 2) holds `ratio` of small package "S" (stock 5 in
    // store 3), prices 30.00 and 4.00.
    void packingRule(double ratio, double bigStock = 3)
    {
        addGoods("S", 3, 4);
        addGoods("B", 25, 30);
        addOpeningStock("S", 5, 3);
        if (bigStock != 0) {
            addOpeningStock("B", bigStock, 2);
        }
        sql::exec(db,
                  "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                  "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                  "VALUES (1, 'B', 2, 'S', 3, ?)",
                  {ratio});
    }

    std::optional<stock::Unpacking> sell(double qty, const QDate &day = QDate(2024, 3, 8))
    {
        sql::Transaction sale(db);
        std::optional<stock::Unpacking> done = stock::autoUnpackBoxes(db, "S", qty, day);
        sale.commit();
        return done;
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
    }
    void cleanup()
    {
        db = QSqlDatabase();
        f.reset();
    }

    void movingAverageCost_data()
    {
        QTest::addColumn<double>("stock"); // before, at the old cost (0: none ever)
        QTest::addColumn<double>("oldCost");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("priceType");
        QTest::addColumn<double>("newCost");
        QTest::addColumn<double>("newPrice"); // the sales price afterwards (it was 9.90)
        const QString fixed = "指定销售价";
        const QString percent = "销售百分比";
        QTest::newRow("10 at 5.00, 10 in at 6.00")
            << 10.0 << 5.0 << 10.0 << 6.0 << fixed << 5.5 << 9.9;
        QTest::newRow("2 at 1.00, 1 in at 2.00")
            << 2.0 << 1.0 << 1.0 << 2.0 << fixed << 1.33 << 9.9;
        QTest::newRow("1.125 is stored 1.13") << 1.0 << 1.0 << 1.0 << 1.25 << fixed << 1.13 << 9.9;
        QTest::newRow("price follows at 120%")
            << 1.0 << 2.0 << 1.0 << 2.5 << percent << 2.25 << 2.7;
        // A movement that leaves none or less keeps the cost: the average would divide by a
        // stock near none or below it (a return of 8 from 5 at 3.00 gave 2 - 3 x 8 / -3 = 10).
        QTest::newRow("S + q = 0: stays") << 5.0 << 2.0 << -5.0 << 3.0 << fixed << 2.0 << 9.9;
        QTest::newRow("S + q < 0: stays") << 5.0 << 2.0 << -8.0 << 3.0 << fixed << 2.0 << 9.9;
        QTest::newRow("S + q a hair above none: stays")
            << 5.000000000001 << 2.0 << -5.0 << 3.0 << fixed << 2.0 << 9.9;
        QTest::newRow("S + q half a unit: the average")
            << 5.5 << 2.0 << -5.0 << 2.1 << fixed << 1.0 << 9.9;
        // The cost takes the quantity as it is: goods sold by weight or length are common.
        QTest::newRow("2.5 counts 2.5") << 2.0 << 1.0 << 2.5 << 4.0 << fixed << 2.67 << 9.9;
        QTest::newRow("0.3 onto 2") << 2.0 << 1.0 << 0.3 << 100.0 << fixed << 13.91 << 9.9;
        QTest::newRow("0.3 onto none") << 0.0 << 7.0 << 0.3 << 100.0 << fixed << 100.0 << 9.9;
        // Halves away from none, exactly: 9.13 / 22 is 0.415.
        QTest::newRow("a half cent") << 21.0 << 0.39 << 1.0 << 0.94 << fixed << 0.42 << 9.9;
        // No stock before the movement: its own price, never a division by it.
        QTest::newRow("never in stock") << 0.0 << 7.0 << 4.0 << 6.0 << fixed << 6.0 << 9.9;
        QTest::newRow("stock 3 short") << -3.0 << 4.0 << 10.0 << 6.0 << fixed << 6.0 << 9.9;
        QTest::newRow("short, percent") << -3.0 << 4.0 << 10.0 << 6.0 << percent << 6.0 << 7.2;
        QTest::newRow("short, still short after")
            << -3.0 << 4.0 << 2.0 << 6.0 << fixed << 6.0 << 9.9;
        // A movement that would leave the stock a value below none keeps the cost: 10 at 12 and
        // 10 at 8, 10 sold, 9 returned at 12 gave (10 x 10 - 9 x 12) / 1 = -8.00.
        QTest::newRow("S x cost + q x p < 0: stays")
            << 10.0 << 10.0 << -9.0 << 12.0 << fixed << 10.0 << 9.9;
        QTest::newRow("below none, percent")
            << 10.0 << 10.0 << -9.0 << 12.0 << percent << 10.0 << 12.0;
        QTest::newRow("S x cost + q x p = 0: none")
            << 10.0 << 10.8 << -9.0 << 12.0 << fixed << 0.0 << 9.9;
        QTest::newRow("a price below none onto no stock: stays")
            << 0.0 << 7.0 << 4.0 << -6.0 << fixed << 7.0 << 9.9;
        // Goods taken out never set the cost: a return of 2 at 500 into no stock set 10 -> 500.
        QTest::newRow("out of no stock: stays")
            << 0.0 << 10.0 << -2.0 << 500.0 << fixed << 10.0 << 9.9;
        QTest::newRow("out of stock 3 short: stays")
            << -3.0 << 10.0 << -2.0 << 500.0 << fixed << 10.0 << 9.9;
    }

    // Each case three ways: the rule alone, the movement posted as a save posts it (which runs
    // the rule), and the walk of the whole ledger from the cost the goods had before the
    // movement.
    void movingAverageCost()
    {
        QFETCH(double, stock);
        QFETCH(double, oldCost);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(QString, priceType);
        QFETCH(double, newCost);
        QFETCH(double, newPrice);
        goodsrows::Goods g;
        g.no = "G1";
        g.cost = oldCost;
        g.price = 9.9;
        g.priceType = priceType;
        g.percentage = 120;
        addGoods(g);
        if (stock > 0) {
            addOpeningStock("G1", stock, 1, oldCost);
        } else if (stock < 0) {
            addOtherIssue("SEO-1", 1, {{"G1", -stock, oldCost}});
        }
        {
            sql::Transaction alone(db); // rolled back
            stock::updateMovingAverageCost(db, "G1", qty, price);
            QCOMPARE(cost("G1"), newCost);
            QCOMPARE(salesPrice("G1"), newPrice);
        }
        addOpeningStock("G1", qty, 1, price);
        QCOMPARE(cost("G1"), newCost);
        QCOMPARE(salesPrice("G1"), newPrice);
        const double value = keptValue("G1");
        sql::exec(db, "UPDATE T001_Goods SET Goods_Cost = ?, Goods_Price = 9.9", {oldCost});
        stock::walkLedger(db);
        QCOMPARE(cost("G1"), newCost);
        QCOMPARE(salesPrice("G1"), newPrice);
        QCOMPARE(keptValue("G1"), value);
    }

    // A movement taken out (its document deleted) leaves what a book without it would hold: the
    // cost the goods had before it, whatever stock it found or left (the stock before it: 0
    // none ever; the movement posted as opening stock, which sets the cost).
    void aMovementTakenOutPutsTheCostBack_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::newRow("10 in at 6.00 onto 10 at 5.00") << 10.0 << 10.0 << 6.0;
        QTest::newRow("4 out at 9.00 of 10 at 5.00") << 10.0 << -4.0 << 9.0;
        QTest::newRow("S + q = 0") << 5.0 << -5.0 << 3.0;
        QTest::newRow("S + q < 0") << 5.0 << -8.0 << 3.0;
        QTest::newRow("S + q a hair above none") << 5.000000000001 << -5.0 << 3.0;
        // Its price set the cost: without it the goods has the cost it had (a book that kept
        // 6.00 after the purchase was deleted held a cost nothing gave).
        QTest::newRow("none before") << 0.0 << 4.0 << 6.0;
        QTest::newRow("out of none") << 0.0 << -4.0 << 6.0;
    }

    void aMovementTakenOutPutsTheCostBack()
    {
        QFETCH(double, stock);
        QFETCH(double, qty);
        QFETCH(double, price);
        addGoods("G1", 5, 9);
        if (stock > 0) {
            addOpeningStock("G1", stock, 1, 5);
        }
        const double value = keptValue("G1");
        const qint64 id = addOpeningStock("G1", qty, 1, price);
        sql::Transaction remove(db);
        const std::optional<stock::LedgerPlace> place =
            stock::takeOutLine(db, stock::OpeningStock, id);
        QVERIFY(place);
        sql::exec(db, "DELETE FROM T001_InitialStorage WHERE InitialStorage_ID = ?", {id});
        stock::walkAfter(db, {*place});
        remove.commit();
        QCOMPARE(cost("G1"), 5.0);
        QCOMPARE(keptValue("G1"), value);
        QCOMPARE(stockOf("G1"), stock);
    }

    // A deleted movement takes the goods back to the cost it found, not to an average of a cost
    // set since by hand (a receipt of 10 at 6 onto 10 at 5, the cost set to 1.00 since, deleted:
    // (20 x 1 - 10 x 6) / 10 would be -4.00). The returns of units bought dearer than the
    // average, one after another, leave the cost where it was (it once ran to -7.7 x 10^20) and
    // take out the value they stand for at it; the last unit out takes the rest of the value
    // with it.
    void theCostNeverGoesBelowNone()
    {
        addGoods("G1", 5, 9);
        addOpeningStock("G1", 10, 1, 5);
        const qint64 receipt = addOpeningStock("G1", 10, 1, 6);
        QCOMPARE(cost("G1"), 5.5);
        sql::exec(db, "UPDATE T001_Goods SET Goods_Cost = 1 WHERE Goods_No = 'G1'");
        {
            sql::Transaction remove(db);
            const auto place = stock::takeOutLine(db, stock::OpeningStock, receipt);
            QVERIFY(place);
            stock::walkAfter(db, {*place});
            remove.commit();
        }
        QCOMPARE(cost("G1"), 5.0);
        addGoods("G2", 12, 9);
        addOpeningStock("G2", 10, 1, 12);
        addOpeningStock("G2", 10, 1, 8);
        addOtherIssue("SEO-1", 1, {{"G2", 10, 10}});
        QCOMPARE(cost("G2"), 10.0);
        QCOMPARE(keptValue("G2"), 100.0);
        // 9 returned at 12 of the 10 at 10.00: (100 - 9 x 12) / 1 would be -8.00.
        QList<stock::KeptCost> kept;
        stock::updateMovingAverageCost(db, {{"G2", -9, 12}}, &kept);
        QCOMPARE(cost("G2"), 10.0);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.constFirst().cost, 10.0);
        const qint64 returned = addOpeningStock("G2", -9, 1, 12);
        QCOMPARE(cost("G2"), 10.0);
        QCOMPARE(keptValue("G2"), 10.0); // 9 out at 10.00, not at 12
        {
            sql::Transaction remove(db); // deleted, then rolled back
            const auto place = stock::takeOutLine(db, stock::OpeningStock, returned);
            QVERIFY(place);
            stock::walkAfter(db, {*place});
            QCOMPARE(cost("G2"), 10.0);
            QCOMPARE(keptValue("G2"), 100.0);
        }
        // The last unit returned at 12 too: it leaves none, and the cost stays.
        addOpeningStock("G2", -1, 1, 12);
        QCOMPARE(cost("G2"), 10.0);
        QCOMPARE(keptValue("G2"), 0.0);
    }

    // Stock that went to exactly none still has its rows: the price handed over, as above.
    void stockBackToNoneTakesThePrice()
    {
        addGoods("G1", 4, 9);
        addOpeningStock("G1", 5, 1, 4);
        addOtherIssue("SEO-1", 2, {{"G1", 5, 4}});
        stock::updateMovingAverageCost(db, "G1", 2, 6.5);
        QCOMPARE(cost("G1"), 6.5);
    }

    void otherGoodsAreLeftAlone()
    {
        goodsrows::Goods none;
        none.no = "N1";
        none.cost = 5;
        none.price = 8;
        none.costType = "不核算成本";
        none.priceType = "销售百分比";
        none.percentage = 150;
        addGoods(none);
        addOpeningStock("N1", 10, 1, 5);
        stock::updateMovingAverageCost(db, "N1", 10, 7);
        QCOMPARE(cost("N1"), 5.0);
        QCOMPARE(salesPrice("N1"), 8.0);
        stock::updateMovingAverageCost(db, "NOSUCH", 10, 7); // no goods: nothing, no error
        QCOMPARE(count("T001_Goods"), 1);
    }

    // Inside a save the rule reads the stock that save has posted and not yet committed, and
    // a save that rolls back leaves the cost as it was.
    void readsTheSavesOwnStockAndRollsBackWithIt()
    {
        addGoods("G1", 5, 9);
        {
            sql::Transaction save(db);
            const qint64 id = addOpeningStock("G1", 10, 1, 5); // written, posted, not committed
            Q_UNUSED(id);
            stock::updateMovingAverageCost(db, "G1", 10, 6);
            QCOMPARE(cost("G1"), 5.5);
        }
        QCOMPARE(cost("G1"), 5.0);
        QCOMPARE(stockOf("G1"), 0.0);
    }

    // Two saves of the same goods take turns: the second reads the stock and cost the first
    // left, on the server as on the embedded engine.
    void twoSavesOfOneGoodsTakeTurns()
    {
        addGoods("G1", 5, 9);
        addOpeningStock("G1", 10, 1, 5);
        sql::Transaction first(db); // a receipt of 10 at 8, held open
        stock::updateMovingAverageCost(db, "G1", 10, 8);
        addOpeningStock("G1", 10, 1, 8);
        std::atomic<bool> failed{false};
        std::thread second([&failed] { // a receipt of 10 at 2 on another connection
            try {
                sql::ScopedConnection conn("Dempty");
                sql::Transaction save(conn.db());
                stock::updateMovingAverageCost(conn.db(), "G1", 10, 2);
                addOpeningStock("G1", 10, 1, 2, conn.db());
                save.commit();
            } catch (const sql::Error &e) {
                qWarning() << e.message();
                failed = true;
            }
        });
        QTest::qWait(300); // the second save waits for the first
        QCOMPARE(cost("G1"), 6.5);
        first.commit();
        second.join();
        QVERIFY(!failed);
        QCOMPARE(cost("G1"), 5.0); // (20 x 6.50 + 10 x 2) / 30, not (10 x 5 + 10 x 2) / 20
        QCOMPARE(stockOf("G1"), 30.0);
    }

    // Two documents sharing goods, their lines in another order, take turns as wholes: the
    // second waits for every goods the first holds, then reads the stock the first left.
    void twoDocumentsOfSharedGoodsTakeTurns()
    {
        for (const QString &g : QStringList{"G1", "G2"}) {
            addGoods(g, 5, 9);
            addOpeningStock(g, 10, 1, 5);
        }
        sql::Transaction first(db); // 10 of each in at 8, held open
        stock::updateMovingAverageCost(db,
                                       QList<stock::CostMovement>{{"G1", 10, 8}, {"G2", 10, 8}});
        addOpeningStock("G1", 10, 1, 8);
        addOpeningStock("G2", 10, 1, 8);
        std::atomic<bool> failed{false};
        std::thread second([&failed] { // 10 of each in at 2 on another connection
            try {
                sql::ScopedConnection conn("Dempty");
                sql::Transaction save(conn.db());
                stock::updateMovingAverageCost(
                    conn.db(), QList<stock::CostMovement>{{"G2", 10, 2}, {"G1", 10, 2}});
                addOpeningStock("G2", 10, 1, 2, conn.db());
                addOpeningStock("G1", 10, 1, 2, conn.db());
                save.commit();
            } catch (const sql::Error &e) {
                qWarning() << e.message();
                failed = true;
            }
        });
        QTest::qWait(300); // the second document waits for the first
        QCOMPARE(cost("G2"), 6.5);
        first.commit();
        second.join();
        QVERIFY(!failed);
        for (const QString &g : QStringList{"G1", "G2"}) {
            QCOMPARE(cost(g), 5.0); // (20 x 6.50 + 10 x 2) / 30
            QCOMPARE(stockOf(g), 30.0);
        }
    }

    // Movements taken together give what the rule gives them one by one while none reaches
    // the ledger: a goods met again, a number in another case or padded, one beyond ASCII
    // (matched as each engine matches it), goods without costing, a number no goods has, and
    // more goods than one statement takes.
    void movementsTogetherGiveWhatTheyGiveOneByOne()
    {
        addGoods("G1", 5, 9);
        addOpeningStock("G1", 10, 1, 5);
        goodsrows::Goods percent;
        percent.no = "Ab3";
        percent.cost = 2;
        percent.price = 3;
        percent.priceType = "销售百分比";
        percent.percentage = 120;
        addGoods(percent);
        addOpeningStock("Ab3", 4, 1, 2);
        addGoods("货品Ä", 7, 9);
        addOpeningStock("货品Ä", 3, 1, 7);
        addGoods("É1", 4, 6);
        addOpeningStock("É1", 6, 1, 4);
        goodsrows::Goods none;
        none.no = "N1";
        none.cost = 5;
        none.costType = "不核算成本";
        addGoods(none);
        QList<stock::CostMovement> movements = {
            {"G1", 10, 6},  {"ab3", 2, 3},    {"g1", -4, 5.5}, {"货品Ä", 1, 9},
            {"é1", 5, 4},   {"É1", 2, 8},     {"N1", 3, 3},    {"NOSUCH", 1, 1},
            {"G1", 2.5, 7}, {" Ab3 ", -4, 2}, {"货品ä", 2, 1},
        };
        for (int i = 100; i < 700; ++i) {
            addGoods(QString("M%1").arg(i), 1, 2);
            movements.append({QString("m%1").arg(i), 1, i / 10.0});
        }
        const auto figures = [this] {
            QList<QPair<double, double>> all;
            QSqlQuery rows =
                sql::exec(db, "SELECT Goods_Cost, Goods_Price FROM T001_Goods ORDER BY Goods_ID");
            while (rows.next()) {
                all.append({rows.value(0).toDouble(), rows.value(1).toDouble()});
            }
            return all;
        };
        QList<QPair<double, double>> oneByOne;
        {
            sql::Transaction save(db);
            for (const stock::CostMovement &m : std::as_const(movements)) {
                stock::updateMovingAverageCost(db, m.goodsNo, m.quantity, m.price);
            }
            oneByOne = figures();
        } // rolled back
        stock::updateMovingAverageCost(db, movements);
        QCOMPARE(figures(), oneByOne);
        // 10 at 5 (worth 50.00) takes, each against that stock, 10 at 6, 4 out at 5.50, then 2.5
        // at 7: 5.50, 4.67, 5.40.
        QCOMPARE(cost("G1"), 5.4);
        // 2 in at 3 -> 2.33, then 4 out against the stock of 4 leaves none: 2.33 stays.
        QCOMPARE(cost("Ab3"), 2.33);
        QCOMPARE(salesPrice("Ab3"), 2.33 * 120 / 100);
        QCOMPARE(cost("N1"), 5.0);
        QCOMPARE(cost("M699"), 69.9);
    }

    void unpacking_data()
    {
        QTest::addColumn<double>("sold");
        QTest::addColumn<double>("bigStock");
        QTest::addColumn<int>("boxes"); // 0: nothing written
        QTest::newRow("20: short 15, opens 2") << 20.0 << 3.0 << 2;
        QTest::newRow("16: short 11, opens 2") << 16.0 << 3.0 << 2;
        QTest::newRow("26: short 21, opens 2") << 26.0 << 3.0 << 2;
        QTest::newRow("35: short 30, opens 3") << 35.0 << 3.0 << 3;
        QTest::newRow("6: short 1, none to open") << 6.0 << 3.0 << 0;
        QTest::newRow("5: stock covers it") << 5.0 << 3.0 << 0;
        QTest::newRow("one box when two are needed") << 20.0 << 1.0 << 0;
    }

    // Ratio 10, small-package stock 5.
    void unpacking()
    {
        QFETCH(double, sold);
        QFETCH(double, bigStock);
        QFETCH(int, boxes);
        packingRule(10, bigStock);
        const std::optional<stock::Unpacking> done = sell(sold);
        if (boxes == 0) {
            QVERIFY(!done);
            for (const QString &table : UnpackingTables) {
                QCOMPARE(count(table), 0);
            }
            QCOMPARE(stockOf("S"), 5.0);
            return;
        }
        QVERIFY(done);
        QCOMPARE(done->boxes, qint64(boxes));
        QCOMPARE(done->units, boxes * 10.0);
        QCOMPARE(done->issueNo, QString("BOX-202403080001"));
        QCOMPARE(done->entryNo, QString("BOX-202403080001"));
        // The issue takes the boxes out of the box's store at the box's price, the entry
        // brings the units into the unit's store at the unit's price; both open, dated today.
        QSqlQuery issue = sql::exec(db, "SELECT a.StoreEOutA_Date, a.StoreEOutA_CHECK, a.Store_ID, "
                                        "a.StoreEOutA_SumQty, a.StoreEOutA_Total, a.Upd_User, "
                                        "b.Goods_No, b.StoreEOutB_Qty, b.StoreEOutB_Discount, "
                                        "b.StoreEOutB_DPrice, b.StoreEOutB_Price, "
                                        "b.StoreEOutB_Amount FROM T004_StoreEOutA a JOIN "
                                        "T004_StoreEOutB b ON b.StoreEOutB_No = a.StoreEOutA_No");
        QVERIFY(issue.next());
        QCOMPARE(testengine::storedText(issue.value(0)), QString("2024-03-08"));
        const QVariantList issued = {0,     2, boxes, boxes * 30.0, "王强",      "B",
                                     boxes, 0, 0,     30,           boxes * 30.0};
        for (int i = 1; i < 12; ++i) {
            QCOMPARE(issue.value(i).toString(), issued.at(i - 1).toString());
        }
        QSqlQuery entry = sql::exec(db, "SELECT a.Store_ID, a.StoreOEntryA_SumQty, "
                                        "a.StoreOEntryA_Total, b.Goods_No, b.StoreOEntryB_Qty, "
                                        "b.StoreOEntryB_Price, b.StoreOEntryB_Amount FROM "
                                        "T004_StoreOEntryA a JOIN T004_StoreOEntryB b ON "
                                        "b.StoreOEntryB_No = a.StoreOEntryA_No");
        QVERIFY(entry.next());
        const QVariantList entered = {3,          boxes * 10, boxes * 40.0, "S",
                                      boxes * 10, 4,          boxes * 40.0};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(entry.value(i).toString(), entered.at(i).toString());
        }
        QCOMPARE(stockOf("S"), 5.0 + boxes * 10);
        QCOMPARE(stockOf("B"), bigStock - boxes);
    }

    // Each unpacking of a day takes the next "BOX-" number of each table.
    void unpackingNumbersFollowOnInADay()
    {
        packingRule(10, 5);
        QCOMPARE(sell(20).value().issueNo, QString("BOX-202403080001"));
        const stock::Unpacking second = sell(40).value(); // stock 25: short 15
        QCOMPARE(second.issueNo, QString("BOX-202403080002"));
        QCOMPARE(second.entryNo, QString("BOX-202403080002"));
        // Stock 45, one box left: short 5 opens it, numbered anew on the next day.
        QCOMPARE(sell(50, QDate(2024, 3, 9)).value().issueNo, QString("BOX-202403090001"));
    }

    // A ratio of none or less is refused (never divided by); a missing box goods or rule
    // writes nothing either.
    void unpackingRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("ratio 0") << "UPDATE T001_GoodsBOX SET GoodsBox_SumQty = 0";
        QTest::newRow("ratio -10") << "UPDATE T001_GoodsBOX SET GoodsBox_SumQty = -10";
        QTest::newRow("no box goods") << "DELETE FROM T001_Goods WHERE Goods_No = 'B'";
        QTest::newRow("no rule") << "DELETE FROM T001_GoodsBOX";
    }

    void unpackingRefusesWhatItCannotDo()
    {
        QFETCH(QString, change);
        packingRule(10);
        sql::exec(db, change);
        QVERIFY(!sell(20));
        for (const QString &table : UnpackingTables) {
            QCOMPARE(count(table), 0);
        }
    }

    // The sale that rolls back (refused, or failed after the unpacking) takes the unpacking
    // with it; a write that fails half-way leaves nothing of it either.
    void unpackingGoesWithTheSale_data()
    {
        QTest::addColumn<QString>("refused"); // the table that refuses its insert, or none
        QTest::newRow("sale rolled back") << QString();
        for (const QString &table : UnpackingTables + QStringList{"T005_StockLedger"}) {
            QTest::newRow(qPrintable(table)) << table;
        }
    }

    void unpackingGoesWithTheSale()
    {
        QFETCH(QString, refused);
        packingRule(10);
        const int ledger = count("T005_StockLedger");
        if (!refused.isEmpty()) {
            testengine::refuse(db, "no_insert", "INSERT", refused, "refused");
        }
        {
            sql::Transaction sale(db);
            if (refused.isEmpty()) {
                QVERIFY(stock::autoUnpackBoxes(db, "S", 20, QDate(2024, 3, 8)));
            } else {
                QVERIFY_THROWS_EXCEPTION(sql::Error,
                                         stock::autoUnpackBoxes(db, "S", 20, QDate(2024, 3, 8)));
            }
        } // not committed
        for (const QString &table : UnpackingTables) {
            QCOMPARE(count(table), 0);
        }
        QCOMPARE(count("T005_StockLedger"), ledger);
        QCOMPARE(stockOf("S"), 5.0);
    }
};

NORLO_TEST(TestGoodsRules)
#include "tst_goodsrules.moc"
