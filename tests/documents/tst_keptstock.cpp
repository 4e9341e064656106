#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/stock/otherdocuments.h"
#include "goods/opening/openingstockstore.h"
#include "goods/split/splitstore.h"
#include "keptstock.h"
#include "kinddrafts.h"
#include "support/bookfixture.h"
#include "support/testengine.h"

#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

using documents::DocumentKind;
using documents::DocumentStore;
using kinddrafts::kindOf;

// The stock is kept beside the ledger, per goods (for the cost rule and every figure of the
// stock now) and per goods and store: every kind of write of the ledger moves both as the
// ledger moves, in its transaction, so that they stay the sums of the goods' rows.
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
    // lines' goods, another store where it has one) and deleted.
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
        if (!kind.header.store.isEmpty()) {
            draft.set(kind.header.store, 72);
        }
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
            opening::moveStock(db, 72, std::nullopt, "G1");
            t.commit();
        }
        CHECK_KEPT(db, "opening stock added");
        {
            sql::Transaction t(db);
            const std::optional<opening::StoredEntry> before = opening::lockEntry(db, 72);
            QVERIFY(before);
            sql::exec(db, "UPDATE T001_InitialStorage SET InitialStorage_Qty = 2 "
                          "WHERE InitialStorage_ID = 72");
            opening::moveStock(db, 72, before, "G1");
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
        sql::exec(db, "INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty, Stock_Moves) "
                      "VALUES ('GX', 5, 1)");
        sql::exec(db, "UPDATE T005_StoreGoodsStock SET Stock_Moves = Stock_Moves + 1");
        sql::exec(db, "INSERT INTO T005_StoreGoodsStock (Goods_No, Store_ID, Stock_Qty, "
                      "Stock_Moves) VALUES ('G1', 99, 5, 1)");
        stock::rebuildLedger(db);
        CHECK_KEPT(db, "ledger rebuilt");
    }

    // A save, a change and a deletion stopped at each of their writes of the ledger and the
    // kept stocks (the rows written, deleted or moved) leave the ledger, both kept stocks and
    // the documents as they were.
    void interruptedWritesLeaveItAsItWas_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        const std::pair<const char *, const char *> writes[] = {
            {"INSERT", "T005_StockLedger"},     {"DELETE", "T005_StockLedger"},
            {"INSERT", "T005_GoodsStock"},      {"UPDATE", "T005_GoodsStock"},
            {"INSERT", "T005_StoreGoodsStock"}, {"UPDATE", "T005_StoreGoodsStock"}};
        for (const char *noun : {"ReceivingNote", "SalesBill", "StoreTransfer"}) {
            for (const auto &[event, table] : writes) {
                QTest::addRow("%s %s %s", noun, event, table) << noun << event << table;
            }
        }
    }
    void interruptedWritesLeaveItAsItWas()
    {
        QFETCH(QString, noun);
        QFETCH(QString, event);
        QFETCH(QString, table);
        const DocumentKind &kind = kindOf(noun);
        DocumentStore store(kind, db);
        // G1 moved in both stores already, so that each write both adds kept rows and moves
        // kept ones.
        documents::DocumentDraft draft = kinddrafts::draftOf(kind, db, {3, 2});
        const documents::SaveResult first = store.add(draft);
        QVERIFY(first.saved());
        // The other store where the kind has one (a transfer moves both already).
        const auto inOtherStore = [&kind](documents::DocumentDraft &d) {
            if (!kind.header.store.isEmpty()) {
                d.set(kind.header.store, 72);
            }
        };
        documents::DocumentDraft other = kinddrafts::draftOf(kind, db, {1, 4});
        inOtherStore(other);
        QVERIFY(store.add(other).saved());
        sql::exec(db, "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, "
                      "Goods_CostType, Goods_PriceType) VALUES (72, 'G2', '货品乙', 3, "
                      "'移动加权平均法', '指定销售价')");
        const auto state = [&] {
            QStringList rows;
            for (const char *statement :
                 {"SELECT Ledger_Kind, Ledger_LineID, Ledger_Side, Store_ID, Goods_No, Ledger_Qty "
                  "FROM T005_StockLedger ORDER BY Ledger_Kind, Ledger_LineID, Ledger_Side",
                  "SELECT Goods_No, Stock_Qty, Stock_Moves FROM T005_GoodsStock ORDER BY Goods_No",
                  "SELECT Goods_No, Store_ID, Stock_Qty, Stock_Moves FROM T005_StoreGoodsStock "
                  "ORDER BY Goods_No, Store_ID"}) {
                QSqlQuery q = sql::exec(db, statement);
                while (q.next()) {
                    QStringList cells;
                    for (int c = 0; c < q.record().count(); ++c) {
                        cells.append(q.value(c).toString());
                    }
                    rows.append(cells.join(u' '));
                }
            }
            rows.append(testbook::value("SELECT COUNT(*) FROM " + kind.headerTable).toString());
            return rows;
        };
        int stopped = 0;
        const auto write = [&](const char *what, const std::function<void()> &step) {
            // A name of its own each time: the server keeps a refusal's function.
            static int refusals = 0;
            const QString name = QStringLiteral("kept_refused_%1").arg(++refusals);
            const QStringList before = state();
            testengine::refuse(db, name, event, table, "refused");
            bool threw = false;
            try {
                step();
            } catch (const sql::Error &) {
                threw = true;
            }
            testengine::dropRefusal(db, name, table);
            if (threw) {
                ++stopped;
                QCOMPARE(state(), before);
            }
            CHECK_KEPT(db, what);
        };
        documents::DocumentDraft added = kinddrafts::draftOf(kind, db, {5});
        added.lines[0].goodsNo = "G2";
        inOtherStore(added);
        write("add", [&] { QVERIFY(store.add(added).saved()); });
        draft.lines[0].qty = 9;
        draft.lines[1].goodsNo = "G2";
        inOtherStore(draft);
        write("change", [&] { QVERIFY(store.change(first.id, draft).saved()); });
        write("remove", [&] { QVERIFY(!store.remove(first.id)); });
        QVERIFY2(stopped > 0, "no write met the refusal");
    }
};

NORLO_TEST(TestKeptStock)
#include "tst_keptstock.moc"
