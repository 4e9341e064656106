#include "support/testmain.h"

#include "purchasingfixture.h"

#include "book/book.h"
#include "core/startup/operatorsignin.h"
#include "platform/sql/engine.h"
#include "support/testengine.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>

using namespace purchasingtest;
using testui::click;

namespace {

const QString Refused =
    QStringLiteral("套帐已被其他电脑还原, 这次操作没有进行. 窗口中的数据已经过时: "
                   "请注销后重新登录, 再继续工作.");

QString todayText()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Another program on the same book: it opens the book, does its work and goes.
template <typename Work> void onAnotherProgram(Work work)
{
    sql::ScopedConnection other(session().currentDatabase);
    work(other.db());
}

qint64 noteSaved(const QSqlDatabase &db, const QString &supplier)
{
    const documents::SaveResult saved =
        documents::DocumentStore(purchasing::receivingNote(), db)
            .add(receivingNote("RN-R1", supplier, 1, {line("S02", 30, 3)}, todayText()));
    if (!saved.saved()) {
        qFatal("not saved: %s", qPrintable(saved.refusal->message));
    }
    return saved.id;
}

qint64 lineOf(const QSqlDatabase &db, const QString &number)
{
    return sql::scalar(db,
                       "SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE "
                       "ReceivingNoteB_No = ?",
                       {number})
        .toLongLong();
}

} // namespace

// A book restored under a program that has it open, by another program: the ids given since
// the backup are given again, so the rows its windows show name other documents. Each save,
// delete and audit of that program is refused with the sentence, every time, and writes
// nothing, until it signs in again; other programs, and the program signed in again, work in
// the restored book. The refusal says what happened and nothing more, the first one included,
// which on the server meets the session the restore ended. On both engines: two connections to
// one book, the other one restoring.
class TestRestoredBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void everyWriteIsRefusedUntilTheProgramSignsInAgain()
    {
        const QString book = session().currentDatabase;
        const QString backup = f->path("before.bak");
        book::backupDatabase(sql::engine(), book, backup, false);

        // The other program saves a receiving note of 杭州丝绸纺织 (S002) after the backup.
        qint64 noteId = 0;
        qint64 noteLine = 0;
        onAnotherProgram([&](const QSqlDatabase &db) {
            noteId = noteSaved(db, "S002");
            noteLine = lineOf(db, "RN-R1");
        });
        // This program: a purchase return of 杭州 picks that note's line; the list of notes
        // shows the note.
        DocumentListWindow *notes = openList("M002_ReceivingNoteA");
        selectNumber(notes, "RN-R1");
        auto w = openEditWindow(purchasing::purchaseReturn());
        pick(w.get(), "T_Supplier_Name", "杭州");
        msg::seam::onNextDialog([](QDialog *picker) {
            click(picker, "CMD_ALL_SELECT");
            click(picker, "CMD_OK");
        });
        click(w.get(), "CMD_Select");
        QCOMPARE(cell(w.get(), 1, 0), QString::number(noteLine));
        pick(w.get(), "T_Store_Name", "成品");
        testui::child<QComboBox>(w.get(), "C_PurchaseReturnA_Type")->setCurrentIndex(0);

        // The other program restores the backup and saves the note again, for 东莞精工五金
        // (S001): the same number and the same ids.
        book::restoreBackup(sql::engine(), backup, book, QString(), true, {}, {});
        onAnotherProgram([&](const QSqlDatabase &db) {
            QCOMPARE(noteSaved(db, "S001"), noteId);
            QCOMPARE(lineOf(db, "RN-R1"), noteLine);
        });
        const int returns = value("SELECT COUNT(*) FROM T002_PurchaseReturnB").toInt();
        if (testengine::onServer()) {
            // Another computer's restore ends this program's sessions too (the restore run here
            // closes them quietly instead): the first statement of the window meets its session
            // ended, and the book under the name is another one again.
            testengine::replaceAsAnotherComputer(book);
        }

        // Each save, delete and audit, twice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            click(w.get(), "CMD_SAVE");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:保存失败,没有写入任何内容。" + Refused + "\n"}));
            msg::seam::setNextAnswer(msg::Yes);
            press(notes, "M_DEL");
            QCOMPARE(messages(),
                     QStringList({"提示|确认要删除记录吗?",
                                  "提示|提示:删除失败,记录没有删除。" + Refused + "\n"}));
            press(notes, "M_CHECK");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:审核失败,记录没有审核。" + Refused + "\n"}));
        }
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PurchaseReturnB").toInt(), returns);
        QCOMPARE(value("SELECT Supplier_NO FROM T002_ReceivingNoteA WHERE ReceivingNoteA_ID = ?",
                       {noteId})
                     .toString(),
                 QString("S001"));
        QCOMPARE(value("SELECT ReceivingNoteA_CHECK FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_ID = ?",
                       {noteId})
                     .toInt(),
                 0);
        w.reset();

        // Signed in again, the program works in the restored book.
        QCOMPARE(signin::signIn("admin", "admin"), signin::Result::SignedIn);
        notes->refreshList();
        selectNumber(notes, "RN-R1");
        press(notes, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        QCOMPARE(value("SELECT ReceivingNoteA_CHECK FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_ID = ?",
                       {noteId})
                     .toInt(),
                 1);
    }
};

NORLO_TEST(TestRestoredBook)
#include "tst_restoredbook.moc"
