#include "core/documents/nameddocuments.h"

#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

namespace documents {
namespace {

QString name(const QString &identifier)
{
    return sql::quoteName(identifier);
}

} // namespace

std::optional<Refusal> namedDocumentRefusal(const QSqlDatabase &db, const DocumentKind &kind,
                                            const DocumentDraft &draft, const QString &number)
{
    const SourceLineSpec &source = kind.lineSource;
    const QList<SettledDocument> &settled = kind.settlement.settledDocuments;
    if ((source.table.isEmpty() && settled.isEmpty()) || draft.lines.isEmpty()) {
        return std::nullopt;
    }
    const QString hold = sql::isServer(db) ? QStringLiteral(" FOR KEY SHARE") : QString();
    // The values asked a few hundred at a time, each part in one statement.
    const auto inParts = [](const QVariantList &values,
                            const std::function<void(const QString &, const QVariantList &)> &ask) {
        for (qsizetype first = 0; first < values.size(); first += 256) {
            const QVariantList part = values.mid(first, 256);
            ask(sql::marks(part.size()), part);
        }
    };
    // Quantities in millionths, the places a quantity carries.
    const auto micros = [](double quantity) { return qRound64(quantity * 1e6); };

    // What is left of each source line named: its quantity (0 without a limit) less what the
    // kind's other documents took of it.
    QHash<qint64, qint64> left;
    if (!source.table.isEmpty()) {
        QVariantList ids;
        QSet<qint64> seen;
        for (const DocumentLine &line : draft.lines) {
            if (line.sourceLine > 0 && !seen.contains(line.sourceLine)) {
                seen.insert(line.sourceLine);
                ids.append(line.sourceLine);
            }
        }
        const QString qty =
            source.qtyColumn.isEmpty() ? QStringLiteral("0") : name(source.qtyColumn);
        inParts(ids, [&](const QString &marks, const QVariantList &part) {
            QSqlQuery rows =
                sql::exec(db,
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)%5")
                              .arg(name(source.idColumn), qty, name(source.table), marks, hold),
                          part);
            while (rows.next()) {
                left.insert(rows.value(0).toLongLong(), micros(rows.value(1).toDouble()));
            }
            if (source.qtyColumn.isEmpty()) {
                return;
            }
            QVariantList params = part;
            params.append(number);
            QSqlQuery taken =
                sql::exec(db,
                          QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE %1 IN (%4) AND %5 <> ? "
                                         "GROUP BY %1")
                              .arg(name(kind.line.sourceLine), name(kind.line.qty),
                                   name(kind.lineTable), marks, name(kind.line.number)),
                          params);
            while (taken.next()) {
                const qint64 id = taken.value(0).toLongLong();
                if (left.contains(id)) {
                    left[id] -= micros(taken.value(1).toDouble());
                }
            }
        });
    }

    // The settled documents the lines' picks read that are still there, by table and id: the
    // number each is under now, by its case-blind key.
    const auto key = [](const QString &number) {
        return sql::caseBlindKey(number).value_or(number);
    };
    const auto settledIndex = [&settled](const QString &table) {
        for (qsizetype i = 0; i < settled.size(); ++i) {
            if (settled.at(i).table.compare(table, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    QHash<std::pair<qsizetype, qint64>, QString> present;
    for (qsizetype i = 0; i < settled.size(); ++i) {
        QVariantList ids;
        QSet<qint64> seen;
        for (const DocumentLine &line : draft.lines) {
            if (line.sourceId > 0 && settledIndex(line.sourceTable) == i &&
                !seen.contains(line.sourceId)) {
                seen.insert(line.sourceId);
                ids.append(line.sourceId);
            }
        }
        const SettledDocument &document = settled.at(i);
        inParts(ids, [&](const QString &marks, const QVariantList &part) {
            QSqlQuery rows =
                sql::exec(db,
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)%5")
                              .arg(name(document.idColumn), name(document.numberColumn),
                                   name(document.table), marks, hold),
                          part);
            while (rows.next()) {
                present.insert({i, rows.value(0).toLongLong()},
                               key(rows.value(1).toString().trimmed()));
            }
        });
    }
    // The document the line's pick read, still under the number the line names: not another
    // that took the number after it was deleted (of another partner or the same).
    const auto stillNamed = [&](const DocumentLine &line, const QString &named) {
        const auto found = present.constFind({settledIndex(line.sourceTable), line.sourceId});
        return found != present.constEnd() && *found == key(named);
    };

    const auto refusal = [](const DocumentLine &line, const QString &message,
                            const QString &column) {
        Refusal r{message, column, true};
        r.gridRow = line.gridRow;
        return r;
    };
    const QString goneMessage = QStringLiteral("提示:第%1行的单据%2已经被删除,不能保存.");
    const QString changedMessage =
        QStringLiteral("提示:第%1行的单据%2在选择之后已经被修改,不能保存.请删除该行后重新选择.");
    // Whether the document the line's source line belonged to when it was picked is still
    // there under the number: the line is gone, so the document was changed since.
    const auto changedSince = [&](const DocumentLine &line, const QString &named) {
        if (source.documentTable.isEmpty() || line.sourceId <= 0 ||
            line.sourceTable.compare(source.documentTable, Qt::CaseInsensitive) != 0) {
            return false;
        }
        return !sql::scalar(db,
                            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?")
                                .arg(name(source.documentTable), name(source.documentIdColumn),
                                     name(source.documentNumberColumn)),
                            {line.sourceId, named})
                    .isNull();
    };
    for (const DocumentLine &line : draft.lines) {
        const QString named = line.sourceNo.trimmed();
        if (!settled.isEmpty() && !named.isEmpty() && !stillNamed(line, named)) {
            return refusal(line, goneMessage.arg(line.gridRow).arg(named),
                           kind.settlement.numberColumn);
        }
        if (source.table.isEmpty() || line.sourceLine <= 0) {
            continue; // typed here: it takes from no line
        }
        const auto found = left.find(line.sourceLine);
        if (found == left.end()) {
            if (!named.isEmpty() && changedSince(line, named)) {
                return refusal(line, changedMessage.arg(line.gridRow).arg(named),
                               kind.line.sourceNo);
            }
            return refusal(line,
                           goneMessage.arg(line.gridRow)
                               .arg(named.isEmpty() ? QString::number(line.sourceLine) : named),
                           kind.line.sourceNo);
        }
        if (source.qtyColumn.isEmpty()) {
            continue;
        }
        // Two lines taking back one line share what it has left.
        const qint64 wanted = micros(line.qty);
        if (wanted > *found) {
            return refusal(
                line,
                source.overMessage.arg(line.gridRow)
                    .arg(formatNumber(double(qMax<qint64>(0, *found)) / 1e6, u"0.######")),
                kind.line.qty);
        }
        *found -= wanted;
    }
    return std::nullopt;
}

} // namespace documents
