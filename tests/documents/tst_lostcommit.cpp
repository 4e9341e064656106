#include "support/testmain.h"

#include "kinddrafts.h"
#include "support/bookfixture.h"
#include "support/stallingproxy.h"
#include "support/testengine.h"

#include "platform/ini.h"
#include "platform/sql/serverwait.h"

#include <QTest>

#include <memory>

using documents::DocumentDraft;
using documents::DocumentKind;
using documents::DocumentStore;
using documents::FieldKind;
using kinddrafts::kindOf;
using testbook::value;
using testserver::StallingProxy;

namespace {

enum class Action { Add, Change, Delete, Audit };

int headers(const DocumentKind &kind)
{
    return value("SELECT COUNT(*) FROM " + kind.headerTable).toInt();
}

// The draft as a change hands it over: every amount of the header 20, every remark another,
// every line's quantity 2.
DocumentDraft changed(const DocumentKind &kind, DocumentDraft d)
{
    for (const documents::HeaderField &f : kind.fields) {
        if (f.kind == FieldKind::Money && !f.column.isEmpty()) {
            d.set(f.column, QStringLiteral("20"));
        } else if (f.kind == FieldKind::Remark && !f.column.isEmpty()) {
            d.set(f.column, QStringLiteral("改过"));
        }
    }
    for (documents::DocumentLine &l : d.lines) {
        l.qty = 2;
        l.amount = 2 * l.dprice;
    }
    return d;
}

// What the stored document of that id shows of a change: its header's amounts and remarks and
// its lines' quantities.
QString changeShown(const DocumentKind &kind, qint64 id)
{
    QStringList shown;
    for (const documents::HeaderField &f : kind.fields) {
        if ((f.kind == FieldKind::Money || f.kind == FieldKind::Remark) && !f.column.isEmpty()) {
            const QVariant stored = value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                              .arg(f.column, kind.headerTable, kind.header.id),
                                          {id});
            shown.append(f.kind == FieldKind::Money ? QString::number(stored.toDouble())
                                                    : stored.toString());
        }
    }
    if (!kind.lineTable.isEmpty() && !kind.line.qty.isEmpty()) {
        const QString number = value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                         .arg(kind.header.number, kind.headerTable, kind.header.id),
                                     {id})
                                   .toString();
        shown.append(
            QString::number(value(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3 = ?")
                                      .arg(kind.line.qty, kind.lineTable, kind.line.number),
                                  {number})
                                .toDouble()));
    }
    return shown.join(u'|');
}

int audited(const DocumentKind &kind, qint64 id)
{
    return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(kind.header.check, kind.headerTable, kind.header.id),
                 {id})
        .toInt();
}

} // namespace

Q_DECLARE_METATYPE(Action)

// A save, delete or audit whose COMMIT was sent and whose answer never came back (the network
// between the computer and its server cut at that moment) is asked of the server afterwards: the
// store reports it done when the server committed it, so that nobody saves it again, and the
// lost connection (nothing written) when it did not. Every kind, each way of writing, through a
// proxy that loses the answer, or the COMMIT itself, and closes the connection. Server runs only:
// the embedded engine's file answers its own commits.
class TestLostCommit : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    std::unique_ptr<StallingProxy> proxy;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        if (!testengine::onServer()) {
            QSKIP("a commit of the embedded engine is answered by its file");
        }
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
        proxy = StallingProxy::inFrontOf(db);
        QVERIFY(proxy);
        QCOMPARE(value("SELECT 1").toInt(), 1);
    }
    void init()
    {
        proxy->release();
        kinddrafts::resetBook(db);
    }
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        f.reset();
        proxy.reset();
    }

    void aCommitWhoseAnswerIsLostIsFoundOut_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("committed"); // the COMMIT reached the server
        const QList<std::pair<const char *, Action>> actions = {{"add", Action::Add},
                                                                {"change", Action::Change},
                                                                {"delete", Action::Delete},
                                                                {"audit", Action::Audit}};
        // Every kind's save both ways; a delete and an audit are one statement of the frame
        // for every kind, so a few kinds of each side show them.
        const QStringList few = {"SalesBill", "StoreTransfer", "SalesReceive", "AccountTurn"};
        for (const DocumentKind *kind : kinddrafts::allKinds()) {
            for (const auto &[name, action] : actions) {
                for (const bool committed : {true, false}) {
                    if ((action == Action::Delete || action == Action::Audit ||
                         (action == Action::Change && !committed)) &&
                        !few.contains(kind->noun)) {
                        continue;
                    }
                    QTest::newRow(qPrintable(kind->noun + u' ' + QLatin1String(name) +
                                             (committed ? QStringLiteral(", answer lost")
                                                        : QStringLiteral(", commit lost"))))
                        << kind->noun << action << committed;
                }
            }
        }
    }

    void aCommitWhoseAnswerIsLostIsFoundOut()
    {
        QFETCH(QString, noun);
        QFETCH(Action, action);
        QFETCH(bool, committed);
        const DocumentKind &kind = kindOf(noun);
        const DocumentDraft draft = kinddrafts::draftOf(kind, db);
        qint64 id = 0;
        if (action != Action::Add) {
            const documents::SaveResult first = DocumentStore(kind, db).add(draft);
            QVERIFY(first.saved());
            id = first.id;
        }
        const int before = headers(kind);
        const QString shownBefore = id ? changeShown(kind, id) : QString();
        proxy->arm(committed ? StallingProxy::Loss::AnswerLost : StallingProxy::Loss::CommitLost,
                   StallingProxy::Then::Close);
        std::optional<sql::Error> failed;
        documents::SaveResult saved;
        std::optional<documents::Refusal> refusal;
        documents::AuditResult audit = documents::AuditResult::Gone;
        try {
            DocumentStore store(kind, db);
            switch (action) {
            case Action::Add:
                saved = store.add(draft);
                break;
            case Action::Change:
                saved = store.change(id, changed(kind, draft));
                break;
            case Action::Delete:
                refusal = store.remove(id);
                break;
            case Action::Audit:
                audit = store.setAudited(id, true);
                break;
            }
        } catch (const sql::Error &e) {
            failed = e;
        }
        QVERIFY(proxy->fired());
        if (!committed) {
            // Nothing was written, and the store says so: the connection was lost.
            QVERIFY(failed);
            QCOMPARE(failed->kind(), sql::Error::Kind::ConnectionLost);
            QCOMPARE(headers(kind), before);
            if (id) {
                QCOMPARE(changeShown(kind, id), shownBefore);
                QCOMPARE(audited(kind, id), 0);
            }
            return;
        }
        QVERIFY2(!failed, failed ? qPrintable(failed->message()) : "");
        switch (action) {
        case Action::Add:
            QVERIFY(saved.saved());
            QCOMPARE(headers(kind), before + 1);
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                               .arg(kind.headerTable, kind.header.number),
                           {saved.number})
                         .toInt(),
                     1);
            break;
        case Action::Change: {
            QVERIFY(saved.saved());
            QCOMPARE(headers(kind), before);
            // As the same change made where nothing was lost shows it.
            const documents::SaveResult twin =
                DocumentStore(kind, db).add(kinddrafts::draftOf(kind, db));
            QVERIFY(twin.saved());
            DocumentDraft twinChange = changed(kind, draft);
            twinChange.set(kind.header.number, twin.number);
            QVERIFY(DocumentStore(kind, db).change(twin.id, twinChange).saved());
            QCOMPARE(changeShown(kind, id), changeShown(kind, twin.id));
            QVERIFY(changeShown(kind, id) != shownBefore);
            break;
        }
        case Action::Delete:
            QVERIFY(!refusal);
            QCOMPARE(headers(kind), before - 1);
            break;
        case Action::Audit:
            QCOMPARE(audit, documents::AuditResult::Done);
            QCOMPARE(audited(kind, id), 1);
            break;
        }
    }
};

NORLO_TEST(TestLostCommit)
#include "tst_lostcommit.moc"
