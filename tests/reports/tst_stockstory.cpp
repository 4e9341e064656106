// What a goods' stock figures stand for over time: its value and its cost tell one story (the
// value within half a cent a unit of its quantity at its cost), a goods with no stock holds no
// value in any stock report, a stock below none is valued at its cost, and a movement that takes
// goods out never sets the cost; at the last unit sold, on a return into no stock, on a stock
// sold past none and bought back, and when the movement that emptied the stock is changed or
// deleted.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "book/book.h"
#include "book/stock/stockrule.h"
#include "reports/reports.h"
#include "support/previousrelease.h"
#include "warehouse/warehousekinds.h"

#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <cmath>

using documentui::line;
using reporttest::records;
using reporttest::search;

namespace {

const QString Day = QStringLiteral("2024-03-10");

// The ledger's rows in the order of the saves: by their documents' places.
const char InTheOrderOfTheSaves[] =
    "(SELECT p.Place_Seq FROM T005_DocumentPlace p WHERE p.Place_Kind = Ledger_Kind AND "
    "p.Place_No = Ledger_No AND p.Place_Line = CASE WHEN Ledger_No = '' THEN Ledger_LineID ELSE "
    "0 END), Ledger_LineID, Ledger_Side";

struct Figures
{
    double qty = 0;
    double value = 0;
    double cost = 0;
};

} // namespace

class TestStockStory : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;
    int m_documents = 0;

    QString nextNumber(const char *prefix) { return prefix + QString::number(++m_documents); }

    // The goods' kept stock over all stores, its value and its cost.
    static Figures figures(const QString &goods)
    {
        QSqlQuery row = sql::exec(sql::mainConnection(),
                                  "SELECT s.Stock_Qty, s.Stock_Amount, g.Goods_Cost FROM "
                                  "T001_Goods g LEFT JOIN T005_GoodsStock s ON s.Goods_No = "
                                  "g.Goods_No WHERE g.Goods_No = ?",
                                  {goods});
        if (!row.next()) {
            return {};
        }
        return {row.value(0).toDouble(), std::round(row.value(1).toDouble() * 100) / 100,
                row.value(2).toDouble()};
    }

    // The goods' kept stock in each store it moved in: "store: quantity worth value", in store
    // order.
    static QStringList storeFigures(const QString &goods)
    {
        QStringList all;
        QSqlQuery row = sql::exec(sql::mainConnection(),
                                  "SELECT Store_ID, Stock_Qty, Stock_Amount FROM "
                                  "T005_StoreGoodsStock WHERE Goods_No = ? AND Stock_Moves > 0 "
                                  "ORDER BY Store_ID",
                                  {goods});
        while (row.next()) {
            all.append(QStringLiteral("%1: %2 worth %3")
                           .arg(row.value(0).toInt())
                           .arg(row.value(1).toDouble() + 0.0)
                           .arg(std::round(row.value(2).toDouble() * 100) / 100 + 0.0, 0, 'f', 2));
        }
        return all;
    }

    // A store with none holds none: each store at none or below holds its quantity x the cost
    // while another store is above none; where none is, each but the store of the last
    // movement, which holds the cent or so their roundings leave. The stores that do not.
    static QStringList storesAtNoneOff(const QString &goods, int lastStore)
    {
        const double cost = figures(goods).cost;
        QList<std::tuple<int, double, double>> stores;
        bool held = false;
        QSqlQuery row = sql::exec(sql::mainConnection(),
                                  "SELECT Store_ID, Stock_Qty, Stock_Amount FROM "
                                  "T005_StoreGoodsStock WHERE Goods_No = ?",
                                  {goods});
        while (row.next()) {
            stores.append({row.value(0).toInt(), row.value(1).toDouble(), row.value(2).toDouble()});
            held = held || row.value(1).toDouble() > 0;
        }
        QStringList off;
        for (const auto &[store, qty, value] : std::as_const(stores)) {
            const stock::Cents at = stock::valueAt(stock::toMicros(qty), stock::toMicros(cost));
            if (qty <= 0 && (held || store != lastStore) && stock::toCents(value) != at) {
                off.append(QStringLiteral("%1: %2 worth %3 at %4")
                               .arg(store)
                               .arg(qty)
                               .arg(value)
                               .arg(cost));
            }
        }
        return off;
    }

    // Whether the value is within half a cent a unit of quantity x cost (half a cent below a
    // unit), and at none or below quantity x cost to the cent.
    static bool oneStory(const Figures &f)
    {
        if (f.qty <= 0) {
            return stock::toCents(f.value) ==
                   stock::valueAt(stock::toMicros(f.qty), stock::toMicros(f.cost));
        }
        return std::abs(f.value - f.qty * f.cost) <= 0.005 * std::max(f.qty, 1.0) + 1e-9;
    }

    // The goods' closing quantity and value as each stock report gives it: the movement detail
    // (its last running balance), the movement summary (its stores' closings summed) and the
    // actual stock summary.
    static QList<QPair<double, double>> reported(const QString &goods)
    {
        const auto cents = [](double v) { return std::round(v * 100) / 100 + 0.0; };
        const auto units = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
        QList<QPair<double, double>> all;
        reports::ReportWindow *w =
            reporttest::open("M005_StoreGoodsList", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, "货品编号", goods);
        const QList<QVariantList> detail = records(w, {"T_Goods_No", "T_qtys", "t_amounts"});
        all.append(detail.isEmpty() ? QPair<double, double>{}
                                    : QPair<double, double>{detail.last().at(1).toDouble(),
                                                            cents(detail.last().at(2).toDouble())});
        w = reporttest::open("M005_StoreGoodsSum", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, "货品编号", goods);
        QPair<double, double> sum;
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_Qty_Sum", "T_Amount_Sum"})) {
            sum = {units(sum.first + r.at(1).toDouble()), cents(sum.second + r.at(2).toDouble())};
        }
        all.append(sum);
        w = reporttest::open("M005_StoreGoodsAll");
        search(w, "货品编号", goods);
        QPair<double, double> actual;
        for (const QVariantList &r : records(w, {"T_Goods_No", "T_Qty_sum", "T_Amount_sum"})) {
            if (r.at(0).toString() == goods) {
                actual = {r.at(1).toDouble(), cents(r.at(2).toDouble())};
            }
        }
        all.append(actual);
        return all;
    }

    void buy(const QString &goods, double qty, double price, const QString &day = Day)
    {
        const documents::DocumentDraft d = purchasingtest::receivingNote(
            nextNumber("SR"), "S001", 1, {line(goods, qty, price)}, day);
        reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
    }
    QString giveBack(const QString &goods, double qty, double price, const QString &day = Day)
    {
        const QString number = nextNumber("SP");
        const documents::DocumentDraft d =
            purchasingtest::returnToSupplier(number, "S001", {line(goods, qty, price)}, day);
        reporttest::saveDocument(purchasing::purchaseReturn(), d.header, d.lines);
        return number;
    }
    QString buyInto(const QString &goods, double qty, double price, int store)
    {
        const QString number = nextNumber("SR");
        const documents::DocumentDraft d =
            purchasingtest::receivingNote(number, "S001", store, {line(goods, qty, price)}, Day);
        reporttest::saveDocument(purchasing::receivingNote(), d.header, d.lines);
        return number;
    }
    void transfer(const QString &goods, double qty, int from, int to)
    {
        reporttest::saveWarehouseDocument(warehouse::storeTransfer(), nextNumber("SW"), Day, from,
                                          {}, {line(goods, qty, 1)}, to);
    }
    QString sell(const QString &goods, double qty, int store = 1, const QString &day = Day)
    {
        const QString number = nextNumber("SB");
        const documents::DocumentDraft d =
            salestest::bill(number, "C003", store, {line(goods, qty, 30)}, day);
        reporttest::saveDocument(sales::salesBill(), d.header, d.lines);
        return number;
    }

    // Everything the book holds of the goods' stock and cost: its figures, its movements (kind,
    // number, quantity, price, value, how valued) in their order, what its documents recorded of
    // the cost.
    static QList<QStringList> everything(const QString &goods)
    {
        const auto rows = [](const QString &statement, const QVariantList &params) {
            QList<QStringList> all;
            QSqlQuery q = sql::exec(sql::mainConnection(), statement, params);
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    row.append(v.typeId() == QMetaType::Double
                                   ? QString::number(std::round(v.toDouble() * 10000) / 10000)
                                   : v.toString());
                }
                all.append(row);
            }
            return all;
        };
        const Figures now = figures(goods);
        return QList<QStringList>{{QString::number(now.qty), QString::number(now.value),
                                   QString::number(now.cost)}} +
               rows("SELECT Ledger_Kind, Ledger_No, Ledger_Side, Ledger_Qty, Ledger_Price, "
                    "Ledger_Amount, Ledger_AtCost FROM T005_StockLedger WHERE Goods_No = ? ORDER "
                    "BY " +
                        QString::fromLatin1(InTheOrderOfTheSaves),
                    {goods}) +
               rows("SELECT c.Cost_Kind, c.Cost_No, c.Cost_Before, c.Cost_After FROM "
                    "T005_DocumentCost c JOIN T001_Goods g ON g.Goods_ID = c.Goods_ID WHERE "
                    "g.Goods_No = ? ORDER BY c.Cost_Seq",
                    {goods});
    }
    // A sales return of the goods from the client into store 1, at 30.00.
    static documents::DocumentDraft salesReturn(const QString &number, const QString &goods,
                                                double qty)
    {
        documents::DocumentDraft d;
        d.header = {{"SalesReturnA_No", number},
                    {"SalesReturnA_Date", Day},
                    {"Client_NO", "C003"},
                    {"Store_ID", 1},
                    {"SalesReturnA_Note", QString()},
                    {"SalesReturnA_Discount", 100},
                    {"SalesReturnA_Type", "冲抵往来"},
                    {"PayType_ID", 1},
                    {"Account_ID", 2}};
        d.lines = {line(goods, qty, 30)};
        return d;
    }
    void takeBack(const QString &goods, double qty)
    {
        const documents::DocumentDraft d = salesReturn(nextNumber("ST"), goods, qty);
        reporttest::saveDocument(sales::salesReturn(), d.header, d.lines);
    }

    // A sales bill changed to sell that much, or deleted.
    static void changeSale(const QString &number, const QString &goods, double qty)
    {
        const qint64 id = documentui::value("SELECT SalesBillA_ID FROM T003_SalesBillA WHERE "
                                            "SalesBillA_No = ?",
                                            {number})
                              .toLongLong();
        documents::DocumentStore s = documentui::store(sales::salesBill());
        if (qty == 0) {
            QCOMPARE(s.remove(id), std::nullopt);
        } else {
            QVERIFY(s.change(id, salestest::bill(number, "C003", 1, {line(goods, qty, 30)}, Day))
                        .saved());
        }
    }

    // A document of the script below: its kind and number, and what it moves.
    struct Entered
    {
        QString label;
        QString op; // buy, return, sell, takeback
        double qty = 0;
        double price = 0;
        const documents::DocumentKind *kind = nullptr;
        QString number;
        bool gone = false;
    };

    documents::DocumentDraft draftOf(const Entered &e, const QString &goods) const
    {
        if (e.op == "buy") {
            return purchasingtest::receivingNote(e.number, "S001", 1, {line(goods, e.qty, e.price)},
                                                 Day);
        }
        if (e.op == "return") {
            return purchasingtest::returnToSupplier(e.number, "S001", {line(goods, e.qty, e.price)},
                                                    Day);
        }
        if (e.op == "sell") {
            return salestest::bill(e.number, "C003", 1, {line(goods, e.qty, 30)}, Day);
        }
        return salesReturn(e.number, goods, e.qty);
    }

    static qint64 idOf(const documents::DocumentKind &k, const QString &number)
    {
        return documentui::value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(k.header.id, k.headerTable, k.header.number),
                                 {number})
            .toLongLong();
    }

    // Runs a script of documents of the goods: "buy Q P", "return Q P" (to the supplier at
    // P), "sell Q", "takeback Q", each optionally named "as L"; "change L <document>" saves
    // the document named L anew as the one given, "delete L" deletes it. The documents left,
    // in the order they were first saved, into `left`.
    void run(const QString &goods, const QString &script, QList<Entered> &left)
    {
        QList<Entered> entered;
        const auto kindOf = [](const QString &op) -> const documents::DocumentKind * {
            if (op == "buy") {
                return &purchasing::receivingNote();
            }
            if (op == "return") {
                return &purchasing::purchaseReturn();
            }
            return op == "sell" ? &sales::salesBill() : &sales::salesReturn();
        };
        for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
            QStringList w = step.simplified().split(u' ');
            if (w.first() == "delete") {
                for (Entered &e : entered) {
                    if (e.label == w.at(1) && !e.gone) {
                        QCOMPARE(documentui::store(*e.kind).remove(idOf(*e.kind, e.number)),
                                 std::nullopt);
                        e.gone = true;
                    }
                }
                continue;
            }
            Entered *changed = nullptr;
            if (w.first() == "change") {
                for (Entered &e : entered) {
                    changed = e.label == w.at(1) ? &e : changed;
                }
                w = w.mid(2);
            }
            Entered e;
            e.op = w.at(0);
            e.qty = w.at(1).toDouble();
            e.price = w.size() > 2 && w.at(2) != "as" ? w.at(2).toDouble() : 0;
            e.label = w.contains("as") ? w.last() : QString();
            e.kind = kindOf(e.op);
            if (changed) {
                QVERIFY(changed->kind == e.kind);
                e.label = changed->label;
                e.number = changed->number;
                QVERIFY(documentui::store(*e.kind)
                            .change(idOf(*e.kind, e.number), draftOf(e, goods))
                            .saved());
                *changed = e;
                continue;
            }
            e.number = nextNumber("SS");
            reporttest::saveDocument(*e.kind, draftOf(e, goods).header, draftOf(e, goods).lines);
            entered.append(e);
        }
        left.clear();
        for (const Entered &e : std::as_const(entered)) {
            if (!e.gone) {
                left.append(e);
            }
        }
    }

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        m_documents = 0;
    }
    void cleanup() { f.reset(); }

    // Each goods starts at a cost of 10.00 with none in stock and takes the movements in turn
    // (buy quantity price, return quantity price to the supplier, sell quantity, take back
    // quantity from the client at the cost; in 成品仓, or "in" the store given; move quantity
    // "from" a store "to" another); its stock, value and cost after each tell one story, every
    // store at none or below holds its quantity at the cost, and at the end they are as given,
    // and so are its stores where the row gives them.
    void valueAndCostTellOneStory_data()
    {
        QTest::addColumn<QString>("movements");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("stores");
        // Sold out: 48.32 took out with the last unit (it left 0.02 below none at 3.22 each).
        QTest::newRow("three prices, sold out")
            << "buy 3 3.33; buy 7 3.34; buy 5 2.99; sell 15" << 0.0 << 0.0 << 3.22 << "";
        QTest::newRow("three prices, all sold but one")
            << "buy 3 3.33; buy 7 3.34; buy 5 2.99; sell 10; sell 4" << 1.0 << 3.22 << 3.22 << "";
        // A return into no stock keeps the cost (it set 500.00) and takes out 2 at 10.00; the
        // purchase after it fills what was lacking at that and takes its own price.
        QTest::newRow("a return into no stock") << "return 2 500" << -2.0 << -20.0 << 10.0 << "";
        QTest::newRow("a return into no stock, then bought")
            << "return 2 500; buy 3 3.33" << 1.0 << 3.33 << 3.33 << "";
        QTest::newRow("only returned, both ways")
            << "takeback 5; return 8 20; takeback 3; return 2 7; takeback 2" << 0.0 << 0.0 << 10.0
            << "";
        QTest::newRow("sold past none, bought back, sold out")
            << "buy 5 10; sell 8; buy 10 12; sell 7" << 0.0 << 0.0 << 12.0 << "";
        QTest::newRow("sold past none, bought back")
            << "buy 5 10; sell 8; buy 10 12" << 7.0 << 84.0 << 12.0 << "";
        // A purchase that brings a stock below none to none leaves none, worth none, at its
        // price: the 3 sold short left at 10.00 each.
        QTest::newRow("bought from below none to none")
            << "buy 5 10; sell 8; buy 3 12" << 0.0 << 0.0 << 12.0 << "";
        QTest::newRow("returned dearer than bought, sold out")
            << "buy 10 12; buy 10 8; sell 10; return 9 12; sell 1" << 0.0 << 0.0 << 10.0 << "";
        // The bound of a stock above none: from one unit up, half a cent a unit of its quantity
        // at the cost (the 9 returned at the 17.94 of 188.05 over 10.48 leave 26.56, which a
        // cent a unit would keep: 1.48 x 17.94 is 26.5512).
        QTest::newRow("the bound above one unit")
            << "buy 9 16.75; buy 1.48 25.20; return 9 29.63" << 1.48 << 26.55 << 17.94 << "";
        // Below one unit, half a cent: 0.2 at 11.48 is 2.296, and the sale left the average's
        // 2.30 (half a cent a unit of 0.2 would bring it to 2.29).
        QTest::newRow("the bound below one unit")
            << "buy 1 11.48; sell 0.8" << 0.2 << 2.3 << 11.48 << "1: 0.2 worth 2.30";
        // 成品仓 sold out held 5.63 less than none, shared by 原料仓's 1 unit and 门市仓's 2:
        // 1.8767 and 3.7533, the cent the division leaves to the larger remainder.
        QTest::newRow("three stores, the cent to the largest remainder")
            << "buy 1 20 in 2; buy 2 20 in 3; buy 1 12.49; sell 1" << 3.0 << 54.37 << 18.12
            << "1: 0 worth 0.00; 2: 1 worth 18.12; 3: 2 worth 36.25";
        // 5.01 over two stores of 1 unit each: a tie, the cent to the lower store.
        QTest::newRow("three stores, a tie to the lower store")
            << "buy 1 20 in 2; buy 1 20 in 3; buy 1 12.49; sell 1" << 2.0 << 34.99 << 17.5
            << "1: 0 worth 0.00; 2: 1 worth 17.49; 3: 1 worth 17.50";
        // The purchase into 原料仓 sets the cost 30.00, at which 成品仓's 10 sold short are
        // worth -300.00 at once, not when a movement of 成品仓 meets them (原料仓 was left 0
        // units worth -200.00, 成品仓 5 worth 350.00).
        QTest::newRow("short in one store, bought in another, moved")
            << "sell 10; buy 5 30 in 2; move 5 from 2 to 1; buy 10 30" << 5.0 << 150.0 << 30.0
            << "1: 5 worth 150.00; 2: 0 worth 0.00";
        // No store above none: 0.5 short in each store is -1.665 at 3.33, the goods' 1 short
        // -3.33; the store of the last movement holds the cent, and gives it back when another
        // store moves.
        QTest::newRow("no store above none, the cent to the movement's store")
            << "buy 1 3.33; sell 1.5; sell 0.5 in 2" << -1.0 << -3.33 << 3.33
            << "1: -0.5 worth -1.67; 2: -0.5 worth -1.66";
        QTest::newRow("no store above none, the cent moves on")
            << "buy 1 3.33; sell 1.5; sell 0.5 in 2; sell 0.5" << -1.5 << -5.0 << 3.33
            << "1: -1 worth -3.33; 2: -0.5 worth -1.67";
    }

    void valueAndCostTellOneStory()
    {
        QFETCH(QString, movements);
        QFETCH(double, qty);
        QFETCH(double, value);
        QFETCH(double, cost);
        QFETCH(QString, stores);
        goodsrows::addGoods("ST1", 10, 30);
        for (const QString &step : movements.split(u';')) {
            const QStringList w = step.simplified().split(u' ');
            const double q = w.at(1).toDouble();
            const int in = w.contains("in") ? w.at(w.indexOf("in") + 1).toInt() : 1;
            int last = in;
            if (w.at(0) == "buy") {
                buyInto("ST1", q, w.at(2).toDouble(), in);
            } else if (w.at(0) == "return") {
                giveBack("ST1", q, w.at(2).toDouble());
            } else if (w.at(0) == "sell") {
                sell("ST1", q, in);
            } else if (w.at(0) == "move") {
                last = w.at(w.indexOf("to") + 1).toInt();
                transfer("ST1", q, w.at(w.indexOf("from") + 1).toInt(), last);
            } else {
                takeBack("ST1", q);
            }
            const Figures now = figures("ST1");
            QVERIFY2(oneStory(now), qPrintable(QStringLiteral("after %1: %2 worth %3 at %4")
                                                   .arg(step.simplified())
                                                   .arg(now.qty)
                                                   .arg(now.value)
                                                   .arg(now.cost)));
            const QStringList off = storesAtNoneOff("ST1", last);
            QVERIFY2(
                off.isEmpty(),
                qPrintable(QStringLiteral("after %1: %2").arg(step.simplified(), off.join(u'\n'))));
        }
        const Figures end = figures("ST1");
        QCOMPARE(end.qty, qty);
        QCOMPARE(end.value, value);
        QCOMPARE(end.cost, cost);
        if (!stores.isEmpty()) {
            QCOMPARE(storeFigures("ST1").join(QStringLiteral("; ")), stores);
        }
        // Every stock report gives the same quantity and value.
        const QPair<double, double> kept{qty, value};
        QCOMPARE(reported("ST1"), (QList<QPair<double, double>>{kept, kept, kept}));
    }

    // A change or delete of a past document leaves what a fresh book gives with the documents
    // left saved in the same order: every later movement of its goods is walked again from its
    // place, which a change keeps. Each goods starts at a cost of 10.00 with none in stock
    // (another at 0.00 where the row says so); the book's figures after the script, and those of
    // a second goods that took only the documents left, as they were left.
    void aChangeOfThePastGivesWhatAFreshBookGives_data()
    {
        QTest::addColumn<double>("startCost");
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cost");
        // Saved again unchanged it moved the cost: 1 unit worth 12.00 at 12.00.
        QTest::newRow("a note saved again unchanged")
            << 10.0 << "buy 10 12 as N1; buy 10 8; sell 10; return 9 12; change N1 buy 10 12" << 1.0
            << 10.0 << 10.0;
        // Deleted under the sale that sold it out: 0 units worth -500.00.
        QTest::newRow("a note deleted under a sale of all")
            << 10.0 << "buy 100 10; buy 100 20 as N2; sell 100; delete N2" << 0.0 << 0.0 << 10.0;
        QTest::newRow("a note deleted under a sale of half")
            << 10.0 << "buy 100 10; buy 100 20 as N2; sell 50; delete N2" << 50.0 << 500.0 << 10.0;
        QTest::newRow("a note deleted under a sale past none")
            << 10.0 << "buy 100 10; buy 100 20 as N2; sell 150; delete N2" << -50.0 << -500.0
            << 10.0;
        // The sale deleted from under the purchase that filled it: 26,112.68.
        QTest::newRow("a sale deleted under a purchase")
            << 0.0 << "sell 36 as S1; buy 104 384.01; delete S1" << 104.0 << 39937.04 << 384.01;
        // The first note changed under a sale and a note: 6 units worth -1,020.00.
        QTest::newRow("the first note changed")
            << 10.0 << "buy 10 100 as N1; sell 8; buy 12 10; change N1 buy 2 31.24" << 6.0 << 60.0
            << 10.0;
        QTest::newRow("a sale and a note deleted")
            << 10.0 << "buy 5 10; sell 5 as S1; buy 5 30 as N2; sell 5; delete S1; delete N2" << 0.0
            << 0.0 << 10.0;
        // Bought onto no stock and deleted: the cost the goods had comes back.
        QTest::newRow("a purchase onto none deleted")
            << 10.0 << "buy 2 20 as N1; delete N1" << 0.0 << 0.0 << 10.0;
        QTest::newRow("a sale changed under a return")
            << 10.0 << "buy 10 12; sell 4 as S1; buy 10 8; return 3 12; change S1 sell 9" << 8.0
            << 56.0 << 7.0;
        QTest::newRow("a return deleted, a take-back changed")
            << 10.0
            << "buy 6 7; takeback 2 as T1; return 5 9 as R1; buy 3 11; change T1 takeback 4; "
               "delete R1"
            << 13.0 << 103.0 << 7.92;
    }

    void aChangeOfThePastGivesWhatAFreshBookGives()
    {
        QFETCH(double, startCost);
        QFETCH(QString, script);
        QFETCH(double, qty);
        QFETCH(double, value);
        QFETCH(double, cost);
        goodsrows::addGoods("SP1", startCost, 30);
        goodsrows::addGoods("SP2", startCost, 30);
        QList<Entered> left;
        run("SP1", script, left);
        QList<QString> fresh;
        for (const Entered &e : left) {
            fresh.append(QStringLiteral("%1 %2 %3").arg(e.op).arg(e.qty).arg(e.price));
        }
        QList<Entered> again;
        run("SP2", fresh.join(u';'), again);
        const Figures changed = figures("SP1");
        QVERIFY2(oneStory(changed), qPrintable(QStringLiteral("%1 worth %2 at %3")
                                                   .arg(changed.qty)
                                                   .arg(changed.value)
                                                   .arg(changed.cost)));
        QCOMPARE(changed.qty, qty);
        QCOMPARE(changed.value, value);
        QCOMPARE(changed.cost, cost);
        // The goods that took only the documents left: the same figures, movement by movement.
        const auto movements = [](const QString &goods) {
            QList<QStringList> rows;
            QSqlQuery q = sql::exec(sql::mainConnection(),
                                    "SELECT Ledger_Kind, Ledger_Side, Ledger_Qty, Ledger_Price, "
                                    "Ledger_Amount, Ledger_AtCost FROM T005_StockLedger WHERE "
                                    "Goods_No = ? ORDER BY " +
                                        QString::fromLatin1(InTheOrderOfTheSaves),
                                    {goods});
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 6; ++i) {
                    row.append(QString::number(q.value(i).toDouble(), 'g', 12) +
                               q.value(i).toString().left(i == 0 ? 20 : 0));
                }
                rows.append(row);
            }
            return rows;
        };
        QCOMPARE(movements("SP1"), movements("SP2"));
        const Figures afresh = figures("SP2");
        QCOMPARE(afresh.value, changed.value);
        QCOMPARE(afresh.cost, changed.cost);
    }

    // The movement that emptied the stock, changed to sell one less, leaves that one at the
    // average the stock held; changed back, none; deleted, the stock and its value are back.
    // Where the goods moved since (bought again), deleting it leaves the value the later
    // purchase found, and the next sell-out takes whatever the value holds with it.
    void theMovementThatEmptiedTheStockChangedOrDeleted()
    {
        goodsrows::addGoods("ST2", 10, 30);
        buy("ST2", 3, 3.33);
        buy("ST2", 7, 3.34);
        buy("ST2", 5, 2.99);
        const QString out = sell("ST2", 15);
        QCOMPARE(figures("ST2").value, 0.0);
        changeSale(out, "ST2", 14);
        Figures now = figures("ST2");
        QCOMPARE(now.qty, 1.0);
        QCOMPARE(now.value, 3.22);
        changeSale(out, "ST2", 15);
        now = figures("ST2");
        QCOMPARE(now.qty, 0.0);
        QCOMPARE(now.value, 0.0);
        changeSale(out, "ST2", 0);
        now = figures("ST2");
        QCOMPARE(now.qty, 15.0);
        QCOMPARE(now.value, 48.32);
        QCOMPARE(now.cost, 3.22);
        QVERIFY(oneStory(now));

        const QString again = sell("ST2", 15);
        buy("ST2", 10, 5);
        changeSale(again, "ST2", 0);
        now = figures("ST2");
        QCOMPARE(now.qty, 25.0);
        QCOMPARE(now.value, 98.32);
        sell("ST2", 25);
        now = figures("ST2");
        QCOMPARE(now.qty, 0.0);
        QCOMPARE(now.value, 0.0);
        const QPair<double, double> none{0, 0};
        QCOMPARE(reported("ST2"), (QList<QPair<double, double>>{none, none, none}));
    }

    // A book of the previous release is brought to what this build makes of the same documents
    // saved in the same order, whatever the engine kept of that order: the sale entered after a
    // later purchase though dated before it is valued at the cost it met when it was saved (its
    // dates would value it at 10.00: 6 left worth 250.00 where the saves leave 90.00), on a
    // server book restored too (its rows lost the order of their transactions); a document
    // changed in that release (its rows written again after every later one) keeps the place of
    // its first save; every goods' cost, and what its documents recorded of the cost, are what
    // the walk leaves; and the return, opened and saved unchanged, changes nothing.
    void anUpgradedBookEqualsAFreshBook_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("restored");
        QTest::newRow("saved once") << false << false;
        QTest::newRow("restored") << false << true;
        QTest::newRow("the first purchase changed") << true << false;
        QTest::newRow("changed and restored") << true << true;
    }

    void anUpgradedBookEqualsAFreshBook()
    {
        QFETCH(bool, changed);
        QFETCH(bool, restored);
        goodsrows::addGoods("ST3", 0, 30);
        buy("ST3", 10, 10, "2024-03-01");
        buy("ST3", 10, 20, "2024-03-03");
        sell("ST3", 5, 1, "2024-03-02");
        const QString returned = giveBack("ST3", 9, 30, "2024-03-04");
        sell("ST3", 2, 1, "2024-03-05");
        const QList<QStringList> fresh = everything("ST3");
        QCOMPARE(fresh.first(), (QStringList{"4", "60", "15"}));

        const QSqlDatabase db = sql::mainConnection();
        previousrelease::make(db);
        if (changed) {
            previousrelease::changedLast(db, "ReceivingNote", "T002_ReceivingNoteA", "SR1");
        }
        if (restored) {
            previousrelease::restored(db);
        }
        book::migrate(db, book::Schema::Book); // as the book's next open brings it up
        QCOMPARE(book::schemaVersion(sql::mainConnection(), book::Schema::Book),
                 book::latestVersion(book::Schema::Book));
        QCOMPARE(everything("ST3"), fresh);

        const qint64 id = documentui::value("SELECT PurchaseReturnA_ID FROM T002_PurchaseReturnA "
                                            "WHERE PurchaseReturnA_No = ?",
                                            {returned})
                              .toLongLong();
        QVERIFY(documentui::store(purchasing::purchaseReturn())
                    .change(id, purchasingtest::returnToSupplier(
                                    returned, "S001", {line("ST3", 9, 30)}, "2024-03-04"))
                    .saved());
        QCOMPARE(everything("ST3"), fresh);
        sell("ST3", 4);
        QCOMPARE(everything("ST3").first(), (QStringList{"0", "0", "15"}));
    }

    // The demonstration book's goods sold out of every store they are in: none worth 0.00 in
    // every stock report (W01 was left worth 6.00, P01 0.26).
    void theDemonstrationBookSoldOut()
    {
        for (const QString &goods : {QStringLiteral("W01"), QStringLiteral("P01")}) {
            QVERIFY(oneStory(figures(goods)));
            QSqlQuery stores = sql::exec(sql::mainConnection(),
                                         "SELECT Store_ID, Stock_Qty FROM T005_StoreGoodsStock "
                                         "WHERE Goods_No = ? AND Stock_Qty > 0 ORDER BY Store_ID",
                                         {goods});
            QList<std::pair<int, double>> held;
            while (stores.next()) {
                held.append({stores.value(0).toInt(), stores.value(1).toDouble()});
            }
            QVERIFY(!held.isEmpty());
            for (const auto &[store, qty] : held) {
                sell(goods, qty, store);
            }
            const Figures end = figures(goods);
            QCOMPARE(end.qty, 0.0);
            QCOMPARE(end.value, 0.0);
            const QPair<double, double> none{0, 0};
            QCOMPARE(reported(goods), (QList<QPair<double, double>>{none, none, none}));
            // Each store holds none too (W01's 原料仓 showed -15.00, 门市仓 15.00).
            reports::ReportWindow *w =
                reporttest::open("M005_StoreGoodsSum", QDate(2023, 12, 1), QDate(2024, 12, 31));
            search(w, "货品编号", goods);
            const QList<QVariantList> inStores =
                records(w, {"T_Store_Name", "T_Qty_Sum", "T_Amount_Sum"});
            QVERIFY(inStores.size() >= held.size());
            for (const QVariantList &r : inStores) {
                QVERIFY2(r.at(1).toDouble() == 0 && std::round(r.at(2).toDouble() * 100) == 0,
                         qPrintable(r.at(0).toString() + u' ' + r.at(2).toString()));
            }
            // A unit taken back is worth its cost (W01's was worth 16.18 at 1.18).
            takeBack(goods, 1);
            const Figures back = figures(goods);
            QCOMPARE(back.qty, 1.0);
            QCOMPARE(back.value, goods == QLatin1String("W01") ? 1.18 : 17.27);
            QCOMPARE(back.cost, back.value);
        }
    }

    // A store with none holds none after every movement, not only the one that leaves it at
    // none: P01 sold out of both its stores, 10 issued out of 门市仓 at its 17.27, 5 bought at
    // 30.00 into 原料仓 and moved to 门市仓 leave 原料仓 0 units worth 0.00 and 门市仓 5 short
    // at the new cost (they showed -239.90 and +89.90). The purchase's correction and the
    // value moved between stores read apart in the movement detail; the movement summary shows
    // the value moved in a column of its own, its columns adding up in each store.
    void theDemonstrationBookMovesValueBetweenStores()
    {
        QSqlQuery stores = sql::exec(sql::mainConnection(),
                                     "SELECT Store_ID, Stock_Qty FROM T005_StoreGoodsStock WHERE "
                                     "Goods_No = 'P01' AND Stock_Qty > 0 ORDER BY Store_ID");
        QList<std::pair<int, double>> held;
        while (stores.next()) {
            held.append({stores.value(0).toInt(), stores.value(1).toDouble()});
        }
        QCOMPARE(held.size(), 2);
        for (const auto &[store, qty] : held) {
            sell("P01", qty, store);
        }
        reporttest::saveWarehouseDocument(warehouse::storeEOut(), nextNumber("SW"), Day, 3, "D04",
                                          {line("P01", 10, 1)});
        const QString bought = buyInto("P01", 5, 30, 2);
        transfer("P01", 5, 2, 3);
        QCOMPARE(storeFigures("P01"), (QStringList{"2: 0 worth 0.00", "3: -5 worth -150.00"}));

        reports::ReportWindow *w =
            reporttest::open("M005_StoreGoodsList", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, "单    号", bought);
        QCOMPARE(records(w, {"T_TYPE", "T_Store_Name", "T_QTY", "T_AMOUNT"}),
                 (QList<QVariantList>{{"采购收货", "原料仓", 5.0, 150.0},
                                      {"成本调整", "原料仓", 0.0, -127.3},
                                      {"仓库间成本调整", "门市仓", 0.0, -127.3},
                                      {"仓库间成本调整", "原料仓", 0.0, 127.3}}));

        w = reporttest::open("M005_StoreGoodsSum", QDate(2023, 12, 1), QDate(2024, 12, 31));
        search(w, "货品编号", "P01");
        QMap<QString, QVariantList> closing;
        double moved = 0;
        for (const QVariantList &r :
             records(w, {"T_Store_Name", "T_Qty_Sumb", "T_Qty_In_Sum", "T_Qty_Out_Sum", "T_Qty_Sum",
                         "T_Amount_Sumb", "T_Amount_In_Sum", "T_Amount_Out_Sum",
                         "T_Amount_Move_Sum", "T_Amount_Sum"})) {
            const QString store = r.at(0).toString();
            QCOMPARE(r.at(1).toDouble() + r.at(2).toDouble() + r.at(3).toDouble(),
                     r.at(4).toDouble());
            QVERIFY2(std::abs(r.at(5).toDouble() + r.at(6).toDouble() + r.at(7).toDouble() +
                              r.at(8).toDouble() - r.at(9).toDouble()) < 0.005,
                     qPrintable(store));
            moved += r.at(8).toDouble();
            closing.insert(store, {r.at(4), r.at(9)});
        }
        QCOMPARE(closing,
                 (QMap<QString, QVariantList>{{"原料仓", {0.0, 0.0}}, {"门市仓", {-5.0, -150.0}}}));
        QVERIFY(std::abs(moved) < 0.005);
    }
};

NORLO_TEST(TestStockStory)
#include "tst_stockstory.moc"
