#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/stock/goodsrules.h"
#include "keptstock.h"
#include "kinddrafts.h"
#include "kindmoves.h"
#include "platform/numbers.h"
#include "purchasing/purchasingkinds.h"
#include "support/bookfixture.h"
#include "support/testengine.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using documents::DocumentDraft;
using documents::DocumentKind;
using documents::DocumentStore;
using kinddrafts::kindOf;
using testbook::value;

namespace {

double costOf(const QString &goods)
{
    return value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {goods}).toDouble();
}

// Records, on either engine, the order in which the saves commit: a row per stock movement
// written, numbered as its transaction commits (on the server when it commits, one commit
// after the other; the embedded engine's writers take turns as wholes).
void recordCommits(const QSqlDatabase &db)
{
    if (testengine::onServer()) {
        sql::exec(db, "CREATE TABLE Test_Commits (Seq BIGSERIAL PRIMARY KEY, "
                      "Commit_Kind TEXT NOT NULL, Commit_No TEXT NOT NULL)");
        sql::exec(db, "CREATE FUNCTION test_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
                      "BEGIN LOCK TABLE Test_Commits IN EXCLUSIVE MODE; "
                      "INSERT INTO Test_Commits (Commit_Kind, Commit_No) "
                      "VALUES (NEW.Ledger_Kind, NEW.Ledger_No); RETURN NULL; END $$");
        sql::exec(db, "CREATE CONSTRAINT TRIGGER test_commit AFTER INSERT ON T005_StockLedger "
                      "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION test_commit()");
    } else {
        sql::exec(db, "CREATE TABLE Test_Commits (Seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "Commit_Kind TEXT NOT NULL, Commit_No TEXT NOT NULL)");
        sql::exec(db, "CREATE TRIGGER test_commit AFTER INSERT ON T005_StockLedger BEGIN "
                      "INSERT INTO Test_Commits (Commit_Kind, Commit_No) "
                      "VALUES (NEW.Ledger_Kind, NEW.Ledger_No); END");
    }
}

// The goods' stocks as the stock's rule gives them walked over the movements of the documents
// (kind and number) in the order given, from the stocks they start at: the movements as the
// book's views of the kinds give them.
QHash<QString, stock::WalkedGoods> walked(const QSqlDatabase &db,
                                          QHash<QString, stock::WalkedGoods> goods,
                                          const QList<std::pair<QString, QString>> &documents)
{
    QHash<QString, QList<stock::WalkMove>> moves;
    for (const auto &[noun, number] : documents) {
        kindmoves::addMoves(db, noun, QStringLiteral("Move_No"), number, moves);
    }
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        QList<stock::WalkCorrection> corrections;
        stock::walkGoods(goods[it.key()], *it, corrections);
    }
    return goods;
}
} // namespace

// Saves that move the stock of the same goods, on two or more connections at once: each takes
// the goods in one order, so that a save that costs the goods (a receiving note) computes the
// cost from every movement committed before it, whichever kind moved the stock.
class TestConcurrentSaves : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

private slots:
    // One book for all: each case starts from it as resetBook leaves it.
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

    void aMovementAndACostTakeTurns_data()
    {
        QTest::addColumn<QString>("noun");  // the kind whose save moves the stock of G1 by 4
        QTest::addColumn<bool>("deleting"); // a stored one deleted rather than one added
        QTest::addColumn<bool>("noteFirst");
        QTest::addColumn<double>("cost"); // of G1 after both: 10 at 5.00, the note 10 at 8.00
        QTest::newRow("return, the note first") << "SalesReturn" << false << true << 6.5;
        QTest::newRow("return first: 14 at 5.00 costed") << "SalesReturn" << false << false << 6.25;
        QTest::newRow("bill, the note first") << "SalesBill" << false << true << 6.5;
        QTest::newRow("bill first: 6 at 5.00 costed") << "SalesBill" << false << false << 6.88;
        QTest::newRow("transfer, the note first") << "StoreTransfer" << false << true << 6.5;
        QTest::newRow("transfer first") << "StoreTransfer" << false << false << 6.5;
        QTest::newRow("other issue first") << "StoreEOut" << false << false << 6.88;
        QTest::newRow("finished goods, the note first") << "StoreEntry" << false << true << 6.5;
        // Deleted, the return leaves what a book without it holds: 10 at 5.00 and the note.
        QTest::newRow("return deleted, the note first") << "SalesReturn" << true << true << 6.5;
        QTest::newRow("return deleted first: 10 costed") << "SalesReturn" << true << false << 6.5;
    }

    // The first save is held open (its transaction not yet committed) while the second starts
    // on another connection: the second waits for the first to commit; a receiving note that
    // comes second costs the stock the first left, one that comes first is counted by none
    // that committed before it.
    void aMovementAndACostTakeTurns()
    {
        QFETCH(QString, noun);
        QFETCH(bool, deleting);
        QFETCH(bool, noteFirst);
        QFETCH(double, cost);
        const DocumentKind &note = purchasing::receivingNote();
        const DocumentKind &mover = kindOf(noun);
        qint64 stored = 0;
        if (deleting) {
            const documents::SaveResult saved =
                DocumentStore(mover, db).add(kinddrafts::draftOf(mover, db, {4}));
            QVERIFY(saved.saved());
            stored = saved.id;
        }
        const DocumentDraft noteDraft = kinddrafts::draftOf(note, db, {10});
        const DocumentDraft moverDraft = kinddrafts::draftOf(mover, db, {4});
        const std::function<bool(const QSqlDatabase &)> move = [&](const QSqlDatabase &on) {
            DocumentStore store(mover, on);
            return deleting ? !store.remove(stored) : store.add(moverDraft).saved();
        };
        const std::function<bool(const QSqlDatabase &)> receive = [&](const QSqlDatabase &on) {
            return DocumentStore(note, on).add(noteDraft).saved();
        };
        const auto &first = noteFirst ? receive : move;
        const auto &second = noteFirst ? move : receive;
        const QString database = session().currentDatabase;
        std::atomic<bool> done{false};
        std::atomic<bool> failed{false};
        kinddrafts::Joined other;
        {
            sql::Transaction held(db);
            QVERIFY(first(db));
            other.thread = std::thread([&] {
                try {
                    sql::ScopedConnection connection(database);
                    failed = !second(connection.db());
                } catch (const sql::Error &e) {
                    qWarning() << e.message();
                    failed = true;
                }
                done = true;
            });
            QTest::qWait(300);
            QVERIFY2(!done, "the second save went on while the first held the goods");
            held.commit();
        }
        other.thread.join();
        QVERIFY(!failed);
        QCOMPARE(costOf("G1"), cost);
        CHECK_KEPT(db, "after both saves");
    }

    // Writers on connections of their own save receiving notes, purchase returns, sales
    // returns, sales bills and transfers of three shared goods at once: every goods' cost and
    // value are the stock's rules run over the stored lines in the order their saves committed.
    void costsEqualACommitOrderReplay()
    {
        for (const char *goods : {"G2", "G3"}) {
            sql::exec(db,
                      "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, "
                      "Goods_CostType, Goods_PriceType) VALUES (?, ?, ?, 5, '移动加权平均法', "
                      "'指定销售价')",
                      {QString(goods).mid(1).toInt() + 71, goods, goods});
            sql::exec(db,
                      "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, "
                      "Store_ID, Goods_No, InitialStorage_Qty, InitialStorage_Cost, "
                      "InitialStorage_Amount) VALUES (?, '2024-01-01', 71, ?, 10, 5, 50)",
                      {QString(goods).mid(1).toInt() + 71, goods});
        }
        stock::rebuildLedger(db);
        // Each goods as the writers find it: its kept stock and value, and its cost.
        QHash<QString, stock::WalkedGoods> start;
        QSqlQuery kept = sql::exec(db, "SELECT g.Goods_No, s.Stock_Qty, s.Stock_Amount, "
                                       "g.Goods_Cost FROM T001_Goods g JOIN T005_GoodsStock s "
                                       "ON s.Goods_No = g.Goods_No WHERE g.Goods_No IN "
                                       "('G1', 'G2', 'G3')");
        while (kept.next()) {
            stock::WalkedGoods g;
            g.movingAverage = true;
            g.state = {stock::toMicros(kept.value(1).toDouble()),
                       stock::toCents(kept.value(2).toDouble()),
                       stock::toMicros(kept.value(3).toDouble())};
            g.stores.insert(71, {g.state.quantity, g.state.value});
            start.insert(kept.value(0).toString(), g);
        }
        QCOMPARE(start.size(), 3);
        recordCommits(db);
        const QStringList nouns = {"ReceivingNote", "SalesReturn", "PurchaseReturn", "SalesBill",
                                   "StoreTransfer"};
        constexpr int Writers = 4;
        constexpr int Documents = 12;
        const QString database = session().currentDatabase;
        std::atomic<int> failed{0};
        {
            std::vector<kinddrafts::Joined> writers(Writers);
            for (int w = 0; w < Writers; ++w) {
                writers[w].thread = std::thread([&, w] {
                    try {
                        sql::ScopedConnection connection(database);
                        QRandomGenerator random(quint32(w + 1));
                        for (int n = 0; n < Documents; ++n) {
                            const DocumentKind &kind = kindOf(nouns.at((w + n) % nouns.size()));
                            DocumentDraft d = kinddrafts::draftOf(kind, connection.db());
                            d.set(kind.header.number, QStringLiteral("W%1-%2").arg(w).arg(n));
                            for (documents::DocumentLine &l : d.lines) {
                                l.goodsNo = QStringLiteral("G%1").arg(1 + random.bounded(3));
                                l.qty = 1 + random.bounded(8);
                                l.price = l.dprice = 2 + random.bounded(20);
                                l.amount = l.qty * l.price;
                            }
                            d.lines.append(d.lines.constFirst());
                            d.lines.last().goodsNo = QStringLiteral("G%1").arg(1 + n % 3);
                            if (!DocumentStore(kind, connection.db()).add(d).saved()) {
                                ++failed;
                            }
                        }
                    } catch (const sql::Error &e) {
                        qWarning() << e.message();
                        ++failed;
                    }
                });
            }
        }
        QCOMPARE(failed.load(), 0);
        // The documents in the order their saves committed, walked by the rule.
        QList<std::pair<QString, QString>> committed;
        QSqlQuery order = sql::exec(db, "SELECT Commit_Kind, Commit_No FROM Test_Commits "
                                        "GROUP BY Commit_Kind, Commit_No ORDER BY MIN(Seq)");
        while (order.next()) {
            committed.append({order.value(0).toString(), order.value(1).toString()});
        }
        const QHash<QString, stock::WalkedGoods> goods = walked(db, start, committed);
        QCOMPARE(committed.size(), Writers * Documents);
        for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
            const double cost = stock::fromMicros(it->state.cost);
            const double qty = stock::fromMicros(it->state.quantity);
            const double worth = stock::fromCents(it->state.value);
            QVERIFY2(costOf(it.key()) == cost, qPrintable(QStringLiteral("%1: %2, walked %3")
                                                              .arg(it.key())
                                                              .arg(costOf(it.key()))
                                                              .arg(cost)));
            QCOMPARE(
                value("SELECT SUM(Ledger_Qty) FROM T005_StockLedger WHERE Goods_No = ?", {it.key()})
                    .toDouble(),
                qty);
            const double valued =
                value("SELECT SUM(Ledger_Amount) FROM T005_StockLedger WHERE Goods_No = ?",
                      {it.key()})
                    .toDouble();
            QVERIFY2(stock::toCents(valued) == it->state.value,
                     qPrintable(QStringLiteral("%1: worth %2, walked %3")
                                    .arg(it.key())
                                    .arg(valued)
                                    .arg(worth)));
            QVERIFY(stock::keepsTheStory(it->state));
            // The kept stock the cost rule read lost none of the writers' movements.
            QCOMPARE(stock::goodsSum(db, it.key()).value_or(0), qty);
        }
        // Nor did the goods' stocks kept per store (the transfers moved two of them).
        CHECK_KEPT(db, "after the concurrent saves");
    }
};

NORLO_TEST(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
