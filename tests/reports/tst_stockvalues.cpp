// The stock reports value every movement that does not set the cost at the goods' cost at that
// movement, as the save kept it: a goods bought at two prices, sold before and after its cost
// changed, moved between stores and issued, closes at quantity x cost in the movement detail,
// the movement summary and the actual stock summary alike.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "book/book.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <tuple>

using documentui::line;
using reporttest::planOf;
using reporttest::records;
using reporttest::search;

class TestStockValues : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;

    // The movement detail of SV1 in March 2024: number, type, store, price, quantity, amount,
    // running quantity and amount.
    QList<QVariantList> detail()
    {
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", "SV1");
        return records(w, {"T_NO", "T_TYPE", "T_Store_Name", "T_PRICE", "T_QTY", "T_AMOUNT",
                           "T_qtys", "t_amounts"});
    }

    // Each goods' closing quantity and value, as the movement detail (its last running
    // balance), the movement summary (its stores' closing summed) and the actual stock summary
    // give them, over the year.
    struct Closing
    {
        QMap<QString, QPair<double, double>> detail, summary, actual;
    };
    Closing closings()
    {
        Closing c;
        const auto cents = [](double v) { return std::round(v * 100) / 100; };
        reports::ReportWindow *w =
            reporttest::open("M005_StoreGoodsList", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, QString(), QString());
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_qtys", "t_amounts"})) {
            c.detail[r.at(0).toString()] = {r.at(1).toDouble(), cents(r.at(2).toDouble())};
        }
        w = reporttest::open("M005_StoreGoodsSum", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, QString(), QString());
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_Qty_Sum", "T_Amount_Sum"})) {
            QPair<double, double> &sum = c.summary[r.at(0).toString()];
            sum = {sum.first + r.at(1).toDouble(), cents(sum.second + r.at(2).toDouble())};
        }
        w = reporttest::open("M005_StoreGoodsAll");
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_Qty_sum", "T_Amount_sum"})) {
            c.actual[r.at(0).toString()] = {r.at(1).toDouble(), r.at(2).toDouble()};
        }
        return c;
    }

    void saveSale(const QString &number, const QString &day, double qty,
                  const QString &goods = QStringLiteral("SV1"))
    {
        const documents::DocumentDraft d =
            salestest::bill(number, "C003", 1, {line(goods, qty, 10)}, day);
        reporttest::saveDocument(sales::salesBill(), d.header, d.lines);
    }

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        // SV1: opening 10 at 5.00; bought 10 at 7.00 (cost 6.00), 4 sold, 6 moved to 门市仓;
        // bought 4 at 12.50 (cost 7.30), 5 sold and 2 issued at 7.30.
        goodsrows::addGoods("SV1", 5, 10);
        goodsrows::addOpeningStock("SV1", 10, 1, 5);
        const auto receive = [](const QString &number, const QString &day, double qty,
                                double price) {
            const documents::DocumentDraft d =
                purchasingtest::receivingNote(number, "S001", 1, {line("SV1", qty, price)}, day);
            reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
        };
        receive("VR1", "2024-03-02", 10, 7);
        saveSale("VB1", "2024-03-03", 4);
        reporttest::saveWarehouseDocument(warehouse::storeTransfer(), "VW1", "2024-03-04", 0, {},
                                          {line("SV1", 6, 9)});
        receive("VR2", "2024-03-05", 4, 12.5);
        saveSale("VB2", "2024-03-06", 5);
        reporttest::saveWarehouseDocument(warehouse::storeEOut(), "VW2", "2024-03-07", 1, "D04",
                                          {line("SV1", 2, 9)});
    }
    void cleanup() { f.reset(); }

    void everyMovementIsValuedAtTheCostItMet()
    {
        const QList<QVariantList> expected{
            {"VR1", "采购收货", "成品仓", 7.0, 10.0, 70.0, 20.0, 120.0},
            {"VB1", "销售开单", "成品仓", 6.0, -4.0, -24.0, 16.0, 96.0},
            {"VW1", "库存调拨", "成品仓", 6.0, -6.0, -36.0, 10.0, 60.0},
            {"VW1", "库存调拨", "门市仓", 6.0, 6.0, 36.0, 16.0, 96.0},
            {"VR2", "采购收货", "成品仓", 12.5, 4.0, 50.0, 20.0, 146.0},
            {"VB2", "销售开单", "成品仓", 7.3, -5.0, -36.5, 15.0, 109.5},
            {"VW2", "其他出库", "成品仓", 7.3, -2.0, -14.6, 13.0, 94.9}};
        QCOMPARE(detail(), expected);
        QCOMPARE(documentui::value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'SV1'")
                     .toDouble(),
                 7.3);
    }

    // The movement summary per store and the actual stock summary close at 13 x 7.30.
    void bothSummariesCloseAtQuantityTimesCost()
    {
        reports::ReportWindow *sum = reporttest::open("M005_StoreGoodsSum");
        search(sum, "货品编号", "SV1");
        QCOMPARE(records(sum, {"T_Store_Name", "T_Qty_Sumb", "T_Amount_Sumb", "T_Qty_In_Sum",
                               "T_Amount_In_Sum", "T_Qty_Out_Sum", "T_Amount_Out_Sum", "T_Qty_Sum",
                               "T_Amount_Sum"}),
                 (QList<QVariantList>{{"成品仓", 10.0, 50.0, 14.0, 120.0, -17.0, -111.1, 7.0, 58.9},
                                      {"门市仓", 0.0, 0.0, 6.0, 36.0, 0.0, 0.0, 6.0, 36.0}}));
        reports::ReportWindow *all = reporttest::open("M005_StoreGoodsAll");
        QList<QVariantList> stock;
        for (const QVariantList &row :
             records(all, {"T_Goods_No", "T_Qty_sum", "T_Cost", "T_Amount_sum"})) {
            if (row.at(0) == QStringLiteral("SV1")) {
                stock.append(row);
            }
        }
        QCOMPARE(stock, (QList<QVariantList>{{"SV1", 13.0, 7.3, 94.9}}));
    }

    // The three stock reports close on one value for every goods: the sum of its movements'
    // values, each at the cost it met. SV5, bought 2 at 1.00 and 1 at 2.00 (4.00, cost 1.33),
    // 1 sold at 1.33, is worth 2.67 in each, not 2 x 1.33. The gross profit takes the sales
    // out at the cost each met as well: SV1's 4 at 6.00 and 5 at 7.30, not 9 at 7.30.
    void theStockReportsCloseOnOneValue()
    {
        goodsrows::addGoods("SV5", 1, 3);
        for (const auto &[number, qty, price] :
             {std::tuple{"VR51", 2.0, 1.0}, std::tuple{"VR52", 1.0, 2.0}}) {
            const documents::DocumentDraft d = purchasingtest::receivingNote(
                number, "S001", 1, {line("SV5", qty, price)}, "2024-03-10");
            reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
        }
        saveSale("VB5", "2024-03-11", 1, "SV5");
        const Closing c = closings();
        QCOMPARE(c.actual.value("SV5"), (QPair<double, double>{2, 2.67}));
        QCOMPARE(c.actual.value("SV1"), (QPair<double, double>{13, 94.9}));
        QCOMPARE(c.detail, c.actual);
        QCOMPARE(c.summary, c.actual);
        reports::ReportWindow *profit = reporttest::open("M005_Goods_SOSUM");
        search(profit, "货品编号", "SV1");
        QCOMPARE(records(profit, {"T_Goods_No", "T_Cost", "T_QTY_Sum", "T_AMOUNT_Sum", "T_YL"}),
                 (QList<QVariantList>{{"SV1", 60.5 / 9, 9.0, 90.0, 29.5}}));
    }

    // The demonstration book as the template ships it: its goods' costs as the saves would
    // have left them, averaging the stock's value (P01's 12 at 18.00 took 50 at 17.10: 17.27;
    // W01's value ends at 1,386.50 on 1,180: 1.18), each movement at the cost it met, the three
    // reports closing on one value for the 3,671 units, 13,455.50 (they closed at 13,455.00 and
    // 13,530.00), and each goods' value within half a cent a unit of its quantity at its cost
    // (W01's was 1,386.60 on 1,180 at 1.17, 6.00 apart).
    void theDemonstrationBookClosesOnOneValue()
    {
        QCOMPARE(purchasingtest::cost("P01"), 17.27);
        QCOMPARE(purchasingtest::cost("W01"), 1.18);
        const Closing c = closings();
        QCOMPARE(c.detail, c.actual);
        QCOMPARE(c.summary, c.actual);
        double units = 0;
        double value = 0;
        for (auto it = c.actual.cbegin(); it != c.actual.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("SV"))) {
                units += it->first;
                value += it->second;
                const double apart =
                    std::abs(it->second - it->first * purchasingtest::cost(it.key()));
                QVERIFY2(apart <= 0.005 * std::abs(it->first) + 1e-9, qPrintable(it.key()));
            }
        }
        QCOMPARE(units, 3671.0);
        QCOMPARE(std::round(value * 100) / 100, 13455.5);
        QCOMPARE(closings().actual.value("W01"), (QPair<double, double>{1180, 1386.5}));
    }

    // A purchase return of units bought dearer than the average sets no cost: 10 at 12 and 10
    // at 8 (10.00), 10 sold, 9 returned at 12 leave 1 at 10.00, not -8.00 (nor a value of -8.00
    // in the reports): the return carries the 108.00 the supplier credited, and a correction on
    // its line the 18.00 that brings the unit left to its cost. Deleted, it puts everything back.
    void aReturnThatSetsNoCostLeavesAtTheCost()
    {
        goodsrows::addGoods("SV4", 1, 15);
        for (const auto &[number, price] : {std::pair{"VR41", 12.0}, std::pair{"VR42", 8.0}}) {
            const documents::DocumentDraft d = purchasingtest::receivingNote(
                number, "S001", 1, {line("SV4", 10, price)}, "2024-03-10");
            reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
        }
        saveSale("VB4", "2024-03-11", 10, "SV4");
        const documents::DocumentDraft r =
            purchasingtest::returnToSupplier("VP4", "S001", {line("SV4", 9, 12)}, "2024-03-12");
        reporttest::saveDocument(purchasing::purchaseReturn(), r.header, r.lines);
        QCOMPARE(purchasingtest::cost("SV4"), 10.0);
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", "SV4");
        const QList<QVariantList> before{{"VR41", "采购收货", 12.0, 10.0, 120.0, 10.0, 120.0},
                                         {"VR42", "采购收货", 8.0, 10.0, 80.0, 20.0, 200.0},
                                         {"VB4", "销售开单", 10.0, -10.0, -100.0, 10.0, 100.0}};
        const QStringList fields{"T_NO",     "T_TYPE", "T_PRICE",  "T_QTY",
                                 "T_AMOUNT", "T_qtys", "t_amounts"};
        QCOMPARE(records(w, fields),
                 (before + QList<QVariantList>{{"VP4", "采购退货", 12.0, -9.0, -108.0, 1.0, -8.0},
                                               {"VP4", "成本调整", "", 0.0, 18.0, 1.0, 10.0}}));
        QCOMPARE(closings().actual.value("SV4"), (QPair<double, double>{1, 10}));
        const qint64 id = documentui::value("SELECT PurchaseReturnA_ID FROM T002_PurchaseReturnA "
                                            "WHERE PurchaseReturnA_No = 'VP4'")
                              .toLongLong();
        QVERIFY(!documentui::store(purchasing::purchaseReturn()).remove(id));
        QCOMPARE(purchasingtest::cost("SV4"), 10.0);
        w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", "SV4");
        QCOMPARE(records(w, fields), before);
    }

    // A sale changed after the cost moved keeps the cost its goods met; a goods new to it meets
    // the cost of now. The rebuild of the ledger keeps both.
    void aChangeAndARebuildKeepTheCostMet()
    {
        goodsrows::addGoods("SV2", 3, 8);
        goodsrows::addOpeningStock("SV2", 5, 1, 3);
        const qint64 id =
            documentui::value("SELECT SalesBillA_ID FROM T003_SalesBillA WHERE SalesBillA_No = "
                              "'VB1'")
                .toLongLong();
        const documents::DocumentDraft d = salestest::bill(
            "VB1", "C003", 1, {line("SV1", 3, 10), line("SV2", 1, 8)}, "2024-03-03");
        const documents::SaveResult changed = documentui::store(sales::salesBill()).change(id, d);
        QVERIFY(changed.saved());
        const auto ledger = [] {
            QList<QVariantList> rows;
            QSqlQuery q = sql::exec(sql::mainConnection(),
                                    "SELECT Goods_No, Ledger_Price, Ledger_Qty, Ledger_Amount "
                                    "FROM T005_StockLedger WHERE Ledger_Kind = 'SalesBill' AND "
                                    "Ledger_No = 'VB1' ORDER BY Goods_No");
            while (q.next()) {
                rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                             q.value(3).toDouble()});
            }
            return rows;
        };
        const QList<QVariantList> kept{{"SV1", 6.0, -3.0, -18.0}, {"SV2", 3.0, -1.0, -3.0}};
        QCOMPARE(ledger(), kept);
        // The costs move on; the rebuild revalues nothing it held.
        sql::exec(sql::mainConnection(), "UPDATE T001_Goods SET Goods_Cost = 99 WHERE Goods_No "
                                         "IN ('SV1', 'SV2')");
        const QList<QVariantList> before = detail();
        stock::rebuildLedger(sql::mainConnection());
        QCOMPARE(ledger(), kept);
        QCOMPARE(detail(), before);
    }

    // A book of an earlier build kept its documents' prices, and the upgrade that first valued
    // them at cost took the goods' cost of its day (7.30 for every one). The book is brought
    // there (its ledger as that build left it) and upgraded: each movement is valued at the
    // cost it met again, from the costs its purchases' saves recorded and the ledger's order.
    void anUpgradeValuesEarlierMovementsAtTheCostTheyMet()
    {
        const QSqlDatabase db = sql::mainConnection();
        const QList<QVariantList> met = detail();
        sql::exec(db, "UPDATE T005_StockLedger SET Ledger_Price = 10, Ledger_Amount = "
                      "Ledger_Qty * 10 WHERE Goods_No = 'SV1' AND Ledger_AtCost = 1");
        sql::runScript(db, "DROP INDEX T005_StockLedger_Goods;"
                           "CREATE INDEX T005_StockLedger_Goods ON T005_StockLedger (Goods_No, "
                           "Store_ID, Ledger_Date, Ledger_Qty, Ledger_Amount);"
                           "ALTER TABLE T005_StockLedger DROP COLUMN Ledger_AtCost;"
                           "DELETE FROM TSchema_Version WHERE Version IN (200, 250, 285, 327)");
        book::migrate(db, book::Schema::Book);
        QCOMPARE(detail(), met);
        // Bought again at 20: the cost and every figure go on from the upgraded ones.
        const documents::DocumentDraft d =
            purchasingtest::receivingNote("VR3", "S001", 1, {line("SV1", 13, 20)}, "2024-03-08");
        reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
        QCOMPARE(documentui::value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'SV1'")
                     .toDouble(),
                 13.65);
        QCOMPARE(detail().constLast(),
                 (QVariantList{"VR3", "采购收货", "成品仓", 20.0, 13.0, 260.0, 26.0, 354.9}));
    }

    // The detail of one goods comes in its order (a document by kind, line and side) straight
    // from an index: no engine sorts it, however long the goods' history.
    void theDetailOfAGoodsIsReadInOrderFromAnIndex()
    {
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsList");
        w->setQueryCondition({QStringLiteral("And (T_Goods_No = ?)"), {QStringLiteral("SV1")}});
        const QString all = planOf(w);
        QVERIFY2(!all.contains(QRegularExpression(QStringLiteral("Sort\\s+\\(cost"))) &&
                     !all.contains(QStringLiteral("ORDER BY")),
                 qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("T005_StockLedger_GoodsDocument"), Qt::CaseInsensitive),
            qPrintable(all));
    }

    // The actual stock summary reads every goods from the index of their order as far as a
    // screen needs: the embedded engine merges its branches in that order only while each
    // column has one type in every branch (a value of no declared type had it read and sort
    // all 300,000 goods of a book, 0.8 s, for a screen of them).
    void theStockSummaryReadsTheGoodsInTheirOrder()
    {
        const QSqlDatabase db = sql::mainConnection();
        if (sql::isServer(db)) {
            QSKIP("the merge of branches by their types is the embedded engine's");
        }
        QFile file(QStringLiteral(":/book/procedures/P005_StoreGoodsAll.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = sql::translate(db, QString::fromUtf8(file.readAll()))
                                 .replace(QStringLiteral(":1"), QStringLiteral("'-1'"))
                                 .replace(QStringLiteral(":2"), QStringLiteral("''"))
                                 .trimmed()
                                 .remove(QRegularExpression(QStringLiteral(";$")));
        QSqlQuery plan = sql::exec(db, QStringLiteral("EXPLAIN QUERY PLAN ") + text);
        QStringList steps;
        while (plan.next()) {
            steps.append(plan.value(plan.record().count() - 1).toString());
        }
        const QString all = steps.join(u'\n');
        QVERIFY2(all.contains(QStringLiteral("SCAN f USING INDEX T001_Goods_Order")),
                 qPrintable(all));
        // The branches of a search not chosen, which read nothing, may sort their nothing.
        QVERIFY2(steps.value(0) == QStringLiteral("MERGE (UNION ALL)"), qPrintable(all));
    }

    // The gross profit's cost comes from the range's movements in one pass over one index
    // alone, in the goods' order, and so do the movement summary's sums of each goods per store
    // (the value moved between stores told apart there too): the embedded engine neither sorts
    // the movements by goods nor reads the ledger's rows behind the index. (The server chooses
    // by the size of the tables: the bench times it over a million.)
    void theReportsReadTheLedgerFromAnIndex_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("index");
        QTest::newRow("gross profit") << "M005_Goods_SOSUM"
                                      << "T005_StockLedger_GoodsDocument";
        QTest::newRow("movement summary") << "M005_StoreGoodsSum"
                                          << "T005_StockLedger_Goods";
    }

    void theReportsReadTheLedgerFromAnIndex()
    {
        QFETCH(QString, report);
        QFETCH(QString, index);
        if (sql::isServer(sql::mainConnection())) {
            QSKIP("the server's plan follows the size of the tables");
        }
        reports::ReportWindow *w = reporttest::open(report);
        const QStringList steps = planOf(w).split(u'\n');
        const QStringList ledger =
            steps.filter(QRegularExpression(QStringLiteral("(SCAN|SEARCH) l( |$)")));
        QVERIFY2(ledger == QStringList{QStringLiteral("SCAN l USING COVERING INDEX ") + index},
                 qPrintable(steps.join(u'\n')));
        const qsizetype at = steps.indexOf(ledger.first());
        QVERIFY2(!steps.value(at + 1).contains(QStringLiteral("TEMP B-TREE")),
                 qPrintable(steps.join(u'\n')));
    }

    // Running balances and sums go out to the cent: every number of the exported sheet is a
    // whole number of cents (sold three times at 0.10, the balance of doubles drifts).
    void theExportHoldsCentsOnly()
    {
        goodsrows::addGoods("SV3", 0.1, 1);
        goodsrows::addOpeningStock("SV3", 10, 1, 0.1);
        for (int i = 1; i <= 3; ++i) {
            saveSale(QStringLiteral("VS%1").arg(i), QStringLiteral("2024-03-1%1").arg(i), 1,
                     QStringLiteral("SV3"));
        }
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", "SV");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("movements.xlsx"));
        msg::seam::onNextDialog([&file](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("T_FileName"))->setText(file);
            d->findChild<QCheckBox *>(QStringLiteral("C_GroupRows"))->setChecked(true);
            d->findChild<QCheckBox *>(QStringLiteral("C_OpenFile"))->setChecked(false);
            QTest::mouseClick(d->findChild<QWidget *>(QStringLiteral("CMD_OK")), Qt::LeftButton);
        });
        QVERIFY(w->report()->exportExcel());
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(60000));
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        static const QRegularExpression number(
            QStringLiteral("<c r=\"([A-Z]+\\d+)\"[^>]*><v>([^<]*)</v>"));
        int numbers = 0;
        for (const QRegularExpressionMatch &m : number.globalMatch(sheet)) {
            const double v = m.captured(2).toDouble();
            QVERIFY2(std::round(v * 100) / 100 == v,
                     qPrintable(m.captured(1) + QStringLiteral(": ") + m.captured(2)));
            ++numbers;
        }
        QVERIFY(numbers > 40);
        // SV3's balance after its third sale: 7 left at 0.10.
        QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<v>0.7</v>"))));
    }
};

NORLO_TEST(TestStockValues)
#include "tst_stockvalues.moc"
