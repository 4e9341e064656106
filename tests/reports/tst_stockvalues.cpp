// The stock reports value every movement that does not set the cost at the goods' cost at that
// movement, as the save kept it: a goods bought at two prices, sold before and after its cost
// changed, moved between stores and issued, closes at quantity x cost in the movement detail,
// the movement summary and the actual stock summary alike.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "book/book.h"
#include "core/stock/stockledger.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using documentui::line;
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

    // A book of an earlier build kept its documents' prices: the upgrade values those
    // movements at the goods' cost as it stands; the purchases and opening stock keep theirs.
    void anUpgradeValuesEarlierMovementsAtTheCostNow()
    {
        const QSqlDatabase db = sql::mainConnection();
        sql::exec(db, "UPDATE T005_StockLedger SET Ledger_Price = 10, Ledger_Amount = "
                      "Ledger_Qty * 10 WHERE Goods_No = 'SV1' AND Ledger_Kind = 'SalesBill'");
        sql::exec(db, "DELETE FROM TSchema_Version WHERE Version = 200");
        book::migrate(db, book::Schema::Book);
        QCOMPARE(detail(), (QList<QVariantList>{
                               {"VR1", "采购收货", "成品仓", 7.0, 10.0, 70.0, 20.0, 120.0},
                               {"VB1", "销售开单", "成品仓", 7.3, -4.0, -29.2, 16.0, 90.8},
                               {"VW1", "库存调拨", "成品仓", 7.3, -6.0, -43.8, 10.0, 47.0},
                               {"VW1", "库存调拨", "门市仓", 7.3, 6.0, 43.8, 16.0, 90.8},
                               {"VR2", "采购收货", "成品仓", 12.5, 4.0, 50.0, 20.0, 140.8},
                               {"VB2", "销售开单", "成品仓", 7.3, -5.0, -36.5, 15.0, 104.3},
                               {"VW2", "其他出库", "成品仓", 7.3, -2.0, -14.6, 13.0, 89.7}}));
    }

    // The detail of one goods comes in its order (a document by kind, line and side) straight
    // from an index: no engine sorts it, however long the goods' history.
    void theDetailOfAGoodsIsReadInOrderFromAnIndex()
    {
        const QSqlDatabase db = sql::mainConnection();
        reports::ReportWindow *w = reporttest::open("M005_StoreGoodsList");
        w->setQueryCondition({QStringLiteral("And (T_Goods_No = ?)"), {QStringLiteral("SV1")}});
        QVariantList params;
        QString text = w->statement(params);
        for (const QVariant &value : std::as_const(params)) {
            const QString literal = value.typeId() == QMetaType::QDate
                                        ? value.toDate().toString(QStringLiteral("''yyyy-MM-dd''"))
                                        : u'\'' + value.toString() + u'\'';
            text.replace(text.indexOf(u'?'), 1, literal);
        }
        const bool server = sql::isServer(db);
        if (server) {
            // A table of a few rows is sorted sooner than read by an index: only an order no
            // index gives is sorted now.
            sql::exec(db, QStringLiteral("SET enable_sort = off"));
        }
        QSqlQuery plan = sql::exec(
            db,
            (server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + text);
        QStringList steps;
        while (plan.next()) {
            steps.append(plan.value(plan.record().count() - 1).toString());
        }
        if (server) {
            sql::exec(db, QStringLiteral("RESET enable_sort"));
        }
        const QString all = steps.join(u'\n');
        QVERIFY2(!all.contains(QRegularExpression(QStringLiteral("Sort\\s+\\(cost"))) &&
                     !all.contains(QStringLiteral("ORDER BY")),
                 qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("T005_StockLedger_GoodsDocument"), Qt::CaseInsensitive),
            qPrintable(all));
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
