#include "support/testmain.h"

#include "core/stock/otherdocuments.h"
#include "core/stock/stockledger.h"
#include "goods/opening/openingstockstore.h"
#include "goods/split/splitstore.h"
#include "kinddrafts.h"
#include "support/bookfixture.h"

#include <QTest>

#include <memory>

using documents::DocumentKind;
using documents::DocumentStore;
using kinddrafts::kindOf;

namespace {

// Each goods' kept stock beside the sum of its ledger rows, both by the goods number compared
// without case; a goods kept at 0 without a row stands for one that never moved. Empty when
// they agree, else a line per goods that differs.
QStringList keptStockOffTheLedger(const QSqlDatabase &db)
{
    QHash<QString, std::pair<double, double>> byGoods; // kept, summed
    QSqlQuery kept = sql::exec(db, "SELECT Goods_No, Stock_Qty FROM T005_GoodsStock");
    while (kept.next()) {
        byGoods[kept.value(0).toString().toUpper()].first += kept.value(1).toDouble();
    }
    QSqlQuery summed = sql::exec(db, "SELECT Goods_No, SUM(Ledger_Qty) FROM T005_StockLedger "
                                     "GROUP BY Goods_No");
    while (summed.next()) {
        byGoods[summed.value(0).toString().toUpper()].second += summed.value(1).toDouble();
    }
    QStringList off;
    for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it) {
        if (it->first != it->second) {
            off.append(QStringLiteral("%1: kept %2, ledger %3")
                           .arg(it.key())
                           .arg(it->first)
                           .arg(it->second));
        }
    }
    off.sort();
    return off;
}

#define CHECK_KEPT(db, when)                                                                       \
    do {                                                                                           \
        const QStringList off = keptStockOffTheLedger(db);                                         \
        QVERIFY2(off.isEmpty(), qPrintable(QString(when) + ": " + off.join(QLatin1String("; ")))); \
    } while (false)

} // namespace

// Each goods' stock is kept beside the ledger for the cost rule: every kind of write of the
// ledger moves it as the ledger moves, so that it stays the sum of the goods' rows.
class TestKeptStock : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
    }
    void init() { kinddrafts::resetBook(db); }
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        f.reset();
    }

    // Every kind's document added, changed (another goods, the number's case changed in the
    // lines' goods) and deleted.
    void everyKindsSaveChangeAndDeleteKeepIt_data()
    {
        QTest::addColumn<QString>("noun");
        for (const DocumentKind *kind : kinddrafts::allKinds()) {
            if (!kind->line.goods.isEmpty()) {
                QTest::newRow(qPrintable(kind->noun)) << kind->noun;
            }
        }
    }
    void everyKindsSaveChangeAndDeleteKeepIt()
    {
        QFETCH(QString, noun);
        sql::exec(db, "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, "
                      "Goods_CostType, Goods_PriceType) VALUES (72, 'G2', '货品乙', 3, "
                      "'移动加权平均法', '指定销售价')");
        const DocumentKind &kind = kindOf(noun);
        DocumentStore store(kind, db);
        documents::DocumentDraft draft = kinddrafts::draftOf(kind, db, {3, 2, 0.5});
        draft.lines[1].goodsNo = "G2";
        const documents::SaveResult saved = store.add(draft);
        QVERIFY(saved.saved());
        CHECK_KEPT(db, "added");
        draft.lines.removeFirst();
        draft.lines[0].goodsNo = "g1";
        draft.lines[0].qty = 7;
        QVERIFY(store.change(saved.id, draft).saved());
        CHECK_KEPT(db, "changed");
        QVERIFY(!store.remove(saved.id));
        CHECK_KEPT(db, "deleted");
    }

    // Opening stock added, changed and deleted; a split written and deleted; an unpacking's
    // other entry and issue written, and one written over what its number left; the ledger
    // rebuilt.
    void theOtherWritersKeepIt()
    {
        {
            sql::Transaction t(db);
            sql::exec(db, "INSERT INTO T001_InitialStorage (InitialStorage_ID, "
                          "InitialStorage_Date, Store_ID, Goods_No, InitialStorage_Qty, "
                          "InitialStorage_Cost, InitialStorage_Amount) "
                          "VALUES (72, '2024-01-02', 71, 'G1', 6, 4, 24)");
            opening::moveStock(db, 72, std::nullopt, "G1", 6, 4);
            t.commit();
        }
        CHECK_KEPT(db, "opening stock added");
        {
            sql::Transaction t(db);
            const std::optional<opening::StoredEntry> before = opening::lockEntry(db, 72);
            QVERIFY(before);
            sql::exec(db, "UPDATE T001_InitialStorage SET InitialStorage_Qty = 2 "
                          "WHERE InitialStorage_ID = 72");
            opening::moveStock(db, 72, before, "G1", 2, 4);
            t.commit();
        }
        CHECK_KEPT(db, "opening stock changed");
        {
            sql::Transaction t(db);
            QVERIFY(opening::removeEntry(db, 72));
            t.commit();
        }
        CHECK_KEPT(db, "opening stock deleted");

        split::Record record;
        record.proposedNo = split::nextNumber(db, split::Kind::Split, QDate(2024, 3, 1));
        record.date = QDate(2024, 3, 1);
        record.storeId = 71;
        record.goodsNo = "G1";
        record.qty = 2;
        record.operatorName = "王强";
        split::Line line;
        line.goodsNo = "G1";
        line.qty = 5;
        line.price = 1;
        line.amount = 5;
        record.lines = {line};
        const QString number = split::save(db, record);
        CHECK_KEPT(db, "split saved");
        QCOMPARE(split::remove(db, split::Kind::Split, number), split::Removal::Removed);
        CHECK_KEPT(db, "split deleted");

        stock::OtherDocument entry;
        entry.kind = stock::OtherEntry;
        entry.number = "BOX-1";
        entry.date = QDate(2024, 3, 2);
        entry.storeId = 71;
        stock::OtherDocumentLine unit;
        unit.goodsNo = "G1";
        unit.qty = 12;
        entry.lines = {unit, unit};
        stock::OtherDocument issue = entry;
        issue.kind = stock::OtherIssue;
        issue.lines = {unit};
        stock::writeOtherDocuments(db, {entry, issue});
        CHECK_KEPT(db, "other documents written");
        // Lines and movements left under the number without its header are not the new one's.
        sql::exec(db, "DELETE FROM T004_StoreOEntryA WHERE StoreOEntryA_No = 'BOX-1'");
        entry.lines = {unit};
        stock::writeOtherDocuments(db, {entry});
        QCOMPARE(testbook::value("SELECT SUM(Ledger_Qty) FROM T005_StockLedger WHERE "
                                 "Ledger_Kind = 'StoreOEntry'")
                     .toDouble(),
                 12.0);
        CHECK_KEPT(db, "other entry written over what its number left");

        sql::exec(db, "UPDATE T005_GoodsStock SET Stock_Qty = Stock_Qty + 100");
        sql::exec(db, "INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty) VALUES ('GX', 5)");
        stock::rebuildLedger(db);
        CHECK_KEPT(db, "ledger rebuilt");
    }
};

NORLO_TEST(TestKeptStock)
#include "tst_keptstock.moc"
