// What an opening-stock entry (T001_InitialStorage) does to the book besides its own row: the
// moving-average cost of its goods and its movement in the stock ledger, both moved inside the
// save's, delete's or audit's one transaction, and the audit flag re-read there before anything
// is changed.
#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

namespace opening {

// What a stored entry holds of what the cost rule and the audit need.
struct StoredEntry
{
    QString goodsNo;
    double qty = 0;
    double cost = 0;
    bool audited = false;
};

// Inside the caller's write transaction: the stored entry, its row held against another save,
// delete or audit until the transaction ends; none when it is gone.
std::optional<StoredEntry> lockEntry(const QSqlDatabase &db, qint64 id);

// Inside the save's transaction, after the entry's row is written (now of goodsNo): the cost
// rule undone for what the entry held before (a change, the stock still holding it), the old
// movement taken out of the stock, and the movement it makes now posted, the rule applied to it.
void moveStock(const QSqlDatabase &db, qint64 id, const std::optional<StoredEntry> &before,
               const QString &goodsNo);

// Inside the delete's transaction: the cost rule undone for the stored entry, the row deleted and
// its movement removed. False when the entry is gone.
bool removeEntry(const QSqlDatabase &db, qint64 id);

enum class AuditResult {
    Done,    // the flag changed
    Already, // the entry was in that state already: nothing changed
    Gone,    // no entry has the id
};

// Inside the caller's write transaction: 审核 (audited) or 反审 of the entry, after re-reading its
// stored flag. Auditing moves neither cost nor stock.
AuditResult setAudited(const QSqlDatabase &db, qint64 id, bool audited);

} // namespace opening
