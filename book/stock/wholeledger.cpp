#include "book/stock/wholeledger.h"

#include "book/stock/conversions.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/ledgerrows.h"
#include "platform/sql/bulk.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

namespace stock {
namespace {

// A part of the goods walked at once: a run of numbers in the engine's order, and how many rows
// of the ledger they hold.
struct GoodsPart
{
    QString first;
    QString last;
    qint64 rows = 0;
};

// The ledger's goods in parts, in the order of their numbers (as the engine orders them: a part
// is read as the run between its first and its last), of about an eighth of the ledger's rows,
// at most 50,000 (a goods with more is a part of its own): the memory a part takes stays small,
// and the progress is told part by part. `all` gets the ledger's rows.
QList<GoodsPart> goodsParts(const QSqlDatabase &db, qint64 &all)
{
    QList<std::pair<QString, qint64>> goods;
    all = 0;
    sql::readEach(db,
                  QStringLiteral("SELECT Goods_No, COUNT(*) FROM T005_StockLedger GROUP BY "
                                 "Goods_No ORDER BY Goods_No"),
                  {}, [&](const sql::BulkRow &row) {
                      goods.append({row.toString(0), row.toInt(1)});
                      all += row.toInt(1);
                  });
    const qint64 partRows = std::clamp<qint64>(all / 8, 256, 50000);
    QList<GoodsPart> parts;
    for (const auto &[number, rows] : std::as_const(goods)) {
        if (parts.isEmpty() || parts.constLast().rows + rows > partRows) {
            parts.append({number, number, 0});
        }
        parts.last().last = number;
        parts.last().rows += rows;
    }
    return parts;
}

// The condition on the ledger's rows (l) of a part, and its values.
QString partCondition()
{
    return QStringLiteral("l.Goods_No BETWEEN ? AND ?");
}

QVariantList partValues(const GoodsPart &part)
{
    return {part.first, part.last};
}

// The walk's progress, told part by part.
class Progress
{
public:
    Progress(const WalkProgress &tell, qint64 all) : m_tell(tell), m_all(std::max<qint64>(all, 1))
    {
    }
    void add(qint64 done)
    {
        m_done += done;
        if (m_tell && m_done < m_all) {
            m_tell(m_done, m_all);
        }
    }
    void finish()
    {
        if (m_tell) {
            m_tell(m_all, m_all);
        }
    }

private:
    WalkProgress m_tell;
    qint64 m_all;
    qint64 m_done = 0;
};

// The texts a walk meets again and again (kinds, types, partners, goods, numbers, dates), each
// made once and shared by the rows that hold it: a column's text is mostly the one the row
// before held (a document's rows come together).
class SharedTexts
{
public:
    // A text of few values (a kind, a type, a partner) is kept for every row that holds it; one
    // of many (a number, a date) for the rows that follow.
    QString operator()(int column, QByteArrayView text, bool fewValues = true)
    {
        Last &last = m_last[column];
        if (last.made && text == QByteArrayView(last.text)) {
            return last.string;
        }
        if (!fewValues) {
            last.string = QString::fromUtf8(text);
        } else if (const auto it =
                       m_made.constFind(QByteArray::fromRawData(text.data(), text.size()));
                   it != m_made.cend()) {
            last.string = *it;
        } else {
            last.string = QString::fromUtf8(text);
            m_made.insert(text.toByteArray(), last.string);
        }
        last.text = text.toByteArray();
        last.made = true;
        return last.string;
    }

private:
    struct Last
    {
        bool made = false;
        QByteArray text;
        QString string;
    };
    std::array<Last, 16> m_last;
    QHash<QByteArray, QString> m_made;
};

// A row of ledgerColumns and its place.
Row rowOf(const sql::BulkRow &r, SharedTexts &texts)
{
    Row row;
    row.kind = texts(0, r.text(0));
    row.line = r.toInt(1);
    row.side = int(r.toInt(2));
    row.number = texts(3, r.text(3), false);
    row.type = texts(4, r.text(4));
    // As the engine gives it, to be written back as it is.
    row.date = r.isNull(5) ? QVariant() : QVariant(texts(5, r.text(5), false));
    row.store = int(r.toInt(6));
    row.goods = texts(7, r.text(7), false);
    row.qty = r.toDouble(8);
    row.price = r.toDouble(9);
    row.amount = r.toDouble(10);
    row.partner = texts(11, r.text(11));
    row.atCost = int(r.toInt(12));
    row.seq = r.toInt(13);
    return row;
}

// The documents placed anew: the evidence of the order read a part at a time, the order made,
// the places written as the book's.
class NewOrder
{
public:
    NewOrder(const QSqlDatabase &db, sql::KeepAwake &awake) : m_db(db), m_awake(awake) {}

    void read(const GoodsPart &part, Progress &progress)
    {
        // The number an earlier build gave each movement within its goods and the order the
        // engine wrote the rows, where an upgrade or a restore has not written them since (on
        // the server a row written by one of those carries its transaction).
        const QString written = sql::isServer(m_db)
                                    ? QStringLiteral("CASE WHEN -AGE(l.xmin) > (SELECT "
                                                     "MAX(-AGE(v.xmin)) FROM TSchema_Version v) "
                                                     "THEN -AGE(l.xmin) END")
                                    : QStringLiteral("l.rowid");
        // Each goods' movements in the order the engine holds them, where nothing else tells.
        const QString physical =
            sql::isServer(m_db) ? QStringLiteral("l.ctid") : QStringLiteral("l.rowid");
        qint64 read = 0;
        sql::readEach(m_db,
                      QStringLiteral("SELECT l.Ledger_Kind, l.Ledger_LineID, l.Ledger_Side, "
                                     "l.Ledger_No, l.Ledger_Date, l.Goods_No, l.Ledger_Seq, %1 "
                                     "FROM T005_StockLedger l WHERE %2 AND l.Ledger_Side < 2 "
                                     "ORDER BY %3")
                          .arg(written, partCondition(), physical),
                      partValues(part), [&](const sql::BulkRow &r) {
                          add(r);
                          if (++read % 4096 == 0) {
                              m_awake();
                          }
                      });
        progress.add(part.rows);
    }

    // The places made and written; the earlier build's numbers emptied.
    void place(const OrderOfSaves &order)
    {
        m_awake();
        const QList<qint64> places = order(m_documents, m_goods, [this] { m_awake(); });
        m_awake();
        m_goods.clear();
        m_goodsOf.clear();
        m_documentOf.clear();
        // In the order of their documents, which the server adds to its index fastest.
        QList<qsizetype> placed(m_documents.size());
        std::iota(placed.begin(), placed.end(), 0);
        std::sort(placed.begin(), placed.end(), [this](qsizetype a, qsizetype b) {
            return m_documents.at(a).key < m_documents.at(b).key;
        });
        sql::exec(m_db, QStringLiteral("DELETE FROM T005_DocumentPlace"));
        sql::writeEach(m_db, QStringLiteral("T005_DocumentPlace"), placeColumns(), placed.size(),
                       [&](qsizetype i, sql::BulkValues &values) {
                           const ReadDocument &document = m_documents.at(placed.at(i));
                           values.add(places.at(placed.at(i)));
                           values.add(document.kind);
                           values.add(document.number);
                           values.add(document.number.isEmpty() ? document.line : qint64(0));
                       });
        m_documents.clear();
        if (m_anyPosted) {
            forgetPostedNumbers();
        }
        followLastPlace(m_db);
    }

private:
    void add(const sql::BulkRow &r)
    {
        const QByteArrayView kind = r.text(0);
        const QByteArrayView number = r.text(3);
        const qint64 line = r.toInt(1);
        if (m_lastDocument < 0 || kind != m_lastKind || number != m_lastNumber ||
            (number.isEmpty() && line != m_lastLine)) {
            const QByteArray key = documentKey(kind, number, line);
            m_lastDocument = m_documentOf.value(key, -1);
            if (m_lastDocument < 0) {
                m_lastDocument = m_documents.size();
                m_documentOf.insert(key, m_lastDocument);
                m_documents.append({m_texts(0, kind), m_texts(3, number, false), line,
                                    r.text(4).toByteArray(), Unknown, key});
            }
            m_lastKind = kind.toByteArray();
            m_lastNumber = number.toByteArray();
            m_lastLine = line;
        }
        const QString goods = goodsKey(QString::fromUtf8(r.text(5)));
        qsizetype at = m_goodsOf.value(goods, -1);
        if (at < 0) {
            at = m_goods.size();
            m_goodsOf.insert(goods, at);
            m_goods.append(QList<ReadMovement>());
        }
        ReadMovement m;
        m.document = m_lastDocument;
        m.posted = r.isNull(6) ? Unknown : r.toInt(6);
        m_anyPosted = m_anyPosted || m.posted != Unknown;
        m.written = r.isNull(7) ? Unknown : r.toInt(7);
        m.line = line;
        m.side = int(r.toInt(2));
        ReadDocument &d = m_documents[m_lastDocument];
        d.written = std::min(d.written, m.written);
        m_goods[at].append(m);
    }

    // The numbers an earlier build gave each goods' movements are read no more. The server drops
    // the column and makes it again, which writes no row; the embedded engine's rows are written
    // anyway as the walk goes over them.
    void forgetPostedNumbers()
    {
        if (sql::isServer(m_db)) {
            sql::exec(m_db, QStringLiteral("ALTER TABLE T005_StockLedger DROP COLUMN Ledger_Seq"));
            sql::exec(m_db,
                      QStringLiteral("ALTER TABLE T005_StockLedger ADD COLUMN Ledger_Seq BIGINT"));
        } else {
            sql::exec(m_db, QStringLiteral("UPDATE T005_StockLedger SET Ledger_Seq = NULL WHERE "
                                           "Ledger_Seq IS NOT NULL"));
        }
    }

    const QSqlDatabase &m_db;
    sql::KeepAwake &m_awake;
    SharedTexts m_texts;
    QList<ReadDocument> m_documents;
    QHash<QByteArray, qsizetype> m_documentOf;
    QList<QList<ReadMovement>> m_goods;
    QHash<QString, qsizetype> m_goodsOf;
    QByteArray m_lastKind;
    QByteArray m_lastNumber;
    qint64 m_lastLine = 0;
    qsizetype m_lastDocument = -1;
    bool m_anyPosted = false;
};

// The values the walk changed, gathered to be written in one statement at its end.
constexpr char WalkValues[] = "T005_WalkValues";

// A part's writes, whose kept stocks and recorded costs were emptied: written as the sets they
// are.
void applyPart(const QSqlDatabase &db, Writes &writes)
{
    deleteCorrections(db, writes.correctionsGone);
    sql::writeAll(db, QLatin1String(WalkValues),
                  {QStringLiteral("Walk_Kind"), QStringLiteral("Walk_LineID"),
                   QStringLiteral("Walk_Side"), QStringLiteral("Walk_Price"),
                   QStringLiteral("Walk_Amount"), QStringLiteral("Walk_AtCost")},
                  writes.updates);
    sql::writeAll(db, QStringLiteral("T005_StockLedger"), ledgerColumns(), writes.inserts);
    // In the order of their keys, which the server adds to its index fastest.
    const auto byKey = [](QList<QVariantList> &rows) {
        std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
            return std::make_pair(goodsKey(a.at(0).toString()), a.at(1).toLongLong()) <
                   std::make_pair(goodsKey(b.at(0).toString()), b.at(1).toLongLong());
        });
    };
    byKey(writes.keptGoods);
    byKey(writes.keptStores);
    sql::writeAll(db, QStringLiteral("T005_GoodsStock"), keptGoodsColumns(), writes.keptGoods);
    sql::writeAll(db, QStringLiteral("T005_StoreGoodsStock"), keptStoresColumns(),
                  writes.keptStores);
    writeGoodsCosts(db, writes.costs);
    sql::writeEach(db, QStringLiteral("T005_DocumentCost"), documentCostColumns(),
                   writes.documentCosts.size(), [&writes](qsizetype i, sql::BulkValues &values) {
                       const RecordedCost &c = writes.documentCosts.at(i);
                       values.add(c.kind);
                       values.add(c.number);
                       values.add(c.goodsId);
                       values.add(c.seq);
                       values.add(c.before);
                       values.add(c.after);
                   });
}

// The goods of a part, by key, as the walk meets them: their rows and the ledger's rows of them.
using PartWalks = std::vector<std::unique_ptr<Walk>>;

PartWalks readPart(const QSqlDatabase &db, const GoodsPart &part, sql::KeepAwake &awake)
{
    PartWalks walks;
    QHash<QString, Walk *> byKey;
    sql::readEach(db,
                  QStringLiteral("SELECT %1 FROM T001_Goods g WHERE g.Goods_No BETWEEN ? AND ?")
                      .arg(QLatin1String(RuledGoodsColumns)),
                  partValues(part), [&](const sql::BulkRow &row) {
                      auto w = std::make_unique<Walk>();
                      w->exists = true;
                      w->goods = ruledGoods(row);
                      w->walked.movingAverage = w->goods.moving;
                      // A cost below none no rule gives.
                      w->walked.state.cost =
                          toMicros(w->goods.moving ? std::max(w->goods.cost, 0.0) : w->goods.cost);
                      byKey.insert(goodsKey(w->goods.number), w.get());
                      walks.push_back(std::move(w));
                  });
    SharedTexts texts;
    qint64 read = 0;
    // Where a goods' number is met as the row holds it: most rows hold it as the row before.
    QString lastNumber;
    Walk *last = nullptr;
    sql::readEach(db,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(placedColumns(), QLatin1String(PlacedRows), partCondition()),
                  partValues(part), [&](const sql::BulkRow &r) {
                      Row row = rowOf(r, texts);
                      if (!last || row.goods != lastNumber) {
                          const QString key = goodsKey(row.goods);
                          last = byKey.value(key);
                          if (!last) {
                              auto w = std::make_unique<Walk>();
                              w->goods.number = row.goods.trimmed();
                              last = w.get();
                              byKey.insert(key, last);
                              walks.push_back(std::move(w));
                          }
                          lastNumber = row.goods;
                      }
                      if (isCorrection(row)) {
                          last->oldCorrections.append(std::move(row));
                      } else {
                          last->rows.append(std::move(row));
                          last->fresh.append(false);
                      }
                      if (++read % 4096 == 0) {
                          awake();
                      }
                  });
    // Goods the ledger does not move are not walked; the others in the order of their ids, in
    // which their recorded costs are kept.
    std::erase_if(walks, [](const std::unique_ptr<Walk> &w) {
        return w->rows.isEmpty() && w->oldCorrections.isEmpty();
    });
    std::stable_sort(walks.begin(), walks.end(),
                     [](const std::unique_ptr<Walk> &a, const std::unique_ptr<Walk> &b) {
                         return std::make_pair(!a->exists, a->goods.id) <
                                std::make_pair(!b->exists, b->goods.id);
                     });
    return walks;
}

// Each goods of the part starts from the cost its first document found, as that document
// recorded it (a book of an earlier build may have recorded a changed one last): else from what
// the first recorded document found, else from its cost now (none for a cost below none, which
// no rule gives). What the part's goods recorded is then forgotten: the walk records it anew.
void startCosts(const QSqlDatabase &db, PartWalks &walks)
{
    struct Start
    {
        Walk *walk = nullptr;
        QByteArray first; // the goods' first document
        std::optional<double> recorded;
        std::optional<double> found;
    };
    QHash<qint64, Start> starts;
    QVariantList ids;
    for (const std::unique_ptr<Walk> &w : walks) {
        if (!w->exists) {
            continue;
        }
        ids.append(w->goods.id);
        if (!w->walked.movingAverage || w->rows.isEmpty()) {
            continue;
        }
        const Row &first = w->rows.constFirst(); // in order already
        starts.insert(w->goods.id,
                      {w.get(), documentKey(first.kind.toUtf8(), first.number.toUtf8(), 0),
                       std::nullopt, std::nullopt});
    }
    for (const QVariantList &part : sql::statementParts(db, ids)) {
        sql::readEach(db,
                      QStringLiteral("SELECT Goods_ID, Cost_Kind, Cost_No, Cost_Before FROM "
                                     "T005_DocumentCost WHERE Goods_ID IN (%1) ORDER BY "
                                     "Goods_ID, Cost_Seq")
                          .arg(sql::marks(part.size())),
                      part, [&starts](const sql::BulkRow &row) {
                          const auto it = starts.find(row.toInt(0));
                          if (it == starts.end() || it->found) {
                              return;
                          }
                          if (!it->recorded) {
                              it->recorded = row.toDouble(3);
                          }
                          if (documentKey(row.text(1), row.text(2), 0) == it->first) {
                              it->found = row.toDouble(3);
                          }
                      });
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentCost WHERE Goods_ID IN (%1)")
                      .arg(sql::marks(part.size())),
                  part);
    }
    for (const Start &start : std::as_const(starts)) {
        const double cost = start.found      ? *start.found
                            : start.recorded ? *start.recorded
                                             : start.walk->goods.cost;
        start.walk->walked.state.cost = toMicros(std::max(cost, 0.0));
    }
}

} // namespace

QByteArray documentKey(QByteArrayView kind, QByteArrayView number, qint64 line)
{
    QByteArray key;
    key.reserve(kind.size() + number.size() + 24);
    key.append(kind).append('\0').append(number);
    if (number.isEmpty()) {
        key.append('\0').append(QByteArray::number(line));
    }
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return key;
}

void walkLedger(const QSqlDatabase &db, const WalkProgress &progress, const OrderOfSaves &order)
{
    sql::KeepAwake awake(db);
    qint64 rows = 0;
    const QList<GoodsPart> parts = goodsParts(db, rows);
    Progress told(progress, order ? 2 * rows : rows);
    if (order) {
        NewOrder placing(db, awake);
        for (const GoodsPart &part : parts) {
            placing.read(part, told);
        }
        placing.place(order);
    }
    // Made anew from the walk: nothing stays of what they held.
    sql::exec(db, QStringLiteral("DELETE FROM T005_GoodsStock"));
    sql::exec(db, QStringLiteral("DELETE FROM T005_StoreGoodsStock"));
    sql::runScript(db, QStringLiteral("DROP TABLE IF EXISTS %1;"
                                      "CREATE TEMPORARY TABLE %1 (Walk_Kind {ci_text} NOT NULL, "
                                      "Walk_LineID BIGINT NOT NULL, Walk_Side INTEGER NOT NULL, "
                                      "Walk_Price DOUBLE PRECISION NOT NULL, Walk_Amount DOUBLE "
                                      "PRECISION NOT NULL, Walk_AtCost INTEGER NOT NULL, "
                                      "PRIMARY KEY (Walk_Kind, Walk_LineID, Walk_Side))")
                           .arg(QLatin1String(WalkValues)));
    // The conversions' entries take what their issues took out as the walk values them; an
    // entry walked before its issue is walked again after.
    Conversions conversions = Conversions::all(db);
    for (const GoodsPart &part : parts) {
        PartWalks walks = readPart(db, part, awake);
        Writes writes;
        for (std::unique_ptr<Walk> &w : walks) {
            inOrder(*w);
        }
        startCosts(db, walks);
        for (std::unique_ptr<Walk> &w : walks) {
            walkOne(*w, writes, conversions);
            w.reset(); // its movements are in the writes: the memory goes back
            awake();
        }
        applyPart(db, writes);
        told.add(part.rows);
    }
    // What goods no longer moved by the ledger recorded of their costs goes with their walks.
    sql::exec(db, QStringLiteral("DELETE FROM T005_DocumentCost WHERE Goods_ID NOT IN (SELECT "
                                 "g.Goods_ID FROM T001_Goods g JOIN T005_GoodsStock k ON "
                                 "k.Goods_No = g.Goods_No)"));
    // The values the walk changed, in one statement: the server plans it knowing their number.
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(WalkValues)));
    }
    sql::exec(db, QStringLiteral("UPDATE T005_StockLedger SET Ledger_Price = v.Walk_Price, "
                                 "Ledger_Amount = v.Walk_Amount, Ledger_AtCost = v.Walk_AtCost "
                                 "FROM %1 v WHERE T005_StockLedger.Ledger_Kind = v.Walk_Kind AND "
                                 "T005_StockLedger.Ledger_LineID = v.Walk_LineID AND "
                                 "T005_StockLedger.Ledger_Side = v.Walk_Side")
                      .arg(QLatin1String(WalkValues)));
    sql::exec(db, QStringLiteral("DROP TABLE %1").arg(QLatin1String(WalkValues)));
    walkConversions(db, conversions.numbers());
    told.finish();
}

void rebuildLedger(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    sql::callProcedure(db, QStringLiteral("P005_StockLedgerRebuild"));
    followLastPlace(db);
    walkLedger(db);
    transaction.commit();
}

void followLastPlace(const QSqlDatabase &db)
{
    const qint64 last = sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Place_Seq), 0) FROM "
                                                       "T005_DocumentPlace"))
                            .toLongLong();
    sql::exec(db, QStringLiteral("UPDATE T005_LedgerOrder SET Order_Seq = ?"), {last});
    if (sql::isServer(db)) {
        sql::exec(db,
                  QStringLiteral("SELECT setval(pg_get_serial_sequence('t005_ledgerorder', "
                                 "'order_seq'), ?, ?)"),
                  {std::max<qint64>(last, 1), last > 0});
    }
}

} // namespace stock
