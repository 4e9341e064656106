/*
 * Drives database backup and restore from the backup functions and the restore window down to the
 * restore steps themselves, against a real engine. A test makes backups with fixed times through
 * backupChosenBook, which writes a file to the folder and a row to TFile_Bak of the chosen book.
 * It then picks a row in the dialog's grid, presses OK and compares the recorded messages, the
 * table counts and the files. The answer to a question has to be queued in the message seam before
 * the click that raises it. The list of backups lives inside the book, so a restore winds that
 * list back too.
 */
#include "support/testmain.h"

#include "support/bookfixture.h"
#include "support/ui.h"

#include "core/admin/adminwindows.h"
#include "core/admin/backups.h"
#include "core/admin/operators.h"
#include "core/admin/restoredatabasedialog.h"
#include "core/shell/windowregistry.h"
#include "platform/ini.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace testui;

class TestBackupRestore : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    // Shares the main connection with the fixture, so cleanup has to let go of it before the
    // fixture is destroyed.
    QSqlDatabase db;
    QString folder;

    // Fetches the main connection on each call, so the count comes from the book chosen at that
    // moment, also after a restore or after openSample. A null result counts as 0.
    int count(const QString &statement)
    {
        return sql::scalar(sql::mainConnection(), statement).toInt();
    }
    // A failing QVERIFY here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    void addOperator(const QString &account)
    {
        operators::Operator op;
        op.account = account;
        op.name = account;
        QVERIFY(operators::add(sql::mainConnection(), op, QString()));
    }
    // Text that does not fit the pattern gives an invalid QDateTime, not an error.
    static QDateTime at(const char *time)
    {
        return QDateTime::fromString(QLatin1String(time), "yyyy-MM-dd HH:mm:ss");
    }

private slots:
    // Qt Test runs this before each test function. The fixture comes first: its constructor sets
    // the engine and replaces the session, so a user name set earlier would be lost. The folder is
    // only named here, not created; aFailedBackupRecordsNothing relies on that.
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "管理员";
        folder = f->path("NorloDBB");
        msg::seam::reset();
    }
    void cleanup()
    {
        // Qt wants no QSqlDatabase copy left when a connection is removed, and the fixture's
        // destructor removes it.
        db = QSqlDatabase();
        f.reset();
    }

    // Operators a, b and c are each followed by a backup, so the number of operators tells which
    // backup the book came from. Restoring the middle one gives 2 operators.
    void aRestoreBringsBackTheRowsAndTheBackupsRecordedBeforeIt()
    {
        addOperator("a");
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:30:00")));
        // The message says where the file went: the folder no dialog asked for.
        QCOMPARE(msg::seam::lastText(),
                 QString("提示：备份文件名Norlo_Dempty_20240105093000.bak, 数据库备份成功.\n"
                         "备份文件保存在: ") +
                     QDir::toNativeSeparators(f->path("NorloDBB/Norlo_Dempty_20240105093000.bak")));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        addOperator("b");
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:31:00")));
        addOperator("c");
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:32:00")));

        QSqlQuery first = sql::exec(db, "SELECT Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                                        "Bak_user FROM TFile_Bak ORDER BY Bak_ID");
        QVERIFY(first.next());
        QCOMPARE(first.value(0).toInt(), 1);
        QCOMPARE(first.value(1).toString(), QString("Norlo_DB"));
        QCOMPARE(first.value(2).toString(), QString("Norlo_Dempty_20240105093000.bak"));
        QCOMPARE(sql::dateTime(first.value(3)), at("2024-01-05 09:30:00"));
        QCOMPARE(first.value(4).toString(), QString("管理员"));
        // Ends the read, so that the query holds no cursor or locks while the book is replaced
        // below.
        first.finish();

        RestoreDatabaseDialog restore(folder);
        restore.show();
        auto *fg = child<Grid>(&restore, "FG");
        // The header row counts: three backups make 4 rows, the newest in row 1 and the oldest in
        // row 3.
        QCOMPARE(fg->rows(), 4);
        QCOMPARE(fg->textMatrix(1, 3), QString("Norlo_Dempty_20240105093200.bak")); // newest first
        QCOMPARE(fg->textMatrix(2, 1), QString("0002"));
        QCOMPARE(fg->textMatrix(3, 4), QString("2024-01-05 09:30:00"));
        QCOMPARE(fg->row(), 3); // the oldest until the user picks another

        fg->setCurrentCell(2, 1);
        // Takes away the messages of the three backups, so that the two counted below come from
        // the click alone.
        msg::seam::takeShown();
        msg::seam::setNextAnswer(msg::Yes);
        click(&restore, "CMD_OK");
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QString("提示：确认要还原数据库吗？在此之后的数据将会丢失!"));
        QCOMPARE(shown[0].title, QString("提示信息"));
        QCOMPARE(shown[0].defaultButton, msg::No);
        QCOMPARE(shown[1].text, QString("数据库还原成功!"));
        QCOMPARE(shown[1].title, QString("数据库还原提示信息"));
        QVERIFY(restore.isVisible());

        // MainConnection works at once on the restored book.
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), 2);
        // A backup is recorded after its file is made, so it does not contain its own row. The
        // second file knows only the first backup: 1 row here, and 2 grid rows with the header.
        QCOMPARE(count("SELECT COUNT(*) FROM TFile_Bak"), 1);
        RestoreDatabaseDialog again(folder);
        QCOMPARE(child<Grid>(&again, "FG")->rows(), 2);
        QCOMPARE(child<Grid>(&again, "FG")->textMatrix(1, 3),
                 QString("Norlo_Dempty_20240105093000.bak"));
        // The files of the later backups stay in the folder.
        QCOMPARE(QDir(folder).entryList({"*.bak"}).size(), 3);

        // A further backup is recorded with the next id of the restored table.
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 10:00:00")));
        // Ids 2 and 3 were given out before the restore, but the restored table ends at 1, so 2 is
        // used again.
        QCOMPARE(count("SELECT MAX(Bak_ID) FROM TFile_Bak"), 2);
    }

    void aFailedBackupRecordsNothing()
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QVERIFY(!backups::backupChosenBook(folder, at("2024-01-05 09:30:00")));
        QVERIFY(msg::seam::lastText().startsWith("提示：数据库备份失败."));
        // Longer than the fixed opening means that the message also carries a reason.
        QVERIFY(msg::seam::lastText().size() > QString("提示：数据库备份失败.").size());
        QCOMPARE(count("SELECT COUNT(*) FROM TFile_Bak"), 0);
    }

    // Backups of two books in one shared folder, in one second: every backup keeps its own
    // file, and a book never takes another book's backup.
    void backupsNeverMeet()
    {
        addOperator("empty's");
        // The two times differ by 800 ms but fall in one second, and the file name counts whole
        // seconds. The second backup therefore gets the suffix _2 instead of overwriting the
        // first.
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:30:00").addMSecs(100)));
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:30:00").addMSecs(900)));
        QCOMPARE(
            QDir(folder).entryList({"*.bak"}),
            QStringList({"Norlo_Dempty_20240105093000.bak", "Norlo_Dempty_20240105093000_2.bak"}));
        QCOMPARE(count("SELECT COUNT(DISTINCT Bak_DBpath) FROM TFile_Bak"), 2);

        f->openSample(); // another book, backed up in the same second
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:30:00")));
        QCOMPARE(QDir(folder).entryList({"*.bak"}).size(), 3);
        QVERIFY(QFileInfo(folder).permissions() & QFile::ExeOwner);
        // In QFile's permission flags 0x0070 is the group and 0x0007 is everybody else, so the
        // mask must leave 0 for both.
        QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0); // closed to others
        QCOMPARE(
            int(QFileInfo(QDir(folder).filePath("Norlo_Dsample_20240105093000.bak")).permissions() &
                0x0077),
            0);

        // The sample book's list names the empty book's file (as one shared name once did).
        backups::record(sql::mainConnection(), "Norlo_Dempty_20240105093000.bak",
                        at("2024-01-05 09:31:00"), "x");
        const int operators = count("SELECT COUNT(*) FROM T001_UserInfo");
        RestoreDatabaseDialog restore(folder);
        // Row 1 is the foreign file: its record is dated 09:31, a minute after the sample book's
        // own backup. Yes is queued, so a declined question cannot be what keeps the book
        // unchanged.
        child<Grid>(&restore, "FG")->setCurrentCell(1, 1);
        msg::seam::setNextAnswer(msg::Yes);
        click(&restore, "CMD_OK");
        QCOMPARE(msg::seam::shown().last().title, QString("数据库还原提示信息"));
        QVERIFY2(msg::seam::lastText().contains("是另一个套帐的备份"),
                 qPrintable(msg::seam::lastText()));
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), operators);
        // The quote in the account is doubled for SQL; this is the operator added to the empty
        // book at the start.
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo WHERE user_no = 'empty''s'"), 0);
    }

    void theListShowsTheFiftyNewest()
    {
        const QDateTime start = at("2024-02-01 08:00:00");
        // Only rows are recorded, no files are made. Row i gets id i + 1 and the time 08:00 plus i
        // minutes, so the 50 newest are ids 55 down to 6, and id 6 is i = 5, at 08:05.
        for (int i = 0; i < 55; ++i) {
            backups::record(db, backups::fileName("Dempty", start.addSecs(60 * i)),
                            start.addSecs(60 * i), "x");
        }
        RestoreDatabaseDialog restore(folder);
        auto *fg = child<Grid>(&restore, "FG");
        QCOMPARE(fg->rows(), 51);
        QCOMPARE(fg->textMatrix(1, 0), QString("55"));
        QCOMPARE(fg->textMatrix(50, 0), QString("6"));
        QCOMPARE(fg->textMatrix(50, 1), QString("0050"));

        // Backups whose files are not in this computer's folder (another computer of the server
        // made them) say so in the list, and OK says whose they are instead of failing.
        QCOMPARE(fg->textMatrix(50, 3),
                 backups::fileName("Dempty", start.addSecs(60 * 5)) + " (本机没有这个文件)");
        // No row was picked, so OK acts on the oldest one listed, id 6 in row 50. The single
        // message shows that no confirmation is asked for a file that is not there.
        click(&restore, "CMD_OK");
        QCOMPARE(msg::seam::takeShown().size(), 1);
        QCOMPARE(msg::seam::shown().size(), 0);
        click(&restore, "CMD_OK");
        QCOMPARE(msg::seam::shown().last().title, QString("数据库还原提示信息"));
        QCOMPARE(msg::seam::lastText(),
                 QString("备份文件%1不在本机的备份文件夹%2中: 这个备份是操作用户x在 "
                         "2024-02-01 08:05:00 做的, 多半在做备份的那台电脑上. 请在那台电脑上"
                         "还原, 或把这个文件复制到本机的备份文件夹后再还原.")
                     .arg(backups::fileName("Dempty", start.addSecs(60 * 5)),
                          QDir::toNativeSeparators(folder)));
        QCOMPARE(count("SELECT COUNT(*) FROM TFile_Bak"), 55);

        // One that is here is listed as it is, and asked about before it is restored.
        QVERIFY(backups::backupChosenBook(folder, at("2024-03-01 09:00:00")));
        // The dialog was filled before this backup was made, so the list has to be read again.
        restore.listBackups();
        QCOMPARE(fg->textMatrix(1, 3), QString("Norlo_Dempty_20240301090000.bak"));
        fg->setCurrentCell(1, 1);
        msg::seam::reset();
        msg::seam::setNextAnswer(msg::No);
        click(&restore, "CMD_OK");
        // The question is still the last message, so nothing was reported after the No.
        QCOMPARE(msg::seam::lastText(),
                 QString("提示：确认要还原数据库吗？在此之后的数据将会丢失!"));
    }

    void theMenuKeysOpenTheAdministrationWindows()
    {
        writeIniValue("system", "BackupFolder", folder, iniPath());
        core::registerAdminWindows();
        QStringList opened;
        // Each handler serves one dialog, so three are queued before the first window opens.
        for (int i = 0; i < 3; ++i) {
            msg::seam::onNextDialog([&](QDialog *d) { opened.append(d->objectName()); });
        }
        // The return value is false although the window does open; the object names collected by
        // the handlers are the proof.
        QVERIFY(!windows::open("M_Right"));
        QVERIFY(!windows::open("M_ChangePWS"));
        QVERIFY(!windows::open("M_RestoreDatabase"));
        QCOMPARE(opened, QStringList({"File_Right", "File_ChangePWS", "File_Restoredatabase"}));

        QVERIFY(!windows::open("M_BackupDatabase"));
        QVERIFY(msg::seam::lastText().contains(", 数据库备份成功.\n备份文件保存在: " +
                                               QDir::toNativeSeparators(folder)));
        // This backup takes the current time, so the name is matched by its 14 digits of date and
        // time rather than by an exact value.
        QCOMPARE(QDir(folder).entryList({"Norlo_Dempty_??????????????.bak"}).size(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM TFile_Bak"), 1);
        windows::clearRegistry();
    }

    void okWithoutBackupsRestoresNothing()
    {
        RestoreDatabaseDialog restore(folder);
        click(&restore, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示：没有选择要还原的备份!"));
        QCOMPARE(msg::seam::shown().size(), 1);
    }

    // A restore that fails at any of its steps leaves the book as it was (or restored, once it
    // was swapped in), this program's connection to it working and, by the next start at the
    // latest, no work database behind.
    void aRestoreThatFailsAtAnyStepLeavesTheBookAndItsConnection()
    {
        // One good restore collects the step names, then the restore is repeated once per step
        // with an error thrown at that step. A step added to the restore is covered without a
        // change here.
        addOperator("a");
        QVERIFY(backups::backupChosenBook(folder, at("2024-01-05 09:30:00")));
        const QString file = QDir(folder).filePath("Norlo_Dempty_20240105093000.bak");
        addOperator("b");
        QStringList steps;
        sql::setStepHook([&](const QString &step) { steps.append(step); });
        QCOMPARE(restoreDatabase(file, "Dempty", {}, 1, true), QString());
        sql::setStepHook({});
        // Without this check an empty list would let the loop below pass without testing anything.
        QVERIFY2(steps.contains("checked") && steps.contains("swapped"),
                 qPrintable(steps.join(',')));
        for (const QString &stop : std::as_const(steps)) {
            // The restored file holds only a, so b marks the book as it was before the restore: 2
            // operators mean untouched, 1 means restored.
            addOperator("b");
            sql::setStepHook([&](const QString &step) {
                if (step == stop) {
                    throw sql::Error("磁盘已满");
                }
            });
            const QString error = restoreDatabase(file, "Dempty", {}, 1, true);
            // Cleared before the checks, because a failing one leaves the function while the hook
            // still refers to its locals.
            sql::setStepHook({});
            QVERIFY2(error.contains("磁盘已满"), qPrintable(stop + ": " + error));
            // At this step the restored book is already in place, so the error is still returned
            // but the count is 1; at the other steps it stays 2.
            const bool swapped = stop == QLatin1String("swapped");
            QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), swapped ? 1 : 2);
            // Restarting the engine stands for the next start, after which the book must be the
            // only database and no files may be left over.
            sql::setEngine(testengine::restart(f->path("data")));
            QCOMPARE(sql::engine().databases(), QStringList{"Dempty"});
            QCOMPARE(testengine::leftovers(f->path("data")), QStringList());
            QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), swapped ? 1 : 2);
            // Brings the book back to a alone for the next round; after the swapped step there is
            // no b and nothing is deleted.
            sql::exec(sql::mainConnection(), "DELETE FROM T001_UserInfo WHERE user_no = 'b'");
        }
    }
};

NORLO_TEST(TestBackupRestore)
#include "tst_backuprestore.moc"
