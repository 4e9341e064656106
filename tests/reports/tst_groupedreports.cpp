// Every report window whose template groups its rows shows each group value in one block: the
// rows come ordered by the group's column first, whatever else orders them. Goods moved on
// alternate days (and counted in alternate stores) are what split a group ordered by date.
#include "support/testmain.h"

#include "reporttest.h"

#include "purchasing/purchasingfixture.h"
#include "sales/salesfixture.h"

#include "core/reports/reportwindow.h"
#include "reports/reports.h"
#include "warehouse/warehousekinds.h"

#include <QtTest>

using documentui::line;

// One test runs the real windows over documents made to split a group; the other checks the ORDER
// BY text that keeps the groups whole, on strings alone.
class TestGroupedReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<documentui::DocumentFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<documentui::DocumentFixture>(reports::registerWindows);
        goodsrows::addGoods("GA1", 2, 4);
        goodsrows::addGoods("GA2", 3, 6);
        // Both goods have stock before the transfers and sales below take from it.
        goodsrows::addOpeningStock("GA1", 50, 1, 2);
        goodsrows::addOpeningStock("GA2", 50, 1, 3);
        using namespace warehouse;
        using reporttest::saveWarehouseDocument;
        // Dated 11, 12 and 13 March in this order, the goods read GA1, GA2, GA1 when sorted by
        // date alone, which puts GA1 in two places. Sorting the list or dropping the third entry
        // would leave nothing to detect.
        const QStringList goods{"GA1", "GA2", "GA1"};
        for (int i = 0; i < goods.size(); ++i) {
            // The pattern has room for one digit, so the list of goods can grow to nine entries
            // before the dates stop being valid.
            const QString day = QStringLiteral("2024-03-1%1").arg(i + 1);
            const QString n = QString::number(i + 1);
            saveWarehouseDocument(storeTransfer(), "GT" + n, day, 0, {}, {line(goods.at(i), 1, 2)});
            saveWarehouseDocument(storeEntry(), "GE" + n, day, 1, "D04", {line(goods.at(i), 1, 2)});
            // The count's store alternates 1, 3, 1 for the same reason, so a report grouped by
            // store is split by date order as well. The supplier and the client below alternate
            // likewise.
            saveWarehouseDocument(storeCount(), "GC" + n, day, i == 1 ? 3 : 1, {},
                                  {line(goods.at(i), 1, 2)});
            const documents::DocumentDraft r = purchasingtest::receivingNote(
                "GR" + n, i == 1 ? "S002" : "S001", 1, {line(goods.at(i), 1, 2)}, day);
            reporttest::saveDocument(purchasing::receivingNote(), r.header, r.lines);
            const documents::DocumentDraft b = salestest::bill("GB" + n, i == 1 ? "C001" : "C003",
                                                               1, {line(goods.at(i), 1, 4)}, day);
            reporttest::saveDocument(sales::salesBill(), b.header, b.lines);
        }
    }
    void cleanup() { f.reset(); }

    void eachGroupValueIsOneBlock()
    {
        // The windows are found through the menu table instead of a fixed list, so a report added
        // under M005 is checked without touching this test.
        QSqlQuery keys = sql::exec(sql::mainConnection(),
                                   "SELECT Menu_Key FROM T001_MENU WHERE Menu_Key LIKE 'M005%' "
                                   "ORDER BY Menu_Key");
        QStringList menuKeys;
        while (keys.next()) {
            menuKeys.append(keys.value(0).toString());
        }
        // The keys are copied out and the query is closed before any window opens and runs its own
        // queries.
        keys.finish();
        QStringList grouped;
        for (const QString &key : std::as_const(menuKeys)) {
            // A menu entry may have no registered window; it is skipped, as are windows that do
            // not open and templates without groups.
            if (!windows::findByMenuKey(key)) {
                continue;
            }
            auto *w = reporttest::open(key, QDate(2024, 1, 1), QDate(2024, 12, 31));
            if (!w) {
                continue;
            }
            const QList<report::Group> groups = w->report()->reportTemplate().grid.groups;
            if (groups.isEmpty()) {
                continue;
            }
            grouped.append(key);
            w->refreshList();
            // Only the first group is checked: a value of an inner group may rightly come back
            // under another outer value.
            const QString field = groups.first().byField;
            QStringList seen;
            QString last;
            const QList<QVariantList> rows = reporttest::records(w, {field});
            for (const QVariantList &row : rows) {
                const QString value = row.at(0).toString();
                if (value == last) {
                    continue;
                }
                // A value that differs from the row before but was met earlier has started a
                // second block. With GA1, GA2, GA1 the third row fails here; GA1, GA1, GA2 passes.
                QVERIFY2(!seen.contains(value),
                         qPrintable(QStringLiteral("%1: %2 在两处").arg(key, value)));
                seen.append(value);
                last = value;
            }
        }
        // The windows the templates group: stock, purchasing, sales and dealings.
        for (const char *key : {"M005_StoreTS", "M005_StoreEntryCL", "M005_StoreCount",
                                "M005_StoreGoodsList", "M005_GoodsAllList", "M005_ClientSC"}) {
            // The loop above would pass if it skipped every window, so these keys must have been
            // opened and found grouped.
            QVERIFY2(grouped.contains(QLatin1String(key)), key);
        }
    }

    // The order of a grouped report: its group columns first, unless it starts with them.
    void theGroupColumnsLeadTheOrder_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("expected");
        // The group's column is selected but missing from the order, so it is put in front and the
        // rest follows unchanged.
        QTest::newRow("by date") << "T_A_NO, T_GOODS_NO, T_Date"
                                 << "T_Date, T_LineID" << QStringList{"T_GOODS_NO"}
                                 << "T_GOODS_NO, T_Date, T_LineID";
        // The group is named without the v. prefix and still has to be recognised as leading, so
        // it is not added twice.
        QTest::newRow("already first")
            << "v.T_Goods_No, v.T_Date"
            << "v.T_Goods_No, v.T_Date" << QStringList{"T_Goods_No"} << "v.T_Goods_No, v.T_Date";
        // Sorting by length first still keeps equal numbers together, because the column itself
        // follows, so this order counts as led by the group.
        QTest::newRow("by its length")
            << "T_Client_No, T_DATE"
            << "LENGTH(T_Client_No), T_Client_No, T_DATE" << QStringList{"T_Client_No"}
            << "LENGTH(T_Client_No), T_Client_No, T_DATE";
        // An empty order becomes the group's column alone, with no trailing comma.
        QTest::newRow("no order") << "Store_Name, T_QTY"
                                  << "" << QStringList{"Store_Name"} << "Store_Name";
        // The group's field is not among the selected columns, so it cannot be sorted by and the
        // order stays as given.
        QTest::newRow("a field of the template only")
            << "T_NO, T_DATE"
            << "T_DATE" << QStringList{"T_Label"} << "T_DATE";
        // Names are compared whole: a plain prefix test would take T_Goods_No_2 for T_Goods_No and
        // leave the order without the group's column.
        QTest::newRow("a name inside another")
            << "T_Goods_No_2, T_Goods_No"
            << "T_Goods_No_2" << QStringList{"T_Goods_No"} << "T_Goods_No, T_Goods_No_2";
    }
    // QTest runs this once for each row of the _data slot, and init() runs before each of them
    // too, though the function tested needs none of its documents.
    void theGroupColumnsLeadTheOrder()
    {
        QFETCH(QString, select);
        QFETCH(QString, orderBy);
        QFETCH(QStringList, groups);
        QFETCH(QString, expected);
        QCOMPARE(reports::groupedOrder(select, orderBy, groups), expected);
    }
};

NORLO_TEST(TestGroupedReports)
#include "tst_groupedreports.moc"
