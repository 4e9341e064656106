#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "support/bookfixture.h"
#include "support/goodsrows.h"

#include <QTest>

#include <memory>

using documents::DocumentDraft;
using documents::DocumentLine;
using documents::DocumentStore;
using goodsrows::addGoods;
using goodsrows::addOpeningStock;
using testbook::value;

namespace {

// A bill that takes goods out of a store, made for these tests: its tables, its movements and
// its kind, with the automatic unpacking. A line whose remark is "fail" is refused by the
// line table itself, after the unpacking has run.
const char BillTables[] = R"(
CREATE TABLE T099_TestBillA (
    TestBillA_ID INTEGER NOT NULL PRIMARY KEY,
    TestBillA_No {ci_text} NOT NULL UNIQUE,
    TestBillA_Date {date},
    TestBillA_CHECK INTEGER NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    TestBillA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestBillA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE TABLE T099_TestBillB (
    TestBillB_ID INTEGER NOT NULL PRIMARY KEY,
    TestBillB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    TestBillB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestBillB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestBillB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestBillB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestBillB_Remark TEXT CHECK (TestBillB_Remark IS NULL OR TestBillB_Remark <> 'fail')
);
CREATE VIEW V005_Move_TestBill AS
SELECT 'TestBill' AS Move_Kind, b.TestBillB_ID AS Move_LineID, 0 AS Move_Side,
       a.TestBillA_No AS Move_No,
       'bill' AS Move_Type, a.TestBillA_Date AS Move_Date, a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No, -b.TestBillB_Qty AS Move_Qty, b.TestBillB_Price AS Move_Price,
       -b.TestBillB_Amount AS Move_Amount, '' AS Move_Partner, 0 AS Move_AtCost
FROM T099_TestBillA a JOIN T099_TestBillB b ON b.TestBillB_No = a.TestBillA_No;
)";

documents::DocumentKind billKind()
{
    documents::DocumentKind k;
    k.noun = QStringLiteral("TestBill");
    k.caption = QStringLiteral("测试销售单");
    k.headerTable = QStringLiteral("T099_TestBillA");
    k.lineTable = QStringLiteral("T099_TestBillB");
    k.header.id = QStringLiteral("TestBillA_ID");
    k.header.number = QStringLiteral("TestBillA_No");
    k.header.date = QStringLiteral("TestBillA_Date");
    k.header.check = QStringLiteral("TestBillA_CHECK");
    k.header.store = QStringLiteral("Store_ID");
    k.header.sumQty = QStringLiteral("TestBillA_SumQty");
    k.header.amount = QStringLiteral("TestBillA_Amount");
    k.line.id = QStringLiteral("TestBillB_ID");
    k.line.number = QStringLiteral("TestBillB_No");
    k.line.qty = QStringLiteral("TestBillB_Qty");
    k.line.dprice = QStringLiteral("TestBillB_DPrice");
    k.line.price = QStringLiteral("TestBillB_Price");
    k.line.amount = QStringLiteral("TestBillB_Amount");
    k.line.remark = QStringLiteral("TestBillB_Remark");
    k.checks = {
        {documents::HeaderCheck::Required, k.header.number, QStringLiteral("提示:单号不能为空!")}};
    k.effects.stockKind = QStringLiteral("TestBill");
    k.effects.unpacking = true;
    return k;
}

// A payment made for these tests: each line settles a document, the header keeps the sums of
// the amounts settled and of the actual payments.
const char PayTables[] = R"(
CREATE TABLE T099_TestPayA (
    TestPayA_ID INTEGER NOT NULL PRIMARY KEY,
    TestPayA_No {ci_text} NOT NULL UNIQUE,
    TestPayA_Date {date},
    TestPayA_CHECK INTEGER NOT NULL DEFAULT 0,
    TestPayA_APay DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestPayA_DPay DOUBLE PRECISION NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE TABLE T099_TestPayB (
    TestPayB_ID INTEGER NOT NULL PRIMARY KEY,
    TestPayB_No {ci_text} NOT NULL,
    Bill_No {ci_text},
    TestPayB_APay DOUBLE PRECISION NOT NULL DEFAULT 0,
    TestPayB_DPay DOUBLE PRECISION NOT NULL DEFAULT 0
);
)";

documents::DocumentKind payKind()
{
    documents::DocumentKind k;
    k.noun = QStringLiteral("TestPay");
    k.headerTable = QStringLiteral("T099_TestPayA");
    k.lineTable = QStringLiteral("T099_TestPayB");
    k.header.id = QStringLiteral("TestPayA_ID");
    k.header.number = QStringLiteral("TestPayA_No");
    k.header.date = QStringLiteral("TestPayA_Date");
    k.header.check = QStringLiteral("TestPayA_CHECK");
    k.line = {};
    k.line.goods.clear();
    k.line.id = QStringLiteral("TestPayB_ID");
    k.line.number = QStringLiteral("TestPayB_No");
    k.line.sourceNo = QStringLiteral("Bill_No");
    k.gridType = documents::GridType::Settlement;
    k.settlement.settledColumn = QStringLiteral("TestPayB_APay");
    k.settlement.actualColumn = QStringLiteral("TestPayB_DPay");
    k.settlement.headerSettledColumn = QStringLiteral("TestPayA_APay");
    k.settlement.headerActualColumn = QStringLiteral("TestPayA_DPay");
    return k;
}

DocumentLine settled(const QString &billNo, double amount, double actual)
{
    DocumentLine l;
    l.sourceNo = billNo;
    l.values = {{QStringLiteral("TestPayB_APay"), amount},
                {QStringLiteral("TestPayB_DPay"), actual}};
    return l;
}

DocumentLine line(const QString &goods, double qty, int row, const QString &remark = {})
{
    DocumentLine l;
    l.goodsNo = goods;
    l.qty = qty;
    l.dprice = 4;
    l.price = 4;
    l.amount = qty * 4;
    l.remark = remark;
    l.gridRow = row;
    return l;
}

DocumentDraft bill(const QString &number, const QList<DocumentLine> &lines)
{
    DocumentDraft d;
    d.header = {{"TestBillA_No", number}, {"TestBillA_Date", QDate(2024, 3, 8)}, {"Store_ID", 3}};
    d.lines = lines;
    return d;
}

double stockOf(const QString &goodsNo)
{
    return stock::goodsSum(sql::mainConnection(), goodsNo).value_or(0);
}

int unpackings()
{
    return value("SELECT COUNT(*) FROM T004_StoreEOutA").toInt() +
           value("SELECT COUNT(*) FROM T004_StoreOEntryA").toInt();
}

} // namespace

// The save pipeline's own steps on a kind of the tests' making: the automatic unpacking
// (inside the save, after its checks, against the stock without the stored lines, per goods,
// undone with the save) and the refusal of lines naming goods that are gone.
class TestSavePipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;
    documents::DocumentKind kind = billKind();

    DocumentStore store() const { return DocumentStore(kind, db); }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
        sql::runScript(db, QLatin1String(BillTables));
        sql::exec(db, "DELETE FROM T001_Store WHERE Store_ID IN (2, 3)");
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (2, '原料仓'), "
                      "(3, '门市仓')");
        // Small package S: 5 in store 3; big package B (10 S each): 3 in store 2.
        addGoods("S", 3, 4);
        addGoods("B", 25, 30);
        addOpeningStock("S", 5, 3);
        addOpeningStock("B", 3, 2);
        sql::exec(db, "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                      "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                      "VALUES (1, 'B', 2, 'S', 3, 10)");
    }
    void cleanup()
    {
        db = QSqlDatabase();
        f.reset();
    }

    // Two lines of S that are short only together open one box for both, before the lines
    // take their goods out.
    void unpackingTakesEachGoodsOnce()
    {
        const documents::SaveResult saved =
            store().add(bill("BILL-1", {line("S", 8, 1), line("s", 7, 2)}));
        QVERIFY(saved.saved());
        QCOMPARE(value("SELECT COUNT(*) FROM T004_StoreEOutA").toInt(), 1);
        QCOMPARE(value("SELECT StoreEOutB_Qty FROM T004_StoreEOutB").toDouble(), 1.0);
        QCOMPARE(value("SELECT StoreOEntryB_Qty FROM T004_StoreOEntryB").toDouble(), 10.0);
        QCOMPARE(stockOf("B"), 2.0);
        QCOMPARE(stockOf("S"), 0.0);
    }

    // A changed bill counts what its stored lines took as there: saved again as it was, it
    // opens nothing; asking 3 more opens one box more.
    void aChangedBillCountsItsOwnLines()
    {
        const documents::SaveResult saved = store().add(bill("BILL-2", {line("S", 15, 1)}));
        QVERIFY(saved.saved());
        QCOMPARE(unpackings(), 2);
        QVERIFY(store().change(saved.id, bill("BILL-2", {line("S", 15, 1)})).saved());
        QCOMPARE(unpackings(), 2);
        QCOMPARE(stockOf("S"), 0.0);
        QVERIFY(store().change(saved.id, bill("BILL-2", {line("S", 18, 1)})).saved());
        QCOMPARE(unpackings(), 4);
        QCOMPARE(stockOf("B"), 1.0);
        QCOMPARE(stockOf("S"), 7.0);
    }

    // A refused save opens nothing; a save that fails after the unpacking takes it back with
    // everything else.
    void unpackingGoesWithTheSave()
    {
        const documents::SaveResult refused = store().add(bill(" ", {line("S", 15, 1)}));
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->message, QString("提示:单号不能为空!"));
        QCOMPARE(unpackings(), 0);
        bool failed = false;
        try {
            store().add(bill("BILL-3", {line("S", 15, 1), line("S", 1, 2, "fail")}));
        } catch (const sql::Error &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(unpackings(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM T004_StoreEOutB").toInt(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM T099_TestBillA").toInt(), 0);
        QCOMPARE(stockOf("B"), 3.0);
        QCOMPARE(stockOf("S"), 5.0);
    }

    // A line naming a goods that another computer deleted meanwhile is refused inside the
    // save, its cell named; a store gone likewise, its box named. Nothing is written.
    void goneGoodsAndStoresAreRefused()
    {
        sql::exec(db, "DELETE FROM T001_Goods WHERE Goods_No = 'B'");
        const documents::SaveResult refused =
            store().add(bill("BILL-4", {line("S", 1, 1), line("b", 1, 2)}));
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->message, QString("提示:第2行的货品(b)已经被删除,不能保存."));
        QCOMPARE(refused.refusal->column, QString("Goods_No"));
        QCOMPARE(refused.refusal->gridRow, 2);
        DocumentDraft noStore = bill("BILL-4", {line("S", 1, 1)});
        noStore.set("Store_ID", 99);
        noStore.shown = {{"Store_ID", "旧仓"}}; // as the box shows it
        const documents::SaveResult noStoreRefused = store().add(noStore);
        QVERIFY(!noStoreRefused.saved());
        QCOMPARE(noStoreRefused.refusal->message, QString("提示:仓库(旧仓)已经被删除,不能保存."));
        QCOMPARE(noStoreRefused.refusal->column, QString("Store_ID"));
        QCOMPARE(noStoreRefused.refusal->gridRow, 0);
        QCOMPARE(value("SELECT COUNT(*) FROM T099_TestBillA").toInt(), 0);
        QCOMPARE(unpackings(), 0);
    }

    // A payment's header sums are those of the lines it is stored with, whatever the boxes
    // handed over (typed over, or shown before a line changed): on adding and on a change.
    void settlementSumsComeFromTheLines()
    {
        sql::runScript(db, QLatin1String(PayTables));
        DocumentStore payments(payKind(), db);
        DocumentDraft d;
        d.header = {{"TestPayA_No", "PAY-1"},
                    {"TestPayA_Date", QDate(2024, 3, 8)},
                    {"TestPayA_APay", "5"},
                    {"TestPayA_DPay", "7"}};
        d.lines = {settled("B-1", 100.1, 95.1), settled("B-2", -40.2, -40.2)};
        const documents::SaveResult saved = payments.add(d);
        QVERIFY(saved.saved());
        const auto sums = [] {
            return std::pair{value("SELECT TestPayA_APay FROM T099_TestPayA").toDouble(),
                             value("SELECT TestPayA_DPay FROM T099_TestPayA").toDouble()};
        };
        QCOMPARE(sums(), std::pair(59.9, 54.9));
        d.lines = {settled("B-1", 100, 80)};
        QVERIFY(payments.change(saved.id, d).saved());
        QCOMPARE(sums(), std::pair(100.0, 80.0));
        d.lines.clear();
        QVERIFY(payments.change(saved.id, d).saved());
        QCOMPARE(sums(), std::pair(0.0, 0.0));
    }
};

NORLO_TEST(TestSavePipeline)
#include "tst_savepipeline.moc"
