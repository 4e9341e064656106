// The warehouse document reports over documents saved as their windows save them, in June
// 2025 (the demonstration book has none then), read back from the report windows' records.
#include "support/testmain.h"

#include "reporttest.h"

#include "support/documentfixture.h"
#include "support/documentui.h"
#include "support/goodsrows.h"

#include "core/shell/querytarget.h"
#include "pickers/queryfields.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QTemporaryDir>
#include <QtTest>

using documentui::line;
using reporttest::records;
using reporttest::search;

namespace {

const QDate Start(2025, 6, 1);
const QDate End(2025, 6, 30);

} // namespace

class TestWarehouseReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;

    reports::ReportWindow *open(const QString &key)
    {
        reports::ReportWindow *w = reporttest::open(key, Start, End);
        if (w) {
            search(w, QString(), QString());
        }
        return w;
    }

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        goodsrows::Goods wrench;
        wrench.no = "W1";
        wrench.name = "扳手";
        wrench.spec = "8寸";
        wrench.unit = "把";
        goodsrows::addGoods(wrench);
        goodsrows::Goods pliers = wrench;
        pliers.no = "W2";
        pliers.name = "钳子";
        pliers.spec = "6寸";
        goodsrows::addGoods(pliers);
        for (int store : {1, 3}) {
            goodsrows::addOpeningStock("W1", 100, store, 2);
            goodsrows::addOpeningStock("W2", 100, store, 5);
        }
        using namespace warehouse;
        using reporttest::saveWarehouseDocument;
        saveWarehouseDocument(storeOEntry(), "OE0", "2025-05-31", 1, "D04", {line("W1", 9, 2)});
        saveWarehouseDocument(storeOEntry(), "OE1", "2025-06-02", 1, "D04",
                              {line("W1", 3, 2), line("W2", 1, 5)});
        saveWarehouseDocument(storeEOut(), "EO1", "2025-06-02", 1, "D02", {line("W1", 1, 2)});
        saveWarehouseDocument(storeEOut(), "EO2", "2025-06-03", 3, "D02", {line("W2", 2, 5)});
        saveWarehouseDocument(storeReceipt(), "RC1", "2025-06-04", 1, "D02",
                              {line("W1", 4, 2), line("W2", 1, 5)});
        saveWarehouseDocument(storeReceipt(), "RC2", "2025-06-05", 1, "D04", {line("W1", 2, 2)});
        saveWarehouseDocument(storeCredit(), "CR1", "2025-06-06", 1, "D02", {line("W1", 1, 2)});
        saveWarehouseDocument(storeEntry(), "EN1", "2025-06-07", 1, "D04", {line("W1", 10, 3)});
        saveWarehouseDocument(storeTransfer(), "TR1", "2025-06-08", 0, {},
                              {line("W1", 5, 2), line("W2", 1, 5)});
        saveWarehouseDocument(storeCount(), "CT1", "2025-06-09", 3, {}, {line("W1", 5, 2)});
        saveWarehouseDocument(storeOEntry(), "OE9", "2025-07-01", 1, "D04", {line("W1", 9, 2)});
    }
    void cleanup() { f.reset(); }

    // Every window over the whole range: its caption, its rows in its order, its figures.
    void eachWindowShowsItsLines_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QVariantList>>("expected");
        const QStringList transfer{"T_A_NO",         "T_GOODS_NO",       "T_GOODS_UINT",
                                   "Store_Name_Out", "Store_Name_Entry", "T_SumQty",
                                   "T_TOTAL"};
        const QList<QVariantList> transferRows{{"TR1", "W1", "把", "成品仓", "门市仓", 5.0, 10.0},
                                               {"TR1", "W2", "把", "成品仓", "门市仓", 1.0, 5.0}};
        QTest::newRow("transfer summary") << "M005_StoreTS"
                                          << "库存调拨汇总" << transfer << transferRows;
        QTest::newRow("transfer detail") << "M005_StoreTSList"
                                         << "库存调拨明细汇总" << transfer << transferRows;
        QTest::newRow("count summary")
            << "M005_StoreCount"
            << "库存盘点汇总"
            << QStringList{"Store_Name", "T_Operator", "T_GOODS_NAME", "T_SumQty", "T_TOTAL"}
            << QList<QVariantList>{{"门市仓", "王强", "扳手", 5.0, 10.0}};
        QTest::newRow("count detail")
            << "M005_StoreCountList"
            << "库存盘点明细汇总" << QStringList{"T_A_NO", "T_Goods_Spec", "Store_Name", "T_SumQty"}
            << QList<QVariantList>{{"CT1", "8寸", "门市仓", 5.0}};
        QTest::newRow("other entries and issues")
            << "M005_StoreOEList"
            << "成品出入库明细汇总" << QStringList{"T_NO",     "T_GOODS_NO",   "T_QTY",
                                                   "T_AMOUNT", "T_DEPARTMENT", "T_STORE_NAME"}
            << QList<QVariantList>{{"EO1", "W1", 1.0, 2.0, "销售部", "成品仓"},
                                   {"OE1", "W1", 3.0, 6.0, "仓储部", "成品仓"},
                                   {"OE1", "W2", 1.0, 5.0, "仓储部", "成品仓"},
                                   {"EO2", "W2", 2.0, 10.0, "销售部", "门市仓"}};
        // An issue and an entry of one goods, day and store: one row with both sums.
        QTest::newRow("other entry and issue sums")
            << "M005_StoreOE"
            << "其他出入库"
            << QStringList{"T_Goods_No",    "T_Store_Name",       "T_Qty_OEntrySum",
                           "T_Qty_EOutSum", "T_Amount_OEntrySum", "T_Amount_EOutSum"}
            << QList<QVariantList>{{"W1", "成品仓", 3.0, 1.0, 6.0, 2.0},
                                   {"W2", "成品仓", 1.0, 0.0, 5.0, 0.0},
                                   {"W2", "门市仓", 0.0, 2.0, 0.0, 10.0}};
        QTest::newRow("requisitions and returns")
            << "M005_StoreRPCList"
            << "部门领用明细汇总" << QStringList{"T_NO", "T_GOODS_NAME", "T_QTY", "T_DEPARTMENT"}
            << QList<QVariantList>{{"RC1", "扳手", 4.0, "销售部"},
                                   {"RC1", "钳子", 1.0, "销售部"},
                                   {"RC2", "扳手", 2.0, "仓储部"},
                                   {"CR1", "扳手", 1.0, "销售部"}};
        QTest::newRow("requisition sums")
            << "M005_StoreRPC"
            << "部门领用汇总"
            << QStringList{"T_GOODS_NO",       "T_GOODS_NAME",       "T_Qty_CreditSum",
                           "T_Qty_ReceiptSum", "T_Amount_CreditSum", "T_Amount_ReceiptSum"}
            << QList<QVariantList>{{"W1", "扳手", 1.0, 6.0, 2.0, 12.0},
                                   {"W2", "钳子", 0.0, 1.0, 0.0, 5.0}};
        const QStringList entry{"T_A_NO",       "T_GOODS_NO",   "T_GOODS_NAME", "T_QTY",
                                "T_STORE_NAME", "T_Department", "T_SUMQTY",     "T_TOTAL"};
        const QList<QVariantList> entryRows{
            {"EN1", "W1", "扳手", 10.0, "成品仓", "仓储部", 10.0, 30.0}};
        QTest::newRow("finished goods summary") << "M005_StoreEntryCL"
                                                << "生产入库管理" << entry << entryRows;
        QTest::newRow("finished goods detail") << "M005_StoreEntryCList"
                                               << "成品入库明细汇总" << entry << entryRows;
    }
    void eachWindowShowsItsLines()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QStringList, fields);
        QFETCH(QList<QVariantList>, expected);
        reports::ReportWindow *w = open(key);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(records(w, fields), expected);
        // Printed, the same rows come again.
        QTemporaryDir dir;
        QVERIFY(w->report()->exportPdf(dir.filePath("report.pdf")));
        QCOMPARE(records(w, fields), expected);
    }

    // The requisition summary searched by number or department sums only the matching lines;
    // its detail searched by number keeps the numbers that begin with the text, and a field
    // text that is no caption shows the whole range again.
    void requisitionsSearched()
    {
        reports::ReportWindow *w = open("M005_StoreRPC");
        const QStringList sums{"T_GOODS_NO", "T_Qty_CreditSum", "T_Qty_ReceiptSum",
                               "T_Amount_ReceiptSum"};
        search(w, "单    号", "RC2");
        QCOMPARE(records(w, sums), (QList<QVariantList>{{"W1", 0.0, 2.0, 4.0}}));
        search(w, "部    门", "销售");
        QCOMPARE(records(w, sums),
                 (QList<QVariantList>{{"W1", 1.0, 4.0, 8.0}, {"W2", 0.0, 1.0, 5.0}}));

        reports::ReportWindow *detail = open("M005_StoreRPCList");
        search(detail, "单号", "rc");
        QCOMPARE(records(detail, {"T_NO"}), (QList<QVariantList>{{"RC1"}, {"RC1"}, {"RC2"}}));
        search(detail, "部门", "仓储");
        QCOMPARE(records(detail, {"T_NO"}), (QList<QVariantList>{{"RC2"}}));
        search(detail, "单    号", "rc");
        QCOMPARE(records(detail, {"T_NO"}).size(), 4);
    }

    // The other entries and issues make one row per goods, day and store name: a second entry
    // of the day writing the goods in small letters adds to the first, and an issue from a
    // store the catalog no longer has, under its header's name, adds to the store of that name.
    void otherSumsMeetPerGoodsDayAndStoreName()
    {
        using namespace warehouse;
        using reporttest::saveWarehouseDocument;
        saveWarehouseDocument(storeOEntry(), "OE2", "2025-06-02", 1, "D04", {line("w1", 2, 2)});
        saveWarehouseDocument(storeEOut(), "EO3", "2025-06-03", 3, "D02", {line("W2", 1, 5)});
        sql::exec(sql::mainConnection(),
                  "UPDATE T004_StoreEOutA SET Store_ID = 9 WHERE StoreEOutA_No = 'EO3'");
        reports::ReportWindow *w = open("M005_StoreOE");
        QVERIFY(w);
        QList<QVariantList> rows =
            records(w, {"T_Goods_No", "T_Date", "T_Store_Name", "T_Qty_OEntrySum", "T_Qty_EOutSum",
                        "T_Amount_OEntrySum", "T_Amount_EOutSum"});
        // Which of the two spellings names the row is the engine's choice.
        for (QVariantList &row : rows) {
            row[0] = row[0].toString().toUpper();
            row[1] = row[1].toDate();
        }
        QCOMPARE(rows,
                 (QList<QVariantList>{{"W1", QDate(2025, 6, 2), "成品仓", 5.0, 1.0, 10.0, 2.0},
                                      {"W2", QDate(2025, 6, 2), "成品仓", 1.0, 0.0, 5.0, 0.0},
                                      {"W2", QDate(2025, 6, 3), "门市仓", 0.0, 3.0, 0.0, 15.0}}));
    }

    // A detail list's kinds come each in the report's order and are merged, not sorted
    // together: a first screen of a year's lines without sorting them all.
    void detailListsMergeTheirKinds_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::newRow("requisitions") << "M005_StoreRPCList";
        QTest::newRow("other entries and issues") << "M005_StoreOEList";
    }

    void detailListsMergeTheirKinds()
    {
        if (sql::isServer(sql::mainConnection())) {
            QSKIP("the embedded engine's plan; the bench times the server's");
        }
        QFETCH(QString, menuKey);
        reports::ReportWindow *w = open(menuKey);
        QVERIFY(w);
        const QString plan = reporttest::planOf(w);
        QVERIFY2(plan.startsWith(QStringLiteral("MERGE (UNION ALL)\n")), qPrintable(plan));
    }

    // A finished-goods line whose goods left the catalog is still listed, without names; a
    // search on the goods name passes it over.
    void aLineOfAGoodsNoLongerInTheCatalog()
    {
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T004_StoreEntryB (StoreEntryB_ID, StoreEntryB_No, Goods_No, "
                  "StoreEntryB_Qty, StoreEntryB_Amount) VALUES (9901, 'EN1', 'ZZ9', 1, 1)");
        reports::ReportWindow *w = open("M005_StoreEntryCList");
        const QStringList fields{"T_GOODS_NO", "T_GOODS_NAME", "T_GOODS_SPEC", "T_GOODS_UNIT"};
        QCOMPARE(records(w, fields),
                 (QList<QVariantList>{{"W1", "扳手", "8寸", "把"}, {"ZZ9", "", "", ""}}));
        search(w, "货品名称", "");
        QCOMPARE(records(w, fields), (QList<QVariantList>{{"W1", "扳手", "8寸", "把"}}));
        search(w, "货品编号", "zz");
        QCOMPARE(records(w, {"T_GOODS_NO"}), (QList<QVariantList>{{"ZZ9"}}));
    }

    // The transfer summary and detail over the same range and search give the same rows.
    void transferSummaryAndDetailAgree()
    {
        const QStringList fields{"T_A_NO", "T_GOODS_NO", "T_SumQty", "T_TOTAL"};
        QList<QList<QVariantList>> seen;
        for (const char *key : {"M005_StoreTS", "M005_StoreTSList"}) {
            reports::ReportWindow *w = open(QLatin1String(key));
            search(w, "货品名称", "钳");
            seen.append(records(w, fields));
        }
        QCOMPARE(seen.at(0), (QList<QVariantList>{{"TR1", "W2", 1.0, 5.0}}));
        QCOMPARE(seen.at(1), seen.at(0));
    }

    // Every field the query-condition builder offers a window names a column of its source:
    // each, as the builder hands it over, narrows the rows without a database error.
    void everyBuilderFieldFilters_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name :
             {"F005_StoreTS", "F005_StoreTSList", "F005_StoreCount", "F005_StoreCountList",
              "F005_StoreEntryCL", "F005_StoreEntryCList", "F005_StoreOE", "F005_StoreOEList",
              "F005_StoreRPC", "F005_StoreRPCList"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void everyBuilderFieldFilters()
    {
        QFETCH(QString, window);
        const QList<pickers::QueryField> fields = pickers::queryFieldsFor(window);
        QVERIFY(!fields.isEmpty());
        reports::ReportWindow *w = open("M005_" + window.mid(5));
        QVERIFY(w);
        const int all = records(w, {"T_GOODS_NO"}).size();
        QVERIFY(all > 0);
        windows::QueryTarget *target = windows::findQueryTarget(window);
        QVERIFY(target);
        for (const pickers::QueryField &field : fields) {
            target->setQueryCondition(
                {sql::translate(sql::mainConnection(), "And (" + field.column + " {like} ?)"),
                 {QStringLiteral("%")}});
            target->refreshQuery();
            QVERIFY2(records(w, {"T_GOODS_NO"}).size() <= all, qPrintable(field.column));
            target->setQueryCondition(
                {"And (" + field.column + " = ?)", {QStringLiteral("没有这个")}});
            target->refreshQuery();
            QVERIFY2(records(w, {"T_GOODS_NO"}).isEmpty(), qPrintable(field.column));
        }
    }
};

NORLO_TEST(TestWarehouseReports)
#include "tst_warehousereports.moc"
