#include "support/testmain.h"

#include "kinddrafts.h"
#include "support/bookfixture.h"

#include "book/documentkinds.h"
#include "core/references.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using documents::DocumentStore;
using documents::FieldKind;
using documents::HeaderField;
using kinddrafts::kindOf;
using testbook::value;

namespace {

// Whether a box names a catalog row: a drop-down of the partner, a store or a catalog, but for
// one that keeps what was typed. The staff box keeps a name, as shown.
bool namesARow(const HeaderField &f)
{
    return !f.column.isEmpty() && !f.storesName &&
           (f.kind == FieldKind::Partner || f.kind == FieldKind::Store ||
            f.kind == FieldKind::Catalog);
}

// What another computer runs to delete the row the box picked.
QString deletion(const documents::DocumentKind &kind, const HeaderField &f, const QVariant &value)
{
    const QString key = value.toString();
    switch (f.kind) {
    case FieldKind::Partner:
        return kind.partner.table == QLatin1String("T001_Client")
                   ? "DELETE FROM T001_Client WHERE Client_NO = 'K1'"
                   : "DELETE FROM T001_Supplier WHERE Supplier_NO = 'P1'";
    case FieldKind::Store:
        return "DELETE FROM T001_Store WHERE Store_ID = " + key;
    default:
        break;
    }
    if (f.catalog == QLatin1String("Department")) {
        return "DELETE FROM T001_Department WHERE Department_No = 'D71'";
    }
    return QStringLiteral("DELETE FROM T001_%1 WHERE %1_ID = %2").arg(f.catalog, key);
}

void runElsewhere(const QString &statement)
{
    sql::ScopedConnection other(session().currentDatabase);
    sql::exec(other.db(), statement);
}

int headers(const documents::DocumentKind &kind)
{
    return value("SELECT COUNT(*) FROM " + kind.headerTable).toInt();
}

// What this computer runs in a transaction held open (not yet committed) while another computer
// runs `elsewhere`, which waits for it to end and then goes on; `elsewhere` fails the test when
// it throws.
void heldWhileElsewhereWaits(const std::function<void(const QSqlDatabase &)> &held,
                             const std::function<void(const QSqlDatabase &)> &elsewhere)
{
    const QSqlDatabase db = sql::mainConnection();
    const QString database = session().currentDatabase;
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    kinddrafts::Joined other;
    {
        sql::Transaction transaction(db);
        held(db);
        other.thread = std::thread([&] {
            try {
                sql::ScopedConnection connection(database);
                elsewhere(connection.db());
            } catch (const sql::Error &e) {
                qWarning() << e.message();
                failed = true;
            }
            done = true;
        });
        QTest::qWait(300);
        QVERIFY2(!done, "the other computer went on while this one held what it needs");
        transaction.commit();
    }
    other.thread.join();
    QVERIFY(!failed);
}

// The save is held open while another computer runs the deletion: the delete waits for the
// save to end, then goes on.
void deletionWaitsForTheSave(const documents::DocumentKind &kind,
                             const documents::DocumentDraft &draft, const QString &deletion)
{
    heldWhileElsewhereWaits(
        [&](const QSqlDatabase &db) { QVERIFY(DocumentStore(kind, db).add(draft).saved()); },
        [&](const QSqlDatabase &on) { sql::exec(on, deletion); });
    QCOMPARE(headers(kind), 1);
}

// Every kind registered, a row each.
void addKindRows()
{
    QTest::addColumn<QString>("noun");
    for (const documents::DocumentKind *kind : kinddrafts::allKinds()) {
        QTest::newRow(qPrintable(kind->noun)) << kind->noun;
    }
}

// A kind whose lines name documents of another: by the id of one of its lines (a return's bill
// line, a bill's order line), or by its number (the bills and returns a receipt settles).
struct Naming
{
    const documents::DocumentKind *naming = nullptr;
    const documents::DocumentKind *named = nullptr;
    bool byLine = false;
};

const documents::DocumentKind *kindWithTable(const QString &table, bool lines)
{
    for (const documents::DocumentKind *k : kinddrafts::allKinds()) {
        if ((lines ? k->lineTable : k->headerTable).compare(table, Qt::CaseInsensitive) == 0) {
            return k;
        }
    }
    return nullptr;
}

// Every kind whose lines name documents, with each kind they name, as the kinds' rows say.
QList<Naming> namings()
{
    QList<Naming> found;
    for (const documents::DocumentKind *k : kinddrafts::allKinds()) {
        if (!k->lineSource.table.isEmpty()) {
            found.append({k, kindWithTable(k->lineSource.table, true), true});
        }
        for (const documents::SettledDocument &settled : k->settlement.settledDocuments) {
            found.append({k, kindWithTable(settled.table, false), false});
        }
    }
    return found;
}

Naming namingOf(const QString &noun, const QString &namedNoun)
{
    for (const Naming &n : namings()) {
        if (n.naming->noun == noun && n.named && n.named->noun == namedNoun) {
            return n;
        }
    }
    qFatal("no such naming");
}

void addNamingRows()
{
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("named");
    for (const Naming &n : namings()) {
        QVERIFY(n.named);
        QTest::newRow(qPrintable(n.naming->noun + u' ' + n.named->noun))
            << n.naming->noun << n.named->noun;
    }
}

// A document saved as its window hands it over, with one line of goods G1.
struct Saved
{
    qint64 id = 0;
    QString number;
    qint64 firstLine = 0;
};

// The second partner of each side, beside P1 and K1: a document of another partner.
void addSecondPartners(const QSqlDatabase &db)
{
    sql::exec(db, "DELETE FROM T001_Supplier WHERE Supplier_ID = 72");
    sql::exec(db, "DELETE FROM T001_Client WHERE Client_ID = 72");
    sql::exec(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, "
                  "Supplier_SelsID) VALUES (72, 'P2', '供应商乙', 0)");
    sql::exec(db, "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Client_SelsID) "
                  "VALUES (72, 'K2', '客户乙', 0)");
}

// The draft of the kind for its second partner (P2, K2).
void forSecondPartner(const documents::DocumentKind &kind, documents::DocumentDraft &d)
{
    const bool client = kind.partner.table == QLatin1String("T001_Client");
    d.set(kind.header.partner, client ? "K2" : "P2");
    for (auto &[column, shown] : d.shown) {
        if (column.compare(kind.header.partner, Qt::CaseInsensitive) == 0) {
            shown = client ? "客户乙" : "供应商乙";
        }
    }
}

Saved saveDocument(const documents::DocumentKind &kind, const QSqlDatabase &db, double qty = 1,
                   bool secondPartner = false)
{
    documents::DocumentDraft d = kinddrafts::draftOf(kind, db, {qty});
    if (secondPartner) {
        forSecondPartner(kind, d);
    }
    const documents::SaveResult saved = DocumentStore(kind, db).add(d);
    if (!saved.saved()) {
        qFatal("not saved: %s", qPrintable(saved.refusal->message));
    }
    const qint64 line = value(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ?")
                                  .arg(kind.line.id, kind.lineTable, kind.line.number),
                              {saved.number})
                            .toLongLong();
    return {saved.id, saved.number, line};
}

// The line naming the document, in grid row 2 (row 1 of a goods document a line typed by
// hand, which names nothing).
documents::DocumentDraft namingDraft(const Naming &n, const QSqlDatabase &db, const Saved &named)
{
    documents::DocumentDraft d = kinddrafts::draftOf(*n.naming, db, {1, 1});
    if (n.byLine) {
        d.lines[1].sourceLine = named.firstLine;
        d.lines[1].sourceNo = named.number;
    } else {
        const documents::SettlementSpec &s = n.naming->settlement;
        documents::DocumentLine l;
        l.gridRow = 2;
        l.sourceNo = named.number;
        // As the settlement picker read it.
        l.sourceTable = n.named->headerTable;
        l.sourceId = named.id;
        l.values = {{s.totalColumn, 8.0},   {s.paidColumn, 0.0},     {s.outstandingColumn, 8.0},
                    {s.settledColumn, 8.0}, {s.discountColumn, 100}, {s.actualColumn, 8.0}};
        d.lines = {l};
    }
    return d;
}

// The save of the naming kind refused as its window shows it: the line in grid row 2 names a
// document gone, by the number it showed; that line's cell current, the warning icon.
void refusedAsGone(const Naming &n, const documents::SaveResult &saved, const QString &number)
{
    QVERIFY(!saved.saved());
    QCOMPARE(saved.refusal->message, "提示:第2行的单据" + number + "已经被删除,不能保存.");
    QCOMPARE(saved.refusal->gridRow, 2);
    QCOMPARE(saved.refusal->column,
             n.byLine ? n.naming->line.sourceNo : n.naming->settlement.numberColumn);
    QVERIFY(saved.refusal->warning);
}

} // namespace

// What a save finds of the catalog rows its header names: every box of every kind that names a
// row (the partner, a store, a pay type, an account, an income type, a department; a member of
// staff is kept by name), the row deleted on another computer after the window picked it, is
// refused inside the save with the box named and nothing written; and a save holds the rows it
// names until it ends, so that a delete on another computer waits for it. The same for the
// documents its lines name, each kind that names one against each kind it names; and a return
// takes back no more than its source line has left.
class TestNamedRows : public QObject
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

    // The tables over every kind are over the kinds the program registers, and those are the
    // book's table of kinds, every row but opening stock (entered in a window of its own): a
    // kind with its row but left out of its subsystem's registration is found here.
    void theKindsAreThoseOfTheBooksTable()
    {
        QStringList registered;
        for (const documents::DocumentKind *kind : kinddrafts::allKinds()) {
            registered.append(kind->noun);
        }
        QStringList tabled;
        for (const book::DocumentKindDirections &row : book::documentKinds()) {
            if (row.noun != QLatin1String("InitialStorage")) {
                tabled.append(row.noun);
            }
        }
        registered.sort(Qt::CaseInsensitive);
        tabled.sort(Qt::CaseInsensitive);
        QCOMPARE(registered, tabled);
    }

    // What a kind's documents name of the goods, the partners and the stores is kept from being
    // deleted while they name it: every kind the program registers has its rows of the table
    // the deletes ask (core/references.cpp), for its lines' goods, its partner and its stores.
    void everyKindKeepsWhatItNamesFromDeletion()
    {
        using references::Referenced;
        const auto kept = [](Referenced to, const QString &table, const QString &column) {
            const QList<references::ReferringColumn> &rows = references::referringColumns();
            return std::any_of(rows.cbegin(), rows.cend(), [&](const auto &row) {
                return row.to == to && row.table.compare(table, Qt::CaseInsensitive) == 0 &&
                       row.column.compare(column, Qt::CaseInsensitive) == 0;
            });
        };
        QStringList missing;
        for (const documents::DocumentKind *kind : kinddrafts::allKinds()) {
            if (kind->gridType == documents::GridType::Goods &&
                !kept(Referenced::Goods, kind->lineTable, kind->line.goods)) {
                missing.append(kind->lineTable + u'.' + kind->line.goods);
            }
            for (const documents::NamedCatalogRow &row : documents::namedCatalogRows(*kind)) {
                const QHash<QString, Referenced> things = {
                    {QStringLiteral("T001_Supplier"), Referenced::Supplier},
                    {QStringLiteral("T001_Client"), Referenced::Client},
                    {QStringLiteral("T001_Store"), Referenced::Store}};
                if (things.contains(row.table) &&
                    !kept(things.value(row.table), kind->headerTable, row.column)) {
                    missing.append(kind->headerTable + u'.' + row.column);
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable("no rows for " + missing.join(", ")));
    }

    void everyKindsDraftSaves_data() { addKindRows(); }

    // The drafts below are refused for the row gone alone.
    void everyKindsDraftSaves()
    {
        QFETCH(QString, noun);
        const documents::DocumentKind &kind = kindOf(noun);
        const documents::SaveResult saved =
            DocumentStore(kind, db).add(kinddrafts::draftOf(kind, db));
        QVERIFY2(saved.saved(), qPrintable(saved.refusal ? saved.refusal->message : QString()));
    }

    void aRowDeletedMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("column");
        int rows = 0;
        for (const documents::DocumentKind *kind : kinddrafts::allKinds()) {
            for (const HeaderField &field : kind->fields) {
                if (namesARow(field)) {
                    QTest::newRow(qPrintable(kind->noun + u' ' + field.column))
                        << kind->noun << field.column;
                    ++rows;
                }
            }
        }
        QVERIFY(rows > 50);
    }

    void aRowDeletedMeanwhileIsRefused()
    {
        QFETCH(QString, noun);
        QFETCH(QString, column);
        const documents::DocumentKind &kind = kindOf(noun);
        const documents::DocumentDraft draft = kinddrafts::draftOf(kind, db);
        const HeaderField *field = kind.fieldOfColumn(column);
        runElsewhere(deletion(kind, *field, draft.value(column)));
        const int before = headers(kind);
        const documents::SaveResult saved = DocumentStore(kind, db).add(draft);
        QVERIFY(!saved.saved());
        QCOMPARE(saved.refusal->column, column);
        QVERIFY(saved.refusal->warning);
        // The box's caption, then what it showed.
        QString caption = field->label;
        caption.remove(QRegularExpression(QStringLiteral("[\\s:：]")));
        QCOMPARE(saved.refusal->message,
                 "提示:" + caption + "(" + draft.shownText(column) + ")已经被删除,不能保存.");
        QCOMPARE(headers(kind), before);
    }

    // The message in the words the user reads, for the boxes the second computer was seen to
    // delete from under a save, and one of each other kind of row.
    void theMessageNamesTheBoxAndWhatItShowed_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("transfer, store in") << "StoreTransfer"
                                            << "Store_ID_Entry"
                                            << "提示:调入仓库(南仓)已经被删除,不能保存.";
        QTest::newRow("transfer, store out") << "StoreTransfer"
                                             << "Store_ID_Out"
                                             << "提示:调出仓库(北仓)已经被删除,不能保存.";
        QTest::newRow("other receipt, account") << "OtherReceipt"
                                                << "Account_ID"
                                                << "提示:收入帐户(工行)已经被删除,不能保存.";
        QTest::newRow("other expense, income type") << "OtherExpense"
                                                    << "IncomeType_ID"
                                                    << "提示:收支类别(房租)已经被删除,不能保存.";
        QTest::newRow("account transfer, account in") << "AccountTurn"
                                                      << "Account_IN"
                                                      << "提示:转入帐户(农行)已经被删除,不能保存.";
        QTest::newRow("purchase return, pay type") << "PurchaseReturn"
                                                   << "PayType_ID"
                                                   << "提示:付款方式(转账)已经被删除,不能保存.";
        QTest::newRow("requisition, department") << "StoreReceipt"
                                                 << "Department_No"
                                                 << "提示:领用部门(仓储部)已经被删除,不能保存.";
        QTest::newRow("receiving note, store") << "ReceivingNote"
                                               << "Store_ID"
                                               << "提示:仓库(北仓)已经被删除,不能保存.";
        QTest::newRow("sales bill, client") << "SalesBill"
                                            << "Client_NO"
                                            << "提示:客户(客户甲)已经被删除,不能保存.";
    }

    void theMessageNamesTheBoxAndWhatItShowed()
    {
        QFETCH(QString, noun);
        QFETCH(QString, column);
        QFETCH(QString, message);
        const documents::DocumentKind &kind = kindOf(noun);
        const documents::DocumentDraft draft = kinddrafts::draftOf(kind, db);
        runElsewhere(deletion(kind, *kind.fieldOfColumn(column), draft.value(column)));
        const documents::SaveResult saved = DocumentStore(kind, db).add(draft);
        QVERIFY(!saved.saved());
        QCOMPARE(saved.refusal->message, message);
    }

    // A document keeps its staff by the name its box shows: one deleted on another computer
    // since the pick is saved by that name, as a name typed that matches nobody is.
    void aStaffNameIsKeptAsShown()
    {
        const documents::DocumentKind &kind = kindOf("SalesReceive");
        const documents::DocumentDraft draft = kinddrafts::draftOf(kind, db);
        QCOMPARE(draft.value("SalesReceiveA_Executive").toString(), QString("王强"));
        runElsewhere("DELETE FROM T001_Employee WHERE Employee_Name = '王强'");
        const documents::SaveResult saved = DocumentStore(kind, db).add(draft);
        QVERIFY2(saved.saved(), qPrintable(saved.refusal ? saved.refusal->message : QString()));
        QCOMPARE(value("SELECT SalesReceiveA_Executive FROM T003_SalesReceiveA WHERE "
                       "SalesReceiveA_ID = ?",
                       {saved.id})
                     .toString(),
                 QString("王强"));
    }

    void aSaveHoldsTheRowsItNames_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("deletion");
        QTest::newRow("other receipt, account") << "OtherReceipt"
                                                << "DELETE FROM T001_Account WHERE Account_ID = 71";
        QTest::newRow("transfer, store in") << "StoreTransfer"
                                            << "DELETE FROM T001_Store WHERE Store_ID = 72";
        QTest::newRow("requisition, department")
            << "StoreReceipt"
            << "DELETE FROM T001_Department WHERE Department_No = 'D71'";
        QTest::newRow("quotation, goods of a line")
            << "Quotation"
            << "DELETE FROM T001_Goods WHERE Goods_No = 'G1'";
    }

    // The save is held open while another computer deletes a row it names: the delete waits
    // for the save to end, then goes on.
    void aSaveHoldsTheRowsItNames()
    {
        QFETCH(QString, noun);
        QFETCH(QString, deletion);
        const documents::DocumentKind &kind = kindOf(noun);
        deletionWaitsForTheSave(kind, kinddrafts::draftOf(kind, db), deletion);
    }

    void aDocumentDeletedAfterThePickIsRefused_data() { addNamingRows(); }

    // The documents its lines name: the bills and returns a receipt or a payment settles, the
    // line a return takes back, the order line a bill or receiving note executes.
    void aDocumentDeletedAfterThePickIsRefused()
    {
        QFETCH(QString, noun);
        QFETCH(QString, named);
        const Naming n = namingOf(noun, named);
        const Saved document = saveDocument(*n.named, db);
        const documents::DocumentDraft draft = namingDraft(n, db, document);
        {
            // While it is there, the draft saves.
            sql::Transaction tried(db);
            const documents::SaveResult saved = DocumentStore(*n.naming, db).add(draft);
            QVERIFY2(saved.saved(), qPrintable(saved.refusal ? saved.refusal->message : ""));
        }
        {
            sql::ScopedConnection other(session().currentDatabase);
            QVERIFY(!DocumentStore(*n.named, other.db()).remove(document.id));
        }
        const int before = headers(*n.naming);
        refusedAsGone(n, DocumentStore(*n.naming, db).add(draft), document.number);
        QCOMPARE(headers(*n.naming), before);
    }

    void aNumberTakenAgainIsNotTheDocumentPicked_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("samePartner");
        for (const Naming &n : namings()) {
            for (const bool same : {false, true}) {
                QTest::newRow(qPrintable(n.naming->noun + u' ' + n.named->noun +
                                         (same ? ", the same partner" : ", another partner")))
                    << n.naming->noun << n.named->noun << same;
            }
        }
    }

    // The document a line picked is deleted on another computer and a new one takes its number
    // (a freed number is given again), another partner's or one of the same partner: the new
    // one has none of the ids the picked one had, and the save is refused as for a document
    // deleted, the line named; nothing names the new document.
    void aNumberTakenAgainIsNotTheDocumentPicked()
    {
        QFETCH(QString, noun);
        QFETCH(QString, named);
        QFETCH(bool, samePartner);
        const Naming n = namingOf(noun, named);
        addSecondPartners(db);
        const Saved document = saveDocument(*n.named, db);
        const documents::DocumentDraft draft = namingDraft(n, db, document);
        Saved retaken;
        {
            sql::ScopedConnection other(session().currentDatabase);
            QVERIFY(!DocumentStore(*n.named, other.db()).remove(document.id));
            retaken = saveDocument(*n.named, other.db(), 1, !samePartner);
        }
        QCOMPARE(retaken.number, document.number);
        QVERIFY(retaken.id > document.id);
        QVERIFY(retaken.firstLine > document.firstLine);
        const int before = headers(*n.naming);
        refusedAsGone(n, DocumentStore(*n.naming, db).add(draft), document.number);
        QCOMPARE(headers(*n.naming), before);
        const QString namingColumn =
            n.byLine ? n.naming->line.sourceLine : n.naming->settlement.numberColumn;
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                           .arg(n.naming->lineTable, namingColumn),
                       {n.byLine ? QVariant(retaken.firstLine) : QVariant(retaken.number)})
                     .toInt(),
                 0);
    }

    void aNumberTakenAgainWhileTheSaveWaits_data() { addNamingRows(); }

    // The race of the two computers, the other first: it deletes the document picked and saves
    // another partner's under its number in one transaction, held open; the save started
    // meanwhile waits for it, then finds the number under a document it did not pick.
    void aNumberTakenAgainWhileTheSaveWaits()
    {
        QFETCH(QString, noun);
        QFETCH(QString, named);
        const Naming n = namingOf(noun, named);
        addSecondPartners(db);
        const Saved document = saveDocument(*n.named, db);
        const documents::DocumentDraft draft = namingDraft(n, db, document);
        const int before = headers(*n.naming);
        documents::SaveResult saved;
        heldWhileElsewhereWaits(
            [&](const QSqlDatabase &on) {
                QVERIFY(!DocumentStore(*n.named, on).remove(document.id));
                QCOMPARE(saveDocument(*n.named, on, 1, true).number, document.number);
            },
            [&](const QSqlDatabase &on) { saved = DocumentStore(*n.naming, on).add(draft); });
        refusedAsGone(n, saved, document.number);
        QCOMPARE(headers(*n.naming), before);
    }

    void anIdFreedByADeleteIsNotGivenAgain_data() { addKindRows(); }

    // Every kind: the last document deleted, the next one saved takes ids past it, header and
    // lines; so does a change, whose lines are written anew.
    void anIdFreedByADeleteIsNotGivenAgain()
    {
        QFETCH(QString, noun);
        const documents::DocumentKind &kind = kindOf(noun);
        const bool lines = !kind.lineTable.isEmpty() && kind.gridType == documents::GridType::Goods;
        const auto largest = [](const QString &column, const QString &table) {
            return value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong();
        };
        DocumentStore store(kind, db);
        QVERIFY(store.add(kinddrafts::draftOf(kind, db, {1, 2})).saved());
        const documents::SaveResult last = store.add(kinddrafts::draftOf(kind, db, {1, 2}));
        QVERIFY(last.saved());
        const qint64 lastLine = lines ? largest(kind.line.id, kind.lineTable) : 0;
        QVERIFY(!store.remove(last.id));
        const documents::SaveResult next = store.add(kinddrafts::draftOf(kind, db, {3}));
        QVERIFY(next.saved());
        QCOMPARE(next.id, last.id + 1);
        if (lines) {
            QCOMPARE(largest(kind.line.id, kind.lineTable), lastLine + 1);
            QVERIFY(store.change(next.id, kinddrafts::draftOf(kind, db, {4})).saved());
            QCOMPARE(largest(kind.line.id, kind.lineTable), lastLine + 2);
        }
    }

    void aSaveHoldsTheDocumentsItsLinesName_data() { addNamingRows(); }

    // Another computer deletes the document (or the line) a line names while the save is held
    // open: the delete waits for it.
    void aSaveHoldsTheDocumentsItsLinesName()
    {
        QFETCH(QString, noun);
        QFETCH(QString, named);
        const Naming n = namingOf(noun, named);
        const Saved document = saveDocument(*n.named, db);
        deletionWaitsForTheSave(
            *n.naming, namingDraft(n, db, document),
            n.byLine ? QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                           .arg(n.named->lineTable, n.named->line.id)
                           .arg(document.firstLine)
                     : QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'")
                           .arg(n.named->headerTable, n.named->header.number, document.number));
    }

    void aReturnTakesBackNoMoreThanItsLineHasLeft_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("named");
        for (const Naming &n : namings()) {
            if (!n.naming->lineSource.qtyColumn.isEmpty()) {
                QTest::newRow(qPrintable(n.naming->noun)) << n.naming->noun << n.named->noun;
            }
        }
    }

    // 10 received or billed: a return of 4, then what the others leave, the return being
    // changed counting none of its own; lines typed by hand take from no line.
    void aReturnTakesBackNoMoreThanItsLineHasLeft()
    {
        QFETCH(QString, noun);
        QFETCH(QString, named);
        const Naming n = namingOf(noun, named);
        const documents::DocumentKind &kind = *n.naming;
        const Saved source = saveDocument(*n.named, db, 10);
        DocumentStore store(kind, db);
        // A return of the quantities, each line taking back the source line.
        const auto returning = [&](const QList<double> &quantities) {
            documents::DocumentDraft d = kinddrafts::draftOf(kind, db, quantities);
            for (documents::DocumentLine &l : d.lines) {
                l.sourceLine = source.firstLine;
                l.sourceNo = source.number;
            }
            return d;
        };
        const auto refusedWith = [&](const documents::SaveResult &saved, int row,
                                     const QString &left) {
            QVERIFY(!saved.saved());
            QCOMPARE(saved.refusal->message,
                     QStringLiteral("提示:第%1行退货数量不能大于可退数量%2.").arg(row).arg(left));
            QCOMPARE(saved.refusal->gridRow, row);
            QCOMPARE(saved.refusal->column, kind.line.qty);
        };
        const documents::SaveResult first = store.add(returning({4}));
        QVERIFY(first.saved());
        refusedWith(store.add(returning({7})), 1, "6");
        // Two lines of one return share what is left.
        refusedWith(store.add(returning({3, 4})), 2, "3");
        QCOMPARE(headers(kind), 1);
        QVERIFY(store.add(returning({2.5, 3.5})).saved());
        refusedWith(store.add(returning({1})), 1, "0");
        // Changed, the first return may take back its own 4 again, and no more.
        QVERIFY(store.change(first.id, returning({4})).saved());
        refusedWith(store.change(first.id, returning({5})), 1, "4");
        QCOMPARE(value(QStringLiteral("SELECT SUM(%1) FROM %2").arg(kind.line.qty, kind.lineTable))
                     .toDouble(),
                 10.0);
        // Typed by hand, a line takes from no line: any quantity.
        QVERIFY(store.add(kinddrafts::draftOf(kind, db, {100})).saved());
    }
};

NORLO_TEST(TestNamedRows)
#include "tst_namedrows.moc"
