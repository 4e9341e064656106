#include "book/stock/ledgerorder.h"

#include "book/documentkinds.h"
#include "platform/sql/bulk.h"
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

struct Document
{
    QString kind;
    QString number; // as the ledger holds it; empty: an opening entry, told by its line
    qint64 line = 0;
    int kindRank = 0;           // its kind among the kinds read, by name
    qint64 id = Unknown;        // its id within its kind, taken at its first save
    qint64 stamp = Unknown;     // its last save, in milliseconds
    qint64 firstSave = Unknown; // no later than: the least stamp of it and the later ids
    qint64 written = Unknown;   // the first of its rows the engine wrote, where that is known
    qint64 date = Unknown;      // in milliseconds
    bool changed = false;
    QList<qsizetype> after; // the documents that follow it
    int waiting = 0;        // the documents it follows, not yet placed
    qint64 place = 0;
};

// A date or a stamp as the engines give it as text (yyyy-MM-dd, then its time after a blank or
// a T, with a fraction), in milliseconds on one scale; Unknown for none.
qint64 msecs(QByteArrayView text)
{
    if (text.isEmpty()) {
        return Unknown;
    }
    const auto number = [&text](qsizetype at, qsizetype digits, int &out) {
        out = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (i >= text.size() || text.at(i) < '0' || text.at(i) > '9') {
                return false;
            }
            out = out * 10 + (text.at(i) - '0');
        }
        return true;
    };
    constexpr qint64 Day = 86400000;
    constexpr qint64 Epoch = 2440588; // the Julian day of 1970-01-01
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (number(0, 4, year) && text.size() >= 10 && text.at(4) == '-' && number(5, 2, month) &&
        text.at(7) == '-' && number(8, 2, day) && QDate(year, month, day).isValid()) {
        qint64 at = (QDate(year, month, day).toJulianDay() - Epoch) * Day;
        if (text.size() == 10) {
            return at;
        }
        if ((text.at(10) == ' ' || text.at(10) == 'T') && number(11, 2, hour) &&
            text.size() >= 19 && text.at(13) == ':' && number(14, 2, minute) &&
            text.at(16) == ':' && number(17, 2, second)) {
            at += ((hour * 60 + minute) * 60 + second) * 1000;
            qsizetype i = 19;
            if (i < text.size() && text.at(i) == '.') {
                int scale = 100;
                for (++i; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
                    at += (text.at(i) - '0') * scale;
                    scale /= 10;
                }
            }
            if (i == text.size()) {
                return at;
            }
        }
    }
    // Any other form the engine's text may take (a zone after the time).
    const QDateTime parsed = sql::dateTime(QVariant(QString::fromUtf8(text)));
    return parsed.isValid()
               ? (parsed.date().toJulianDay() - Epoch) * Day + parsed.time().msecsSinceStartOfDay()
               : Unknown;
}

} // namespace

QList<qint64> orderOfTheSaves(const QSqlDatabase &db, const QList<ReadDocument> &read,
                              const QList<QList<ReadMovement>> &goods,
                              const std::function<void()> &stayAwake)
{
    QList<Document> documents(read.size());
    QHash<QByteArray, qsizetype> documentOf;
    QHash<QString, int> kindRank;
    for (qsizetype d = 0; d < read.size(); ++d) {
        const ReadDocument &r = read.at(d);
        Document &document = documents[d];
        document.kind = r.kind;
        document.number = r.number;
        document.line = r.line;
        document.written = r.written;
        document.date = msecs(r.date);
        documentOf.insert(r.key, d);
    }
    {
        // The kinds by name: a document's kind is mostly the one before's.
        QHash<QString, int> rankOf; // as the ledger spells it
        for (const Document &d : std::as_const(documents)) {
            if (!rankOf.contains(d.kind)) {
                rankOf.insert(d.kind, 0);
                kindRank.insert(d.kind.toLower(), 0);
            }
        }
        QStringList kinds = kindRank.keys();
        std::sort(kinds.begin(), kinds.end());
        for (int k = 0; k < kinds.size(); ++k) {
            kindRank[kinds.at(k)] = k;
        }
        for (auto it = rankOf.begin(); it != rankOf.end(); ++it) {
            *it = kindRank.value(it.key().toLower());
        }
        QString last;
        int rank = 0;
        for (Document &d : documents) {
            if (d.kind != last) {
                last = d.kind;
                rank = rankOf.value(d.kind);
            }
            d.kindRank = rank;
        }
    }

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
        const QByteArray noun = kind.noun.toUtf8();
        sql::readEach(
            db,
            QStringLiteral("SELECT %1, %2, Upd_Date FROM %3")
                .arg(sql::quoteName(stem + QStringLiteral("_ID")),
                     numbered ? sql::quoteName(stem + QStringLiteral("_No")) : QStringLiteral("''"),
                     sql::quoteName(kind.header)),
            {}, [&](const sql::BulkRow &header) {
                const qint64 id = header.toInt(0);
                const qsizetype d = documentOf.value(
                    documentKey(noun, numbered ? header.text(1) : QByteArrayView(), id), -1);
                if (d >= 0) {
                    documents[d].id = id;
                    documents[d].stamp = msecs(header.text(2));
                }
            });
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
    const auto awake = [&stayAwake] {
        if (stayAwake) {
            stayAwake();
        }
    };
    QList<QList<ReadMovement>> posted = goods;
    QList<qint64> latest(kindRank.size());
    for (QList<ReadMovement> &moves : posted) {
        awake();
        std::sort(moves.begin(), moves.end(), [&](const ReadMovement &a, const ReadMovement &b) {
            const Document &x = documents.at(a.document);
            const Document &y = documents.at(b.document);
            return std::tie(a.posted, a.written, x.date, x.number, x.kindRank, a.line, a.side) <
                   std::tie(b.posted, b.written, y.date, y.number, y.kindRank, b.line, b.side);
        });
        std::fill(latest.begin(), latest.end(), 0);
        for (const ReadMovement &m : std::as_const(moves)) {
            Document &d = documents[m.document];
            qint64 &seen = latest[d.kindRank];
            if (d.id != Unknown && d.id < seen) {
                d.changed = true;
            }
            if (d.id != Unknown) {
                seen = std::max(seen, d.id);
            }
        }
    }
    for (const QList<ReadMovement> &moves : std::as_const(posted)) {
        qsizetype last = -1;
        for (const ReadMovement &m : moves) {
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
    using Priority = std::tuple<qint64, qint64, qint64, int, qint64, qint64, qsizetype>;
    const auto priority = [&](qsizetype d) {
        const Document &x = documents.at(d);
        return Priority{x.firstSave, x.written, x.date, x.kindRank, x.id, x.line, d};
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
        if (place % 4096 == 0) {
            awake();
        }
        for (const qsizetype next : std::as_const(documents.at(d).after)) {
            if (documents.at(next).place == 0 && --documents[next].waiting == 0) {
                ready.push(priority(next));
            }
        }
    }

    QList<qint64> places(documents.size());
    for (qsizetype d = 0; d < documents.size(); ++d) {
        places[d] = documents.at(d).place;
    }
    return places;
}

void upgradeLedger(const QSqlDatabase &db, const WalkProgress &progress)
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
    // The places a book of this build keeps are the order of its saves as they were: the walk a
    // later script asks of it keeps them.
    const bool placed =
        sql::scalar(db, QStringLiteral("SELECT 1 FROM T005_StockLedger l LEFT JOIN "
                                       "T005_DocumentPlace p ON p.Place_Kind = l.Ledger_Kind AND "
                                       "p.Place_No = l.Ledger_No AND p.Place_Line = CASE WHEN "
                                       "l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END WHERE "
                                       "p.Place_Seq IS NULL LIMIT 1"))
            .isNull();
    if (placed) {
        walkLedger(db, progress);
        return;
    }
    walkLedger(db, progress,
               [&db](const QList<ReadDocument> &documents, const QList<QList<ReadMovement>> &goods,
                     const std::function<void()> &stayAwake) {
                   return orderOfTheSaves(db, documents, goods, stayAwake);
               });
}

} // namespace stock
