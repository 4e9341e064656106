// Reads and writes the documents of one kind (documentkind.h). Every save, delete, audit and
// unaudit is one transaction, in this order:
//   1. the header table locked and the stored header read again: its audit flag (an audited
//      document is neither changed nor deleted) and the guards over its stored lines;
//   2. the header's checks, the number's uniqueness among them (proposed when the window
//      opened, checked here: a number taken meanwhile refuses the save);
//   3. on a change or delete, the stored lines removed and their movements taken out of the
//      stock ledger, the document's place in the order of the saves kept;
//   4. the header written (totals the sums of the saved lines), the lines written with new
//      ids and posted to the stock ledger at the document's place (a new one after every
//      movement so far), each against the stock with the earlier lines, and every later
//      movement of their goods walked again by the stock's rule (book/stock/ledgerpost.h);
//   5. the price memory of every line; commit.
// A refusal or an error rolls everything back; windows write no SQL of their own for documents.
#pragma once

#include "book/stock/ledgerpost.h"
#include "core/documents/documentdraft.h"
#include "core/documents/documentkind.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace documents {

struct SaveResult
{
    std::optional<Refusal> refusal;
    qint64 id = 0;
    QString number; // as stored
    bool saved() const { return !refusal; }
};

enum class AuditResult {
    Done,
    AlreadyDone, // the flag stood so already: no row changed
    Gone,        // no document of that id
    Refused,     // a guard refuses the unaudit (its refusal handed back)
};

class DocumentStore
{
public:
    explicit DocumentStore(DocumentKind kind, const QSqlDatabase &db);

    // Throws sql::Error for what the database refuses (but a number another save took
    // meanwhile, which is refused with the kind's duplicate message).
    SaveResult add(const DocumentDraft &draft);
    SaveResult change(qint64 id, const DocumentDraft &draft);
    std::optional<Refusal> remove(qint64 id);
    // Sets or clears the audit flag; *refusal is set when a guard refuses the unaudit.
    AuditResult setAudited(qint64 id, bool audited, std::optional<Refusal> *refusal = nullptr);

    // The next number of the day, as an adding window proposes it.
    QString proposeNumber(const QDate &day) const;
    // The first check the header fails (the checks after `adding` says which apply), reading
    // the stored numbers for the uniqueness check; none when all pass.
    // On a change of a kind whose number is written back, ownId is the document's own id,
    // which the uniqueness check passes over.
    std::optional<Refusal> check(const DocumentDraft &draft, bool adding, qint64 ownId = 0) const;

    static QString recordGoneMessage();

private:
    struct StoredHeader
    {
        QString number;
        bool audited = false;
    };
    struct StoredLine
    {
        qint64 id = 0;
        QString goodsNo;
        double qty = 0;
        double dprice = 0;
    };

    // The tables the action writes or asks, on the server locked against other writers in one
    // order (by name) shared by every kind, so that two saves never wait on each other in a
    // circle: its own, the offset flags' documents, the unpacking documents' and, with
    // `guarded`, the guards' tables.
    void lockTables(bool guarded) const;
    // The goods rows the save touches (lines, stored lines, the big packages of the lines'
    // packing rules), locked once in goods-number order (stock::lockGoods): for the cost and
    // the stock where the kind moves stock, else only against their deletion.
    void lockGoods(const DocumentDraft *draft, const QList<StoredLine> &stored) const;
    // A header box or line naming a catalog row that no longer exists (another computer
    // deleted it meanwhile), read after the locks, every such row held on the server until the
    // save ends: the first such, refused, its box or cell named.
    std::optional<Refusal> vanishedRefusal(const DocumentDraft &draft) const;
    // The automatic unpacking of the lines' goods, each goods' quantity summed: its documents
    // written, and left in `unposted` for the save to post with its lines.
    void unpack(const DocumentDraft &draft, stock::Unposted &unposted) const;
    std::optional<StoredHeader> storedHeader(qint64 id) const;
    QList<StoredLine> storedLines(const QString &number) const;
    // The message of the first guard that finds a row referring to the stored document.
    std::optional<QString> guardRefusal(const QString &number, const QList<StoredLine> &lines,
                                        bool deleting, bool unauditing) const;
    // The lines stored under the number gone (with no header too: they are not the new
    // document's).
    void removeLines(const QString &number) const;
    frames::ColumnValues headerValues(const DocumentDraft &draft, bool adding) const;
    // The lines written and posted to the stock ledger as `rewritten` holds the document there
    // (none where the kind moves no stock), after the lines of `unposted`.
    void writeLines(const QString &number, qint64 firstLineId, const DocumentDraft &draft,
                    const std::optional<stock::RewrittenDocument> &rewritten,
                    const stock::Unposted &unposted) const;
    // The documents the stored lines under the number name, per offset flag of the kind.
    QList<QStringList> offsetNames(const QString &number) const;
    // The offset flags of those documents set again from every stored line.
    void markOffsets(const QList<QStringList> &names) const;
    SaveResult save(std::optional<qint64> id, const DocumentDraft &draft);
    std::optional<Refusal> removeOnce(qint64 id);
    AuditResult auditOnce(qint64 id, bool audited, std::optional<Refusal> *refusal);

    DocumentKind m_kind;
    QSqlDatabase m_db;
};

} // namespace documents
