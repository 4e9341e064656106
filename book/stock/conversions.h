// Goods turned into other goods by the goods subsystem: the boxes a sale opens, a goods split
// into its parts, parts assembled into a goods. Each is an other issue (StoreEOut) and an other
// entry (StoreOEntry) under one number of the conversion's prefix. A conversion moves value; it
// does not make or lose it: the entry brings in the value its issue took out, its lines sharing it
// in proportion to their amounts (their quantities where the amounts give none, the cents left by
// the division to the largest remainders, the earlier line first on a tie), and sets the goods'
// moving average as a purchase would. The documents keep their own prices and amounts. An entry
// whose issue is gone is valued at the cost as any other entry.
#pragma once

#include "book/stock/ledgerpost.h"
#include "book/stock/stockrule.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

namespace stock {

struct Row;
struct WalkMove;

// The prefixes of the conversions' numbers, each shared by the issue and the entry.
inline constexpr const char *UnpackingPrefix = "BOX-";
inline constexpr const char *SplitPrefix = "SP-";
inline constexpr const char *AssemblyPrefix = "MP-";

// Whether a row of the ledger is an issue or an entry of a conversion.
bool isConversion(const QString &kind, const QString &number);

// The conversions a walk meets, as the ledger holds them and as the walk values their issues.
class Conversions
{
public:
    Conversions() = default;
    // Those of the numbers (any number: those of no conversion are passed over) read as the
    // ledger holds them now.
    Conversions(const QSqlDatabase &db, const QStringList &numbers);
    // Every conversion of the ledger.
    static Conversions all(const QSqlDatabase &db);

    // The numbers of the conversions read.
    const QStringList &numbers() const { return m_numbers; }

    // A row posted now, not yet in the ledger: an issue's or an entry's of a conversion.
    void addPosted(const Row &row);
    // The goods whose issue rows the walk should value before the goods of their entries, as
    // pairs of goods keys (issue goods, entry goods).
    QList<std::pair<QString, QString>> dependencies() const;
    // What a conversion entry's line brings in: the value its issue took out, its share of it;
    // none for a row of no conversion, or an entry whose issue is gone.
    std::optional<Cents> entryValue(const Row &row) const;
    // The rows of one goods as a walk valued them: the issues among them take their new values.
    void walked(const QString &goodsKey, const QList<Row> &rows, const QList<WalkMove> &moves);
    // The entries whose rows in the ledger are not what their issues give (a value other than
    // their share, or valued as a conversion without one or the other way round): their goods,
    // each from the entry's place, to be walked again.
    QList<LedgerPlace> outOfStep() const;

private:
    struct EntryLine
    {
        qint64 line = 0;
        Cents amount = 0;
        Micros qty = 0;
    };
    struct StoredEntryRow
    {
        QString number;
        qint64 line = 0;
        QString goods;
        Cents amount = 0;
        int atCost = 0;
        qint64 place = 0;
    };
    void read(const QSqlDatabase &db, const QString &condition, const QVariantList &params);
    // The value the issue took out, none when it has no rows.
    std::optional<Cents> issueValue(const QString &number) const;
    QHash<qint64, Cents> shares(const QString &number) const;

    // By the number's key: each issue's value by goods key, as stored and as walked.
    QHash<QString, QHash<QString, Cents>> m_issues;
    QHash<QString, QHash<QString, Cents>> m_walked;
    QHash<QString, QList<EntryLine>> m_entries; // each entry's lines, in their order
    QHash<QString, QSet<QString>> m_entryGoods;
    QList<StoredEntryRow> m_stored;
    QStringList m_numbers;
};

} // namespace stock
