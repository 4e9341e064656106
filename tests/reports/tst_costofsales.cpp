// Every yuan paid lands in the stock or in the cost of what was sold, as the reports give them:
// what the purchases paid less what their returns were credited (货品采购汇总表), with the
// opening value (库存发生汇总表), equals the closing value, the cost of what was sold with the
// corrections the rule made on the purchases (商品销售汇总) and what the warehouse documents took
// out at the cost less what they brought in (库存发生明细表), to the cent, per goods over a
// range. A store with none holds none; each row of the movement detail shows the price it was
// valued at.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "platform/report/reportviewer.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QTableView>
#include <QtTest>

#include <cmath>

using documentui::line;
using reporttest::records;
using reporttest::search;

namespace {

double cents(double v)
{
    return std::round(v * 100) / 100 + 0.0;
}

// A goods' figures over the range as the reports give them.
struct Sides
{
    double paid = 0;
    double opening = 0;
    double closing = 0;
    double sold = 0;   // the cost of what was sold
    double profit = 0; // the gross profit, 毛利
    double other = 0;  // out less in of the warehouse documents, at the cost
};

const QStringList WarehouseTypes = {"成品入库", "领料单",   "退料单",
                                    "其它入库", "其他出库", "库存调拨"};

} // namespace

class TestCostOfSales : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;
    int m_documents = 0;

    QString nextNumber(const char *prefix) { return prefix + QString::number(++m_documents); }

    static Sides sides(const QString &goods)
    {
        Sides s;
        reports::ReportWindow *w = reporttest::open("M005_GoodsAllSum");
        search(w, "货品编号", goods);
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_AMOUNT_Sum"})) {
            s.paid += r.at(1).toDouble();
        }
        w = reporttest::open("M005_StoreGoodsSum");
        search(w, "货品编号", goods);
        for (const QVariantList &r :
             records(w, {"T_Goods_No", "T_Amount_Sumb", "T_Amount_Sum", "T_Store_Name"})) {
            s.opening += r.at(1).toDouble();
            s.closing += r.at(2).toDouble();
        }
        w = reporttest::open("M005_Goods_SOSUM");
        search(w, "货品编号", goods);
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_AMOUNT_Sum", "T_YL"})) {
            s.sold += r.at(1).toDouble() - r.at(2).toDouble();
            s.profit += r.at(2).toDouble();
        }
        w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", goods);
        for (const QVariantList &r : records(w, {"T_TYPE", "T_AMOUNT"})) {
            if (WarehouseTypes.contains(r.at(0).toString())) {
                s.other -= r.at(1).toDouble();
            }
        }
        s = {cents(s.paid), cents(s.opening), cents(s.closing),
             cents(s.sold), cents(s.profit),  cents(s.other)};
        return s;
    }

    void buy(const QString &goods, double qty, double price, int store = 1,
             const QString &day = "2024-03-10")
    {
        const documents::DocumentDraft d = purchasingtest::receivingNote(
            nextNumber("CR"), "S001", store, {line(goods, qty, price)}, day);
        reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
    }
    void giveBack(const QString &goods, double qty, double price, const QString &day)
    {
        const documents::DocumentDraft d = purchasingtest::returnToSupplier(
            nextNumber("CP"), "S001", {line(goods, qty, price)}, day);
        reporttest::saveDocument(purchasing::purchaseReturn(), d.header, d.lines);
    }
    void sell(const QString &goods, double qty, double price, int store = 1,
              const QString &day = "2024-03-10")
    {
        const documents::DocumentDraft d =
            salestest::bill(nextNumber("CB"), "C003", store, {line(goods, qty, price)}, day);
        reporttest::saveDocument(sales::salesBill(), d.header, d.lines);
    }
    void warehouse(const documents::DocumentKind &kind, const QString &goods, double qty, int store,
                   const QString &day)
    {
        // A transfer names no department.
        const bool transfer = kind.noun == QLatin1String("StoreTransfer");
        reporttest::saveWarehouseDocument(kind, nextNumber("CW"), day, store,
                                          transfer ? QString() : QStringLiteral("D04"),
                                          {line(goods, qty, 1)});
    }

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        m_documents = 0;
    }
    void cleanup() { f.reset(); }

    // Each goods (its cost before any movement) takes the movements, some before the range
    // (March 2024): buy Q P [store], return Q P, sell Q P [store], entry Q store (其它入库),
    // issue Q store (其他出库), move Q (库存调拨 from store 1 to 3), each a day after the one
    // before from the first of February. The gross profit of the range, and the identity.
    void whatWasPaidLandsInTheStockOrTheCostOfSales_data()
    {
        QTest::addColumn<double>("startCost");
        QTest::addColumn<QString>("movements");
        QTest::addColumn<double>("profit");
        // Sold before it was bought: the purchase paid 50.00 for the 5 the sale took out at
        // 4.00 (a 30.00 correction); the ledger booked it at 20.00 and 30.00 was in no report.
        QTest::newRow("sold short, bought back") << 4.0 << "sell 5 30; buy 5 10" << 100.0;
        // 36 sold at 20.00 at cost 0, 104 bought at 384.01 (13,824.36 beyond what the stock
        // holds at that cost), 68 sold at 400.00: the goods lost 12,017.04 (it showed +1,807.32).
        QTest::newRow("sold before it was bought")
            << 0.0 << "sell 36 20; buy 104 384.01; sell 68 400" << -12017.04;
        // A return of 2 at 20.00 into no stock at cost 17.27: credited 40.00, the stock gave up
        // 34.54, and the 5.46 between is cost of what was sold (taken back).
        QTest::newRow("a return into no stock") << 17.27 << "return 2 20" << 5.46;
        // 10 sold at 10.00 and one more, 9 returned at 12.00 of the 10 at 10.00 left: 18.00
        // credited beyond the stock's value comes back off the cost: 220 - (100 - 18 + 10).
        QTest::newRow("opening stock, a return of units bought dearer")
            << 10.0 << "before; buy 10 12; buy 10 8; during; sell 10 20; return 9 12; sell 1 20"
            << 128.0;
        // 10 sold out of store 1 at the goods' 15.00 (store 1 empties, its -50.00 handed to
        // store 3), 7 out of store 3 at 15.00: 510 - 255.
        QTest::newRow("two stores, moved and issued")
            << 5.0
            << "before; buy 10 10 1; buy 10 20 3; during; sell 10 30 1; move 4; issue 2 3; "
               "entry 3 1; sell 7 30 3; buy 2 9 1"
            << 255.0;
    }

    void whatWasPaidLandsInTheStockOrTheCostOfSales()
    {
        QFETCH(double, startCost);
        QFETCH(QString, movements);
        QFETCH(double, profit);
        goodsrows::addGoods("CS1", startCost, 30);
        QDate day(2024, 3, 1);
        for (const QString &step : movements.split(u';')) {
            const QStringList w = step.simplified().split(u' ');
            if (w.at(0) == "before") {
                day = QDate(2024, 2, 1);
                continue;
            }
            if (w.at(0) == "during") {
                day = QDate(2024, 3, 1);
                continue;
            }
            day = day.addDays(1);
            const QString on = day.toString(Qt::ISODate);
            const double q = w.at(1).toDouble();
            const int store = w.size() > 3 ? w.at(3).toInt() : 1;
            if (w.at(0) == "buy") {
                buy("CS1", q, w.at(2).toDouble(), store, on);
            } else if (w.at(0) == "return") {
                giveBack("CS1", q, w.at(2).toDouble(), on);
            } else if (w.at(0) == "sell") {
                sell("CS1", q, w.at(2).toDouble(), store, on);
            } else if (w.at(0) == "entry") {
                warehouse(warehouse::storeOEntry(), "CS1", q, w.at(2).toInt(), on);
            } else if (w.at(0) == "issue") {
                warehouse(warehouse::storeEOut(), "CS1", q, w.at(2).toInt(), on);
            } else {
                warehouse(warehouse::storeTransfer(), "CS1", q, 1, on);
            }
        }
        const Sides s = sides("CS1");
        QCOMPARE(cents(s.paid + s.opening), cents(s.closing + s.sold + s.other));
        QCOMPARE(s.profit, profit);
    }

    // A store with none holds none: 100 at 10.00 into 成品仓 and 100 at 20.00 into 门市仓, 100
    // sold out of 成品仓 at the goods' 15.00 leave 成品仓 0 units worth 0.00 (it held -500.00)
    // and 门市仓 100 worth 1,500.00, in the movement summary and the actual stock summary; the
    // summary shows the 500.00 moved between the stores apart from what they received and
    // issued, and its rows add up in each store.
    void aStoreWithNoneHoldsNone()
    {
        goodsrows::addGoods("CS2", 0, 30);
        buy("CS2", 100, 10, 1, "2024-03-02");
        buy("CS2", 100, 20, 3, "2024-03-03");
        sell("CS2", 100, 30, 1, "2024-03-04");
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsSum");
        search(w, "货品编号", "CS2");
        const QList<QVariantList> rows =
            records(w, {"T_Store_Name", "T_Qty_Sumb", "T_Qty_In_Sum", "T_Qty_Out_Sum", "T_Qty_Sum",
                        "T_Amount_Sumb", "T_Amount_In_Sum", "T_Amount_Out_Sum", "T_Amount_Move_Sum",
                        "T_Amount_Sum"});
        QCOMPARE(rows, (QList<QVariantList>{
                           {"成品仓", 0.0, 100.0, -100.0, 0.0, 0.0, 1000.0, -1500.0, 500.0, 0.0},
                           {"门市仓", 0.0, 100.0, 0.0, 100.0, 0.0, 2000.0, 0.0, -500.0, 1500.0}}));
        w = reporttest::open("M005_StoreGoodsAll");
        search(w, "仓    库", "门市");
        bool found = false;
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_Qty_sum", "T_Amount_sum"})) {
            if (r.at(0).toString() == "CS2") {
                QCOMPARE(r, (QVariantList{"CS2", 100.0, 1500.0}));
                found = true;
            }
        }
        QVERIFY(found);
        // The detail shows the value handed over, as its own rows of the sale's line, named apart
        // from a purchase's correction.
        w = reporttest::open("M005_StoreGoodsList");
        search(w, "货品编号", "CS2");
        QCOMPARE(records(w, {"T_TYPE", "T_Store_Name", "T_QTY", "T_AMOUNT"}),
                 (QList<QVariantList>{{"采购收货", "成品仓", 100.0, 1000.0},
                                      {"采购收货", "门市仓", 100.0, 2000.0},
                                      {"销售开单", "成品仓", -100.0, -1500.0},
                                      {"仓库间成本调整", "成品仓", 0.0, 500.0},
                                      {"仓库间成本调整", "门市仓", 0.0, -500.0}}));
    }

    // Each row of the movement detail shows the price it was valued at, with the decimals it
    // needs: its price times its quantity gives its value within a cent (the demonstration
    // book's W01 sold 580 at the 1.175 its stock held, shown 1.18 beside -681.50); a row at no
    // quantity shows no price.
    void eachRowShowsThePriceItWasValuedAt()
    {
        goodsrows::addGoods("CS3", 0, 30);
        buy("CS3", 3, 3.33, 1, "2024-03-02");
        buy("CS3", 7, 3.34, 1, "2024-03-03");
        sell("CS3", 4, 30, 1, "2024-03-04");
        sell("CS3", 8, 30, 1, "2024-03-05");
        buy("CS3", 5, 3.1, 1, "2024-03-06");
        for (const QString &goods : {QStringLiteral("CS3"), QStringLiteral("W01")}) {
            reports::ReportWindow *w =
                reporttest::open("M005_StoreGoodsList", QDate(2000, 1, 1), QDate(2099, 12, 31));
            search(w, "货品编号", goods);
            const auto *viewer = w->findChild<report::ReportViewer *>();
            QVERIFY(viewer);
            const QAbstractItemModel *model = viewer->view()->model();
            int type = -1;
            int price = -1;
            int qty = -1;
            int amount = -1;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString caption = model->headerData(c, Qt::Horizontal).toString();
                type = caption == "单据类型" ? c : type;
                price = caption == "单价" ? c : price;
                qty = caption == "数量" ? c : qty;
                amount = caption == "金额" && amount < 0 ? c : amount;
            }
            QVERIFY(type >= 0 && price >= 0 && qty >= 0 && amount >= 0);
            int rows = 0;
            QStringList shown;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString p = model->index(r, price).data().toString();
                const QString q = model->index(r, qty).data().toString();
                const QString a = model->index(r, amount).data().toString();
                if (model->index(r, type).data().toString().isEmpty()) {
                    continue; // a goods' opening or sum
                }
                ++rows;
                shown.append(p);
                if (q.toDouble() == 0) {
                    QVERIFY2(p.isEmpty(), qPrintable(p));
                } else {
                    QVERIFY2(std::abs(p.toDouble() * q.toDouble() - a.toDouble()) <= 0.005,
                             qPrintable(QStringLiteral("%1 x %2 = %3").arg(p, q, a)));
                }
            }
            QVERIFY2(rows >= 4, qPrintable(goods + u' ' + QString::number(rows)));
            if (goods == "W01") {
                QVERIFY2(shown.contains("1.175"), qPrintable(shown.join(u' ')));
            }
        }
    }
};

NORLO_TEST(TestCostOfSales)
#include "tst_costofsales.moc"
