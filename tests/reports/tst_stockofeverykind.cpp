// The stock reports over documents of every kind that moves stock, each saved by its own
// kind's store as its edit window saves it: purchasing, sales (a bill that unpacks a box),
// warehouse, opening stock. The documents of the range are dated today, as the unpacking
// dates its own.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "core/shell/querytarget.h"
#include "platform/decimalsum.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QTemporaryDir>
#include <QtTest>

using documentui::line;
using reporttest::records;
using reporttest::search;

namespace {

const QDate Today = QDate::currentDate();

QString day(int fromToday)
{
    return Today.addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

// A row of the movement detail without its running figures: goods, number, type, store,
// quantity, amount.
QVariantList movement(const QVariantList &row)
{
    return row.mid(0, 6);
}

} // namespace

class TestStockOfEveryKind : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;
    QString boxNo; // the unpacking's documents' number

    reports::ReportWindow *open(const QString &key)
    {
        return reporttest::open(key, Today.addDays(-3), Today);
    }

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        // KX1 moves by every kind; the small package KX2 is short at the sale and one box of
        // KX3 (ten each, in 原料仓) is unpacked for it; KX4 first moves inside the range.
        goodsrows::addGoods("KX1", 5, 10);
        goodsrows::addGoods("KX2", 1, 2);
        goodsrows::addGoods("KX3", 9, 18);
        goodsrows::addGoods("KX4", 3, 6);
        goodsrows::addOpeningStock("KX1", 100, 1, 5);
        goodsrows::addOpeningStock("KX2", 5, 1, 1);
        goodsrows::addOpeningStock("KX3", 3, 2, 9);
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                  "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                  "VALUES (901, 'KX3', 2, 'KX2', 1, 10)");

        using reporttest::saveDocument;
        using reporttest::saveWarehouseDocument;
        const QString t = day(0);
        const auto add = [](const documents::DocumentKind &k, const documents::DocumentDraft &d) {
            saveDocument(k, d.header, d.lines);
        };
        // Before the range.
        add(purchasing::receivingNote(),
            purchasingtest::receivingNote("KR0", "S001", 1, {line("KX1", 10, 6)}, day(-10)));
        // Purchasing.
        add(purchasing::receivingNote(),
            purchasingtest::receivingNote("KR1", "S001", 1, {line("KX1", 20, 6), line("KX4", 4, 3)},
                                          t));
        saveDocument(purchasing::purchaseReturn(),
                     {{"PurchaseReturnA_No", "KP1"},
                      {"PurchaseReturnA_Date", t},
                      {"Supplier_NO", "S001"},
                      {"Store_ID", 1},
                      {"PurchaseReturnA_Note", "收据"},
                      {"PurchaseReturnA_Type", "冲抵往来"},
                      {"PayType_ID", 0},
                      {"Account_ID", 0},
                      {"PurchaseReturnA_Discount", 100}},
                     {line("KX1", 2, 6)});
        saveDocument(purchasing::cashOrder(),
                     {{"CashOrderA_No", "KC1"},
                      {"CashOrderA_Date", t},
                      {"Supplier_NO", "S002"},
                      {"Store_ID", 1},
                      {"CashOrderA_Discount", 100},
                      {"PayType_ID", 1},
                      {"Account_ID", 0}},
                     {line("KX1", 5, 7)});
        // Sales: the bill opens a box of KX3 for KX2.
        add(sales::salesBill(),
            salestest::bill("KB1", "C003", 1, {line("KX1", 8, 10), line("KX2", 12, 2)}, t));
        saveDocument(sales::salesCash(),
                     {{"SalesCashA_No", "KS1"},
                      {"SalesCashA_Date", t},
                      {"Client_NO", "C003"},
                      {"Store_ID", 1},
                      {"SalesCashA_Discount", 100},
                      {"SalesCashA_NoteNo", QString()},
                      {"PayType_ID", 1},
                      {"Account_ID", 2}},
                     {line("KX1", 3, 10)});
        saveDocument(sales::salesReturn(),
                     {{"SalesReturnA_No", "KT1"},
                      {"SalesReturnA_Date", t},
                      {"Client_NO", "C003"},
                      {"Store_ID", 1},
                      {"SalesReturnA_Note", QString()},
                      {"SalesReturnA_Discount", 100},
                      {"SalesReturnA_Type", "冲抵往来"},
                      {"PayType_ID", 1},
                      {"Account_ID", 2}},
                     {line("KX1", 1, 10)});
        // Warehouse; the count moves nothing.
        using namespace warehouse;
        saveWarehouseDocument(storeEntry(), "KW1", t, 1, "D04", {line("KX1", 4, 9)});
        saveWarehouseDocument(storeReceipt(), "KW2", t, 1, "D02",
                              {line("KX1", 6, 9), line("KX4", 1, 3)});
        saveWarehouseDocument(storeCredit(), "KW3", t, 1, "D02", {line("KX1", 2, 9)});
        saveWarehouseDocument(storeOEntry(), "KW4", t, 1, "D04", {line("KX1", 3, 9)});
        saveWarehouseDocument(storeEOut(), "KW5", t, 1, "D04", {line("KX1", 1, 9)});
        saveWarehouseDocument(storeTransfer(), "KW6", t, 0, {}, {line("KX1", 7, 9)});
        saveWarehouseDocument(storeCount(), "KW7", t, 3, {}, {line("KX1", 50, 9)});
        boxNo = documentui::value("SELECT StoreEOutA_No FROM T004_StoreEOutA WHERE "
                                  "StoreEOutA_No LIKE 'BOX-%' ORDER BY StoreEOutA_ID DESC")
                    .toString();
        QVERIFY(boxNo.startsWith("BOX-" + Today.toString("yyyyMMdd")));
    }
    void cleanup() { f.reset(); }

    // Every movement of the range in goods and number order, each goods' balance carried from
    // its own opening; a transfer's two sides cancel in quantity and in amount.
    void movementDetailOverEveryKind()
    {
        reports::ReportWindow *w = open("M005_StoreGoodsList");
        QVERIFY(w);
        search(w, "货品编号", "KX");
        const QStringList fields{"T_Goods_No", "T_NO",     "T_TYPE", "T_Store_Name",
                                 "T_QTY",      "T_AMOUNT", "T_qtys", "t_amounts"};
        QList<QVariantList> rows = records(w, fields);
        // The movements that set no cost at the average the stock held then (KX1: 703.00 on 133
        // after the purchases of the range, 5.2857 a unit, its cost 5.29; KX3: 9.00); the box's
        // ten units of KX2 bring in the 9.00 the box took out (KX2: 14.00 on 15, 0.9333 a
        // unit); a transfer's out-leg first, its in-leg bringing what it took out.
        const QList<QVariantList> expected{{"KX1", "KB1", "销售开单", "成品仓", -8.0, -42.29},
                                           {"KX1", "KC1", "现金采购", "成品仓", 5.0, 35.0},
                                           {"KX1", "KP1", "采购退货", "成品仓", -2.0, -12.0},
                                           {"KX1", "KR1", "采购收货", "成品仓", 20.0, 120.0},
                                           {"KX1", "KS1", "现金销售", "成品仓", -3.0, -15.86},
                                           {"KX1", "KT1", "销售退货", "成品仓", 1.0, 5.29},
                                           {"KX1", "KW1", "成品入库", "成品仓", 4.0, 21.14},
                                           {"KX1", "KW2", "领料单", "成品仓", -6.0, -31.71},
                                           {"KX1", "KW3", "退料单", "成品仓", 2.0, 10.57},
                                           {"KX1", "KW4", "其它入库", "成品仓", 3.0, 15.86},
                                           {"KX1", "KW5", "其他出库", "成品仓", -1.0, -5.29},
                                           {"KX1", "KW6", "库存调拨", "成品仓", -7.0, -37.0},
                                           {"KX1", "KW6", "库存调拨", "门市仓", 7.0, 37.0},
                                           {"KX2", boxNo, "其它入库", "成品仓", 10.0, 9.0},
                                           {"KX2", "KB1", "销售开单", "成品仓", -12.0, -11.2},
                                           {"KX3", boxNo, "其他出库", "原料仓", -1.0, -9.0},
                                           {"KX4", "KR1", "采购收货", "成品仓", 4.0, 12.0},
                                           {"KX4", "KW2", "领料单", "成品仓", -1.0, -3.0}};
        QCOMPARE(rows.size(), expected.size());
        // Each goods' opening (quantity, amount): opening stock and what came before the range;
        // KX4 first moves inside it.
        const QHash<QString, std::pair<double, double>> opening{
            {"KX1", {110, 560}}, {"KX2", {5, 5}}, {"KX3", {3, 27}}, {"KX4", {0, 0}}};
        // The balances are carried to the cent, as decimals.
        QString goods;
        DecimalSum qty;
        DecimalSum amount;
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(movement(rows.at(i)), expected.at(i));
            if (rows.at(i).at(0).toString() != goods) {
                goods = rows.at(i).at(0).toString();
                qty = DecimalSum();
                amount = DecimalSum();
                qty.add(opening.value(goods).first);
                amount.add(opening.value(goods).second);
            }
            qty.add(rows.at(i).at(4).toDouble());
            amount.add(rows.at(i).at(5).toDouble());
            QCOMPARE(rows.at(i).mid(6), (QVariantList{qty.value(), amount.value()}));
        }
        // Closing balances: the last row of each goods.
        QCOMPARE(rows.at(12).mid(6), (QVariantList{125.0, 660.71}));
        QCOMPARE(rows.at(14).mid(6), (QVariantList{3.0, 2.8}));
        QCOMPARE(rows.at(15).mid(6), (QVariantList{2.0, 18.0}));
        QCOMPARE(rows.at(17).mid(6), (QVariantList{3.0, 9.0}));

        // Searched by store: only the rows of the stores whose name begins with the text.
        search(w, "仓    库", "门市");
        QList<QVariantList> shop;
        for (const QVariantList &row : records(w, fields)) {
            if (row.at(0).toString().startsWith("KX")) {
                shop.append(movement(row));
            }
            QCOMPARE(row.at(3).toString(), QString("门市仓"));
        }
        QCOMPARE(shop, (QList<QVariantList>{{"KX1", "KW6", "库存调拨", "门市仓", 7.0, 37.0}}));

        // One goods by the builder's condition, then printed: every run starts again from that
        // goods' own opening.
        windows::QueryTarget *target = windows::findQueryTarget("F005_StoreGoodsList");
        QVERIFY(target);
        target->setQueryCondition({"And (T_Goods_No = ?)", {QStringLiteral("KX4")}});
        target->refreshQuery();
        const QList<QVariantList> kx4{{"KX4", "KR1", "采购收货", "成品仓", 4.0, 12.0, 4.0, 12.0},
                                      {"KX4", "KW2", "领料单", "成品仓", -1.0, -3.0, 3.0, 9.0}};
        QCOMPARE(records(w, fields), kx4);
        QTemporaryDir dir;
        QVERIFY(w->report()->exportPdf(dir.filePath("kx4.pdf")));
        QCOMPARE(records(w, fields), kx4);
    }

    // Per goods and store: opening, receipts, issues and closing; the transfer moves value
    // from one store to the other; the actual stock agrees with the closing balance.
    void movementSummaryAndActualStockOverEveryKind()
    {
        reports::ReportWindow *w = open("M005_StoreGoodsSum");
        QVERIFY(w);
        search(w, "货品编号", "KX");
        const QStringList fields{
            "T_Goods_No", "T_Store_Name",  "T_Qty_Sumb",      "T_Qty_In_Sum",     "T_Qty_Out_Sum",
            "T_Qty_Sum",  "T_Amount_Sumb", "T_Amount_In_Sum", "T_Amount_Out_Sum", "T_Amount_Sum"};
        const QList<QVariantList> expected{
            {"KX1", "成品仓", 110.0, 35.0, -27.0, 118.0, 560.0, 207.86, -144.15, 623.71},
            {"KX1", "门市仓", 0.0, 7.0, 0.0, 7.0, 0.0, 37.0, 0.0, 37.0},
            {"KX2", "成品仓", 5.0, 10.0, -12.0, 3.0, 5.0, 9.0, -11.2, 2.8},
            {"KX3", "原料仓", 3.0, 0.0, -1.0, 2.0, 27.0, 0.0, -9.0, 18.0},
            {"KX4", "成品仓", 0.0, 4.0, -1.0, 3.0, 0.0, 12.0, -3.0, 9.0}};
        QCOMPARE(records(w, fields), expected);

        reports::ReportWindow *all = open("M005_StoreGoodsAll");
        QVERIFY(all);
        QComboBox *field = testui::child<QComboBox>(all, "C_Search_Field");
        // 货品编号 chosen from the list with the arrow key.
        field->setCurrentIndex(1);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->currentText(), QString("货品编号"));
        testui::child<QComboBox>(all, "C_Search_Text")->setEditText(" KX1 ");
        testui::click(all, "CMD_Search");
        QCOMPARE(records(all, {"T_Goods_No", "T_Qty_sum"}).value(0), (QVariantList{"KX1", 125.0}));
    }
};

NORLO_TEST(TestStockOfEveryKind)
#include "tst_stockofeverykind.moc"
