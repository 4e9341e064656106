#include "book/stock/ledgerorder.h"

#include "book/documentkinds.h"
#include "book/stock/ledgerwalk.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <queue>
#include <tuple>

namespace stock {
namespace {

constexpr qint64 Unknown = std::numeric_limits<qint64>::max();

struct Document
{
    QString kind;
    QString number; // as the ledger holds it; empty: an opening entry, told by its line
    qint64 line = 0;
    qint64 id = Unknown;        // its id within its kind, taken at its first save
    qint64 stamp = Unknown;     // its last save, in milliseconds
    qint64 firstSave = Unknown; // no later than: the least stamp of it and the later ids
    qint64 written = Unknown;   // the first of its rows the engine wrote, where that is known
    QDate date;
    bool changed = false;
    QList<qsizetype> after; // the documents that follow it
    int waiting = 0;        // the documents it follows, not yet placed
    qint64 place = 0;
};

struct Movement
{
    qsizetype document = 0;
    qint64 posted = Unknown; // the number an earlier build gave it within its goods
    qint64 written = Unknown;
    qint64 line = 0;
    int side = 0;
};

QString documentKey(const QString &kind, const QString &number, qint64 line)
{
    return kind.toLower() + u'|' +
           (number.trimmed().isEmpty() ? u'#' + QString::number(line) : goodsKey(number));
}

qint64 msecs(const QVariant &value)
{
    const QDateTime at = sql::dateTime(value);
    return at.isValid() ? at.toMSecsSinceEpoch() : Unknown;
}

} // namespace

void numberLedgerPlaces(const QSqlDatabase &db)
{
    // The order the engine wrote the rows in, where an upgrade or a restore has not written
    // them since: on the server a row written by one of those carries its transaction.
    const QString written =
        sql::isServer(db)
            ? QStringLiteral("CASE WHEN -AGE(l.xmin) > (SELECT MAX(-AGE(v.xmin)) FROM "
                             "TSchema_Version v) THEN -AGE(l.xmin) END")
            : QStringLiteral("l.rowid");
    QList<Document> documents;
    QHash<QString, qsizetype> documentOf;
    QHash<QString, QList<Movement>> goods;
    QSqlQuery rows = sql::exec(
        db, QStringLiteral("SELECT l.Ledger_Kind, l.Ledger_No, l.Ledger_LineID, l.Ledger_Side, "
                           "l.Goods_No, l.Ledger_Seq, %1, l.Ledger_Date FROM T005_StockLedger l "
                           "WHERE l.Ledger_Side < 2")
                .arg(written));
    while (rows.next()) {
        const QString kind = rows.value(0).toString();
        const QString number = rows.value(1).toString();
        const qint64 line = rows.value(2).toLongLong();
        const QString key = documentKey(kind, number, line);
        qsizetype d = documentOf.value(key, -1);
        if (d < 0) {
            d = documents.size();
            documentOf.insert(key, d);
            Document document;
            document.kind = kind;
            document.number = number;
            document.line = line;
            document.date = sql::dateTime(rows.value(7)).date();
            documents.append(document);
        }
        Movement m;
        m.document = d;
        m.posted = rows.value(5).isNull() ? Unknown : rows.value(5).toLongLong();
        m.written = rows.value(6).isNull() ? Unknown : rows.value(6).toLongLong();
        m.line = line;
        m.side = rows.value(3).toInt();
        documents[d].written = std::min(documents.at(d).written, m.written);
        goods[goodsKey(rows.value(4).toString())].append(m);
    }
    rows.finish();

    // Each document's id within its kind and its save stamp, from its header.
    QHash<QString, QList<qsizetype>> ofKind;
    for (qsizetype d = 0; d < documents.size(); ++d) {
        ofKind[documents.at(d).kind.toLower()].append(d);
    }
    for (const book::DocumentKindDirections &kind : book::documentKinds()) {
        if (kind.stockSides.isEmpty() || !ofKind.contains(kind.noun.toLower())) {
            continue;
        }
        const QString stem = kind.header.section(u'_', 1);
        const bool numbered = kind.noun != QLatin1String(OpeningStock);
        QSqlQuery headers =
            sql::exec(db, QStringLiteral("SELECT %1, %2, Upd_Date FROM %3")
                              .arg(sql::quoteName(stem + QStringLiteral("_ID")),
                                   numbered ? sql::quoteName(stem + QStringLiteral("_No"))
                                            : QStringLiteral("''"),
                                   sql::quoteName(kind.header)));
        while (headers.next()) {
            const qint64 id = headers.value(0).toLongLong();
            const qsizetype d = documentOf.value(
                documentKey(kind.noun, numbered ? headers.value(1).toString() : QString(), id), -1);
            if (d >= 0) {
                documents[d].id = id;
                documents[d].stamp = msecs(headers.value(2));
            }
        }
    }
    // Within a kind, by id: a document was first saved no later than any later one was, and
    // was changed since where one of those was stamped or written before it.
    for (QList<qsizetype> &list : ofKind) {
        std::sort(list.begin(), list.end(), [&](qsizetype a, qsizetype b) {
            return std::tie(documents.at(a).id, documents.at(a).written) <
                   std::tie(documents.at(b).id, documents.at(b).written);
        });
        qint64 stamp = Unknown;
        qint64 wrote = Unknown;
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            Document &d = documents[list.at(i)];
            if (d.id != Unknown) {
                d.changed = (d.stamp != Unknown && stamp < d.stamp) ||
                            (d.written != Unknown && wrote < d.written);
                stamp = std::min(stamp, d.stamp);
                wrote = std::min(wrote, d.written);
            }
            d.firstSave = std::min(d.stamp, stamp);
        }
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            documents[list.at(i)].after.append(list.at(i + 1));
            documents[list.at(i + 1)].waiting += 1;
        }
    }
    // Each goods' movements as they were posted: a document met after a later one of its kind
    // was changed since. The others follow one another.
    for (QList<Movement> &moves : goods) {
        std::sort(moves.begin(), moves.end(), [&](const Movement &a, const Movement &b) {
            const Document &x = documents.at(a.document);
            const Document &y = documents.at(b.document);
            return std::tie(a.posted, a.written, x.date, x.number, x.kind, a.line, a.side) <
                   std::tie(b.posted, b.written, y.date, y.number, y.kind, b.line, b.side);
        });
        QHash<QString, qint64> latest;
        for (const Movement &m : std::as_const(moves)) {
            Document &d = documents[m.document];
            qint64 &seen = latest[d.kind.toLower()];
            if (d.id != Unknown && d.id < seen) {
                d.changed = true;
            }
            if (d.id != Unknown) {
                seen = std::max(seen, d.id);
            }
        }
    }
    for (const QList<Movement> &moves : std::as_const(goods)) {
        qsizetype last = -1;
        for (const Movement &m : moves) {
            if (documents.at(m.document).changed || m.document == last) {
                continue;
            }
            if (last >= 0) {
                documents[last].after.append(m.document);
                documents[m.document].waiting += 1;
            }
            last = m.document;
        }
    }
    // Placed one by one: of the documents whose predecessors are placed, the one first saved
    // earliest (then written first, then by kind and id). Where the evidence goes round in a
    // circle, the earliest of those left goes first.
    using Priority = std::tuple<qint64, qint64, QDate, QString, qint64, qint64, qsizetype>;
    const auto priority = [&](qsizetype d) {
        const Document &x = documents.at(d);
        return Priority{x.firstSave, x.written, x.date, x.kind.toLower(), x.id, x.line, d};
    };
    std::priority_queue<Priority, std::vector<Priority>, std::greater<Priority>> ready;
    for (qsizetype d = 0; d < documents.size(); ++d) {
        if (documents.at(d).waiting == 0) {
            ready.push(priority(d));
        }
    }
    QList<qsizetype> left; // for a circle: every document by its priority
    qint64 place = 0;
    qsizetype nextLeft = 0;
    while (place < documents.size()) {
        if (ready.empty()) {
            if (left.isEmpty()) {
                for (qsizetype d = 0; d < documents.size(); ++d) {
                    left.append(d);
                }
                std::sort(left.begin(), left.end(),
                          [&](qsizetype a, qsizetype b) { return priority(a) < priority(b); });
            }
            while (documents.at(left.at(nextLeft)).place != 0) {
                ++nextLeft;
            }
            documents[left.at(nextLeft)].waiting = 0;
            ready.push(priority(left.at(nextLeft)));
        }
        const qsizetype d = std::get<6>(ready.top());
        ready.pop();
        if (documents.at(d).place != 0) {
            continue;
        }
        documents[d].place = ++place;
        for (const qsizetype next : std::as_const(documents.at(d).after)) {
            if (documents.at(next).place == 0 && --documents[next].waiting == 0) {
                ready.push(priority(next));
            }
        }
    }

    // Every movement numbered by its document's place.
    QList<QVariantList> numbered;
    QList<QVariantList> lines;
    for (const Document &d : std::as_const(documents)) {
        if (d.number.trimmed().isEmpty()) {
            lines.append({d.kind, d.line, d.place});
        } else {
            numbered.append({d.kind, d.number, d.place});
        }
    }
    const auto number = [&db](const QList<QVariantList> &all, const QString &column,
                              const QString &type) {
        for (const QList<QVariantList> &part : sql::statementParts(db, all, 3)) {
            QStringList values;
            QVariantList params;
            for (const QVariantList &row : part) {
                values.append(values.isEmpty()
                                  ? QStringLiteral("(CAST(? AS TEXT), CAST(? AS %1), CAST(? AS "
                                                   "BIGINT))")
                                        .arg(type)
                                  : QStringLiteral("(?, ?, ?)"));
                params += row;
            }
            sql::exec(db,
                      QStringLiteral("UPDATE T005_StockLedger SET Ledger_Seq = v.column3 FROM "
                                     "(VALUES %1) AS v WHERE T005_StockLedger.Ledger_Kind = "
                                     "v.column1 AND T005_StockLedger.%2 = v.column2")
                          .arg(values.join(QLatin1String(", ")), column),
                      params);
        }
    };
    number(numbered, QStringLiteral("Ledger_No"), QStringLiteral("TEXT"));
    number(lines, QStringLiteral("Ledger_LineID"), QStringLiteral("BIGINT"));
    followLastPlace(db);
}

void upgradeLedger(const QSqlDatabase &db,
                   const std::function<void(qint64 done, qint64 all)> &progress)
{
    for (const book::DocumentKindDirections &kind : book::documentKinds()) {
        if (kind.stockSides.isEmpty() || kind.valuedAtCost) {
            continue;
        }
        sql::exec(db,
                  QStringLiteral("UPDATE T005_StockLedger SET Ledger_Price = m.Move_Price, "
                                 "Ledger_Amount = m.Move_Amount, Ledger_AtCost = 0 FROM %1 m "
                                 "WHERE T005_StockLedger.Ledger_Kind = ? AND "
                                 "T005_StockLedger.Ledger_AtCost <> 0 AND "
                                 "T005_StockLedger.Ledger_Side < 2 AND m.Move_LineID = "
                                 "T005_StockLedger.Ledger_LineID AND m.Move_Side = "
                                 "T005_StockLedger.Ledger_Side")
                      .arg(sql::quoteName(QStringLiteral("V005_Move_") + kind.noun)),
                  {kind.noun});
    }
    numberLedgerPlaces(db);
    walkLedger(db, progress);
}

} // namespace stock
