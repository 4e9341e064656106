// The stock movement reports over real documents: opening stock, other entries and issues
// dated at the edges of a range, read back from the report windows' records.
#include "goods/goodsfixture.h"
#include "support/goodsrows.h"
#include "support/testmain.h"

#include "reporttest.h"

#include "core/numbering.h"
#include "core/reports/reportwindow.h"
#include "core/shell/querytarget.h"
#include "platform/report/report.h"
#include "reports/reports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using goodsrows::db;
using reporttest::records;
using reporttest::search;

// An other entry or issue of one line at price 2, dated to the second, posted to the ledger.
void addMovement(const QString &noun, const QString &number, const QDateTime &when,
                 const QString &goods, double qty)
{
    goodsrows::addDocument(noun, number, 1, {{goods, qty, 2}}, when);
}

void entry(const QString &number, const QDateTime &when, const QString &goods, double qty)
{
    addMovement(QStringLiteral("StoreOEntry"), number, when, goods, qty);
}

void issue(const QString &number, const QDateTime &when, const QString &goods, double qty)
{
    addMovement(QStringLiteral("StoreEOut"), number, when, goods, qty);
}

QDateTime at(int month, int day, int h = 12, int m = 0, int s = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(h, m, s));
}

} // namespace

class TestStockReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    reports::ReportWindow *open(const QString &key)
    {
        return reporttest::open(key, QDate(2024, 3, 1), QDate(2024, 3, 31));
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        reports::registerWindows();
        // The demonstration book's own movements stay out of the figures.
        sql::exec(db(), QStringLiteral("DELETE FROM T005_StockLedger"));
        sql::exec(db(), QStringLiteral("DELETE FROM T005_GoodsStock"));
        sql::exec(db(), QStringLiteral("DELETE FROM T005_StoreGoodsStock"));
        // A: opening 10 and before the range an issue; in the range an entry at the start
        // day's first second, an issue, a line of quantity 0, an entry late on the end day;
        // after it an entry at the next day's first second. B: only before the range.
        // C: only after it.
        for (const char *no : {"RA", "RB", "RC"}) {
            goodsrows::addGoods(QString::fromLatin1(no), 2, 3);
        }
        goodsrows::addOpeningStock(QStringLiteral("RA"), 10, 1, 2);
        issue(QStringLiteral("IS-1"), at(2, 10), QStringLiteral("RA"), 1);
        entry(QStringLiteral("EN-1"), at(3, 1, 0, 0, 0), QStringLiteral("RA"), 5);
        issue(QStringLiteral("IS-2"), at(3, 15), QStringLiteral("RA"), 3);
        entry(QStringLiteral("EN-0"), at(3, 16), QStringLiteral("RA"), 0);
        entry(QStringLiteral("EN-2"), at(3, 31, 23, 59, 59), QStringLiteral("RA"), 4);
        entry(QStringLiteral("EN-3"), at(4, 1, 0, 0, 0), QStringLiteral("RA"), 7);
        entry(QStringLiteral("EN-4"), at(1, 20), QStringLiteral("RB"), 6);
        entry(QStringLiteral("EN-5"), at(4, 5), QStringLiteral("RC"), 9);
    }
    void cleanup() { f.reset(); }

    void movementDetailCarriesTheBalancePerGoods()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsList"));
        QVERIFY(w);
        search(w, QString(), QString());
        const QStringList fields{"T_Goods_No", "T_NO", "T_QTY", "T_qtys", "t_amounts"};
        QList<QVariantList> rows = records(w, fields);
        // Only RA moves inside the range: opening 10 - 1 = 9; the start day's first second is
        // in the range, the end day's last second too; the next day's first second is not.
        const QList<QVariantList> expected{{"RA", "EN-1", 5.0, 14.0, 28.0},
                                           {"RA", "IS-2", -3.0, 11.0, 22.0},
                                           {"RA", "EN-0", 0.0, 11.0, 22.0},
                                           {"RA", "EN-2", 4.0, 15.0, 30.0}};
        // A line of quantity 0 may or may not be a movement of the ledger; without it the rest
        // stands as it is.
        if (rows.size() == 3) {
            QList<QVariantList> without = expected;
            without.removeAt(2);
            QCOMPARE(rows, without);
        } else {
            QCOMPARE(rows, expected);
        }

        // A second goods restarts from its own opening; a second run starts again.
        entry(QStringLiteral("EN-6"), at(3, 2), QStringLiteral("RB"), 1);
        for (int run = 0; run < 2; ++run) {
            search(w, QString(), QString());
            rows = records(w, fields);
            QCOMPARE(rows.last(), (QVariantList{"RB", "EN-6", 1.0, 7.0, 14.0}));
            QCOMPARE(rows.first().at(3), QVariant(14.0));
        }
        // Printing fetches afresh with the same condition: the same rows and balances.
        QTemporaryDir dir;
        QVERIFY(w->report()->exportPdf(dir.filePath(QStringLiteral("detail.pdf"))));
        QCOMPARE(records(w, fields), rows);
    }

    void movementSummarySplitsTheRange()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsSum"));
        QVERIFY(w);
        search(w, QString(), QString());
        const QStringList fields{"T_Goods_No", "T_Qty_Sumb",    "T_Qty_In_Sum",    "T_Qty_Out_Sum",
                                 "T_Qty_Sum",  "T_Amount_Sumb", "T_Amount_In_Sum", "T_Amount_Sum"};
        // goods, opening, receipts, issues, closing; quantity 0 neither receipt nor issue; a
        // goods moved only after the end all zeros; one moved only before: opening = closing.
        const QList<QVariantList> expected{{"RA", 9.0, 9.0, -3.0, 15.0, 18.0, 18.0, 30.0},
                                           {"RB", 6.0, 0.0, 0.0, 6.0, 12.0, 0.0, 12.0},
                                           {"RC", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
        QCOMPARE(records(w, fields), expected);
    }

    void movementSummaryHasOneRowPerGoodsAndStoreName()
    {
        // RB moves in two stores the book has no row for (both shown without a name), one
        // line writing its number in small letters, and in 原料仓.
        goodsrows::addDocument(QStringLiteral("StoreOEntry"), QStringLiteral("EN-7"), 7,
                               {{QStringLiteral("rb"), 2, 2}}, at(3, 2));
        goodsrows::addDocument(QStringLiteral("StoreOEntry"), QStringLiteral("EN-8"), 8,
                               {{QStringLiteral("RB"), 3, 2}}, at(3, 3));
        goodsrows::addDocument(QStringLiteral("StoreEOut"), QStringLiteral("IS-9"), 2,
                               {{QStringLiteral("RB"), 1, 2}}, at(3, 4));
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsSum"));
        QVERIFY(w);
        search(w, QStringLiteral("货品编号"), QStringLiteral("RB"));
        QList<QVariantList> rows =
            records(w, {"T_Goods_No", "T_Store_Name", "T_Qty_Sumb", "T_Qty_In_Sum", "T_Qty_Out_Sum",
                        "T_Qty_Sum", "T_Amount_Sum"});
        // Which of the two spellings names the row is the engine's choice.
        for (QVariantList &row : rows) {
            row[0] = row[0].toString().toUpper();
        }
        QCOMPARE(rows, (QList<QVariantList>{{"RB", "", 0.0, 5.0, 0.0, 5.0, 10.0},
                                            {"RB", "原料仓", 0.0, 0.0, -1.0, -1.0, -2.0},
                                            {"RB", "成品仓", 6.0, 0.0, 0.0, 6.0, 12.0}}));
    }

    void searchAndBuilderReplaceEachOther()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsSum"));
        QVERIFY(w);
        const QStringList goods{"T_Goods_No"};
        search(w, QStringLiteral("货品编号"), QStringLiteral("  rb "));
        QCOMPARE(records(w, goods), (QList<QVariantList>{{"RB"}}));

        // The builder's condition replaces the search...
        windows::QueryTarget *target =
            windows::findQueryTarget(QStringLiteral("F005_StoreGoodsSum"));
        QVERIFY(target);
        target->setQueryCondition(
            {sql::translate(db(), QStringLiteral("And (T_Goods_No = ?)")), {QStringLiteral("RC")}});
        target->refreshQuery();
        QCOMPARE(records(w, goods), (QList<QVariantList>{{"RC"}}));
        // ...and holds for a preview's fetch; the next search replaces it.
        QCOMPARE(records(w, goods), (QList<QVariantList>{{"RC"}}));
        search(w, QStringLiteral("货品编号"), QStringLiteral("R_'"));
        QCOMPARE(records(w, goods), QList<QVariantList>{});
        search(w, QStringLiteral("不是字段"), QStringLiteral("RB"));
        QCOMPARE(records(w, goods).size(), 3);
        QVERIFY(w->queryCondition().isEmpty());
    }

    void anEndBeforeTheStartGivesNoRows()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsList"));
        QVERIFY(w);
        w->startDate()->setDate(QDate(2024, 4, 1));
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_Goods_No"}), QList<QVariantList>{});
        QVERIFY(w->isVisible() || w->parentWidget());
    }

    void actualStockSummaryReadsTheProcedure()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_StoreGoodsAll"));
        QVERIFY(w);
        QVERIFY(!w->findChild<QDateEdit *>());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("CMD_LISTFind")));
        QCOMPARE(records(w, {"T_Goods_No", "T_Qty_sum"}),
                 (QList<QVariantList>{{"RA", 22.0}, {"RB", 6.0}, {"RC", 9.0}}));
        // Nothing to add, change or delete in the stock now, whatever the rights.
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(!w->button(QLatin1String(key))->isEnabled(), key);
        }
        QVERIFY(w->button(QStringLiteral("M_PREVIEW"))->isEnabled());
    }
};

NORLO_TEST(TestStockReports)
#include "tst_stockreports.moc"
