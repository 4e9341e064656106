#include "support/testmain.h"

#include "book/book.h"
#include "book/documentkinds.h"
#include "keptstock.h"
#include "kinddrafts.h"
#include "kindmoves.h"
#include "support/bookfixture.h"
#include "support/previousrelease.h"
#include "support/testengine.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>
#include <memory>

using documents::DocumentDraft;
using documents::DocumentKind;
using documents::DocumentStore;
using testbook::value;

namespace {

// A document of the walk: its kind and number, in the order it was first saved.
struct Saved
{
    const DocumentKind *kind = nullptr;
    QString number;
};

// The goods' figures as the book keeps them, or as the model walks them: a line per goods (its
// stock, value and cost), per goods and store, and per ledger row (its value and how it was
// made), in the order of their keys.
QStringList figuresOf(const QMap<QString, stock::WalkedGoods> &goods,
                      const QMap<QString, QString> &rows)
{
    QStringList all;
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        all.append(QStringLiteral("%1: %2 worth %3 at %4")
                       .arg(it.key())
                       .arg(stock::fromMicros(it->state.quantity))
                       .arg(stock::fromCents(it->state.value), 0, 'f', 2)
                       .arg(stock::fromMicros(it->state.cost)));
        for (auto s = it->stores.cbegin(); s != it->stores.cend(); ++s) {
            all.append(QStringLiteral("%1 in %2: %3 worth %4")
                           .arg(it.key())
                           .arg(s.key())
                           .arg(stock::fromMicros(s->quantity))
                           .arg(stock::fromCents(s->value), 0, 'f', 2));
        }
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        all.append(it.key() + QStringLiteral(": ") + *it);
    }
    return all;
}

QString rowKey(const QString &kind, qint64 line, int side)
{
    return QStringLiteral("%1/%2/%3").arg(kind).arg(line, 8, 10, QChar(u'0')).arg(side);
}

// The book's own figures.
QStringList bookFigures(const QSqlDatabase &db)
{
    QMap<QString, stock::WalkedGoods> goods;
    QSqlQuery kept = sql::exec(db, "SELECT g.Goods_No, k.Stock_Qty, k.Stock_Amount, g.Goods_Cost "
                                   "FROM T001_Goods g JOIN T005_GoodsStock k ON k.Goods_No = "
                                   "g.Goods_No WHERE k.Stock_Moves > 0");
    while (kept.next()) {
        stock::WalkedGoods &g = goods[kept.value(0).toString()];
        g.state = {stock::toMicros(kept.value(1).toDouble()),
                   stock::toCents(kept.value(2).toDouble()),
                   stock::toMicros(kept.value(3).toDouble())};
    }
    QSqlQuery stores = sql::exec(db, "SELECT Goods_No, Store_ID, Stock_Qty, Stock_Amount FROM "
                                     "T005_StoreGoodsStock WHERE Stock_Moves > 0");
    while (stores.next()) {
        goods[stores.value(0).toString()].stores.insert(
            stores.value(1).toInt(), {stock::toMicros(stores.value(2).toDouble()),
                                      stock::toCents(stores.value(3).toDouble())});
    }
    QMap<QString, QString> rows;
    QSqlQuery ledger = sql::exec(db, "SELECT Ledger_Kind, Ledger_LineID, Ledger_Side, Store_ID, "
                                     "Ledger_Amount, Ledger_AtCost FROM T005_StockLedger");
    while (ledger.next()) {
        rows.insert(rowKey(ledger.value(0).toString(), ledger.value(1).toLongLong(),
                           ledger.value(2).toInt()),
                    QStringLiteral("%1 in %2 (%3)")
                        .arg(ledger.value(4).toDouble(), 0, 'f', 2)
                        .arg(ledger.value(3).toInt())
                        .arg(ledger.value(5).toInt()));
    }
    return figuresOf(goods, rows);
}

} // namespace

// The stock's figures as a property of any sequence of saves: documents of every kind that
// moves stock, added, changed and deleted in a random order, leave the book holding what the
// stock's rule gives walked afresh over the documents left in the order they were first saved
// (each movement as the book's view of its kind gives it), on both engines; every goods under
// the moving average keeps the story the rule states (its value within half a cent a unit of
// its quantity at its cost, none on no stock); every store at none or below holds its quantity
// at the cost; and the book brought back to the build before the store rule or to the previous
// release, and upgraded, holds the same.
class TestStockWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    static QList<const DocumentKind *> stockKinds()
    {
        QList<const DocumentKind *> kinds;
        for (const DocumentKind *kind : kinddrafts::allKinds()) {
            const auto row = book::documentKindDirections(kind->noun);
            if (row && !row->stockSides.isEmpty() && kind->gridType == documents::GridType::Goods) {
                kinds.append(kind);
            }
        }
        return kinds;
    }

    // The model: each goods as the book had it at the start (G1: 10 at 5.00 in store 71, the
    // others none), walked over the documents left in the order of their first saves.
    // What breaks the story goes to `faults`.
    QStringList modelFigures(const QList<Saved> &left, QStringList *faults = nullptr) const
    {
        QMap<QString, stock::WalkedGoods> goods;
        QHash<QString, QList<stock::WalkMove>> moves;
        const auto add = [&](const QString &noun, const QString &where, const QVariant &key) {
            kindmoves::addMoves(db, noun, where, key, moves);
        };
        add("InitialStorage", "Move_LineID", 71);
        for (const Saved &s : left) {
            add(s.kind->noun, "Move_No", s.number);
        }
        const QHash<QString, std::pair<double, bool>> start = {
            {"G1", {5, true}}, {"G2", {4, true}}, {"G3", {6, false}}};
        QMap<QString, QString> rows;
        for (auto it = moves.begin(); it != moves.end(); ++it) {
            stock::WalkedGoods &g = goods[it.key()];
            g.movingAverage = start.value(it.key()).second;
            g.state.cost = stock::toMicros(start.value(it.key()).first);
            QList<stock::WalkCorrection> corrections;
            stock::walkGoods(g, *it, corrections);
            for (const stock::WalkMove &m : std::as_const(*it)) {
                rows.insert(rowKey(m.kind, m.line, m.side),
                            QStringLiteral("%1 in %2 (%3)")
                                .arg(stock::fromCents(m.value), 0, 'f', 2)
                                .arg(m.store)
                                .arg(int(m.valued)));
            }
            for (const stock::WalkCorrection &c : std::as_const(corrections)) {
                const stock::WalkMove &m = it->at(c.move);
                rows.insert(rowKey(m.kind, m.line, c.side),
                            QStringLiteral("%1 in %2 (%3)")
                                .arg(stock::fromCents(c.amount), 0, 'f', 2)
                                .arg(c.store)
                                .arg(int(c.valued)));
            }
            // The story the rule states, after every document left.
            if (g.movingAverage && !stock::keepsTheStory(g.state) && faults) {
                faults->append(it.key() + QStringLiteral(": %1 worth %2 at %3")
                                              .arg(stock::fromMicros(g.state.quantity))
                                              .arg(stock::fromCents(g.state.value))
                                              .arg(stock::fromMicros(g.state.cost)));
            }
            // A store with none holds none: every store at none or below holds its quantity at
            // the cost while another is above none; with none above none, every store but the
            // last movement's, which holds the cent or so their roundings leave.
            bool held = false;
            for (const stock::StoreStock &s : std::as_const(g.stores)) {
                held = held || s.quantity > 0;
            }
            const int last = it->isEmpty() ? 0 : it->constLast().store;
            for (auto s = g.stores.cbegin(); faults && s != g.stores.cend(); ++s) {
                if (s->quantity > 0) {
                    continue;
                }
                const stock::Cents off = s->value - stock::valueAt(s->quantity, g.state.cost);
                const bool keepsTheCents = !held && s.key() == last;
                if (keepsTheCents ? 2 * std::abs(off) > g.stores.size() + 1 : off != 0) {
                    faults->append(QStringLiteral("%1 in %2: %3 worth %4 at %5")
                                       .arg(it.key())
                                       .arg(s.key())
                                       .arg(stock::fromMicros(s->quantity))
                                       .arg(stock::fromCents(s->value))
                                       .arg(stock::fromMicros(g.state.cost)));
                }
            }
        }
        return figuresOf(goods, rows);
    }

    // A draft of the kind: one to three lines of G1, G2 and G3, quantities of whole units and
    // now and then of fractions, prices to the cent, in store 71 or 72.
    DocumentDraft randomDraft(const DocumentKind &kind, QRandomGenerator &random) const
    {
        const int lines = 1 + random.bounded(3);
        QList<double> quantities;
        for (int i = 0; i < lines; ++i) {
            quantities.append(random.bounded(5) == 0 ? (1 + random.bounded(400)) / 100.0
                                                     : double(1 + random.bounded(12)));
        }
        DocumentDraft d = kinddrafts::draftOf(kind, db, quantities);
        for (documents::DocumentLine &l : d.lines) {
            l.goodsNo = QStringLiteral("G%1").arg(1 + random.bounded(3));
            l.price = l.dprice = (100 + random.bounded(3000)) / 100.0;
            l.amount = std::round(l.qty * l.price * 100) / 100;
        }
        if (random.bounded(2) == 1) {
            // The other store, where the kind has one store.
            int stores = 0;
            for (const documents::HeaderField &field : kind.fields) {
                stores += field.kind == documents::FieldKind::Store ? 1 : 0;
            }
            for (const documents::HeaderField &field : kind.fields) {
                if (stores != 1 || field.kind != documents::FieldKind::Store) {
                    continue;
                }
                for (auto &[column, value] : d.header) {
                    if (column == field.column) {
                        value = 72;
                    } else if (!field.nameColumn.isEmpty() && column == field.nameColumn) {
                        value = QStringLiteral("南仓");
                    }
                }
                for (auto &[column, shown] : d.shown) {
                    if (column == field.column) {
                        shown = QStringLiteral("南仓");
                    }
                }
            }
        }
        return d;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
    }
    void init()
    {
        kinddrafts::resetBook(db);
        sql::exec(db, "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, "
                      "Goods_Price, Goods_CostType, Goods_PriceType, Goods_PricePer) VALUES "
                      "(72, 'G2', '货品乙', 4, 6, '移动加权平均法', '销售百分比', 150), "
                      "(73, 'G3', '货品丙', 6, 9, '不核算成本', '指定销售价', 0)");
    }
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        f.reset();
    }

    // Documents are changed in some sequences: the previous release wrote a changed one's
    // movements again after every later one, so its book no longer shows exactly where the
    // document was first saved, and its upgrade is held to the story alone.
    void anySequenceOfSavesGivesTheWalkOfTheDocumentsLeft_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("changing");
        for (const quint32 seed : {1u, 2u, 3u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << true;
        }
        for (const quint32 seed : {4u, 5u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1, no change").arg(seed)))
                << seed << false;
        }
    }

    void anySequenceOfSavesGivesTheWalkOfTheDocumentsLeft()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, changing);
        QRandomGenerator random(seed);
        const QList<const DocumentKind *> kinds = stockKinds();
        QVERIFY(kinds.size() >= 10);
        QList<Saved> left;
        int changes = 0;
        int deletes = 0;
        for (int step = 0; step < 60; ++step) {
            const int what = random.bounded(10);
            if (what < 6 || left.isEmpty()) {
                const DocumentKind &kind = *kinds.at(random.bounded(int(kinds.size())));
                const documents::SaveResult saved =
                    DocumentStore(kind, db).add(randomDraft(kind, random));
                QVERIFY2(saved.saved(), qPrintable(kind.noun));
                left.append({&kind, saved.number});
            } else {
                const qsizetype at = random.bounded(int(left.size()));
                const Saved s = left.at(at);
                const qint64 id =
                    value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(s.kind->header.id, s.kind->headerTable, s.kind->header.number),
                          {s.number})
                        .toLongLong();
                DocumentStore store(*s.kind, db);
                if (what < 8 && changing) {
                    DocumentDraft d = randomDraft(*s.kind, random);
                    d.set(s.kind->header.number, s.number);
                    QVERIFY2(store.change(id, d).saved(), qPrintable(s.number));
                    ++changes;
                } else {
                    QCOMPARE(store.remove(id), std::nullopt);
                    left.removeAt(at);
                    ++deletes;
                }
            }
            QStringList faults;
            const QStringList model = modelFigures(left, &faults);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            QCOMPARE(bookFigures(db), model);
        }
        QVERIFY((changes > 5 || !changing) && deletes > 5);
        const QStringList kept = keptstock::offTheLedger(db);
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(u'\n')));

        // The book of the build before, which named value moved between stores as a purchase's
        // correction and moved it only out of the store a movement left at none, upgraded: its
        // rows named apart, and the whole ledger walked again in the order the book kept.
        sql::runScript(db, "UPDATE T005_StockLedger SET Ledger_Type = '成本调整' WHERE "
                           "Ledger_AtCost = 3;"
                           "DELETE FROM T005_StockLedger WHERE Ledger_AtCost = 3 AND "
                           "Ledger_LineID % 2 = 1;");
        sql::exec(db, "DELETE FROM TSchema_Version WHERE Version > 326");
        book::migrate(db, book::Schema::Book);
        QCOMPARE(bookFigures(db), modelFigures(left));
        QCOMPARE(value("SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_AtCost = 3 AND "
                       "Ledger_Type <> '仓库间成本调整'")
                     .toInt(),
                 0);
        const QStringList walkedAgain = keptstock::offTheLedger(db);
        QVERIFY2(walkedAgain.isEmpty(), qPrintable(walkedAgain.join(u'\n')));

        // The previous release's book of the same saves, upgraded (on a server, restored too).
        previousrelease::make(db);
        previousrelease::restored(db);
        book::migrate(db, book::Schema::Book);
        if (!changing) {
            QCOMPARE(bookFigures(db), modelFigures(left));
        }
        QSqlQuery goods = sql::exec(db, "SELECT g.Goods_No, k.Stock_Qty, k.Stock_Amount, "
                                        "g.Goods_Cost FROM T001_Goods g JOIN T005_GoodsStock k "
                                        "ON k.Goods_No = g.Goods_No WHERE g.Goods_CostType = "
                                        "'移动加权平均法'");
        while (goods.next()) {
            const stock::StockState state{stock::toMicros(goods.value(1).toDouble()),
                                          stock::toCents(goods.value(2).toDouble()),
                                          stock::toMicros(goods.value(3).toDouble())};
            QVERIFY2(stock::keepsTheStory(state), qPrintable(goods.value(0).toString()));
        }
        const QStringList upgraded = keptstock::offTheLedger(db);
        QVERIFY2(upgraded.isEmpty(), qPrintable(upgraded.join(u'\n')));
    }
};

NORLO_TEST(TestStockWalk)
#include "tst_stockwalk.moc"
