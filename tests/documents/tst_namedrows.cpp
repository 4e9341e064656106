#include "support/testmain.h"

#include "kinddrafts.h"
#include "support/bookfixture.h"

#include "book/documentkinds.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using documents::DocumentStore;
using documents::FieldKind;
using documents::HeaderField;
using kinddrafts::kindOf;
using testbook::value;

namespace {

// Whether a box names a catalog row: a drop-down of the partner, a store, a catalog or staff,
// but for one that keeps what was typed.
bool namesARow(const HeaderField &f)
{
    return !f.column.isEmpty() && !f.storesName &&
           (f.kind == FieldKind::Partner || f.kind == FieldKind::Store ||
            f.kind == FieldKind::Catalog || f.kind == FieldKind::Employee);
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
    case FieldKind::Employee:
        return "DELETE FROM T001_Employee WHERE Employee_Name = '王强'";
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

} // namespace

// What a save finds of the catalog rows its header names: every box of every kind that names a
// row (the partner, a store, a pay type, an account, an income type, a department, a member of
// staff), the row deleted on another computer after the window picked it, is refused inside
// the save with the box named and nothing written; and a save holds the rows it names until it
// ends, so that a delete on another computer waits for it.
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

    void everyKindsDraftSaves_data()
    {
        QTest::addColumn<QString>("noun");
        for (const documents::DocumentKind *kind : kinddrafts::allKinds()) {
            QTest::newRow(qPrintable(kind->noun)) << kind->noun;
        }
    }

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
        QVERIFY(rows > 60);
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
        QTest::newRow("receipt, salesperson") << "SalesReceive"
                                              << "SalesReceiveA_Executive"
                                              << "提示:业务员(王强)已经被删除,不能保存.";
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

    // The save is held open (its transaction not yet committed) while another computer deletes
    // a row it names: the delete waits for the save to end, then goes on.
    void aSaveHoldsTheRowsItNames()
    {
        QFETCH(QString, noun);
        QFETCH(QString, deletion);
        const documents::DocumentKind &kind = kindOf(noun);
        const QString database = session().currentDatabase;
        std::atomic<bool> deleted{false};
        std::atomic<bool> failed{false};
        kinddrafts::Joined other;
        {
            sql::Transaction save(db);
            QVERIFY(DocumentStore(kind, db).add(kinddrafts::draftOf(kind, db)).saved());
            other.thread = std::thread([&] {
                try {
                    sql::ScopedConnection connection(database);
                    sql::exec(connection.db(), deletion);
                } catch (const sql::Error &e) {
                    qWarning() << e.message();
                    failed = true;
                }
                deleted = true;
            });
            QTest::qWait(300);
            QVERIFY2(!deleted, "the delete went on while the save held the row");
            save.commit();
        }
        other.thread.join();
        QVERIFY(!failed);
        QCOMPARE(headers(kind), 1);
    }
};

NORLO_TEST(TestNamedRows)
#include "tst_namedrows.moc"
