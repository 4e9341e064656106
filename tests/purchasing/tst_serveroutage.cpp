#include "purchasingfixture.h"
#include "support/privateserver.h"
#include "support/testmain.h"
#include "support/ui.h"

#include "core/localstore.h"
#include "core/startup/signinwindow.h"
#include "core/startup/startuproad.h"
#include "platform/ini.h"
#include "platform/sql/serverwait.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <atomic>
#include <thread>

using namespace purchasingtest;
using testui::click;

namespace {

constexpr int AnswerSeconds = 3;
constexpr int IdleInSaveSeconds = 2;

// The rows of a note's lines: goods, quantity, amount.
QStringList noteLines(const QString &number)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            "SELECT Goods_No, ReceivingNoteB_Qty, ReceivingNoteB_Amount FROM "
                            "T002_ReceivingNoteB WHERE ReceivingNoteB_No = ? ORDER BY "
                            "ReceivingNoteB_ID",
                            {number});
    QStringList rows;
    while (q.next()) {
        rows.append(q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble()) + u'|' +
                    QString::number(q.value(2).toDouble()));
    }
    return rows;
}

// Counts the paints of the waiting panel, wherever it is shown.
class PanelPaints : public QObject
{
public:
    PanelPaints() { qApp->installEventFilter(this); }
    ~PanelPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            watched->objectName() == QLatin1String(sql::WaitPanelName)) {
            ++count;
        }
        return false;
    }
};

} // namespace

// A server that stops answering (its processes paused, as a hung server or a cut network whose
// machine still acknowledges TCP) under a save, a list and a sign-in: each ends within the bound
// of system.ini with the message, the window paints its waiting panel meanwhile, and once the
// server answers again the next try works by itself. Server runs only, on a private server.
class TestServerOutage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testserver::PrivateServer> server;
    std::unique_ptr<Fixture> f;

    // The bounds short, set where the program reads them.
    void shortBounds()
    {
        writeIniValue("Server", "AnswerSeconds", QString::number(AnswerSeconds), iniPath());
        writeIniValue("Server", "IdleInSaveSeconds", QString::number(IdleInSaveSeconds), iniPath());
        sql::readServerBounds();
    }

    QString lostMessage() const
    {
        return QStringLiteral("与数据库服务器的连接已断开, 这次操作没有完成. "
                              "下一次操作会自动重新连接: 请再试一次.\n"
                              "数据库服务器 127.0.0.1:%1 在 3 秒内没有应答")
            .arg(server->port());
    }

private slots:
    void initTestCase()
    {
        if (const QString why = testserver::PrivateServer::unavailable(); !why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
        server = std::make_unique<testserver::PrivateServer>();
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    void cleanupTestCase() { server.reset(); }
    void init()
    {
        f = std::make_unique<Fixture>();
        shortBounds();
    }
    void cleanup()
    {
        server->resume();
        QCoreApplication::processEvents();
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
        // The shipped bounds again for the next test's book.
        sql::readServerBounds();
    }

    void aSaveEndsWithinTheBoundAndTheNextOneWorks()
    {
        const QString number = "RN-" + today() + "0001";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            typeLine(w, 1, "W01", "7");
            PanelPaints panel;
            server->pause();
            QElapsedTimer waited;
            waited.start();
            click(w, "CMD_SAVE");
            QVERIFY2(waited.elapsed() < (AnswerSeconds + 2) * 1000,
                     qPrintable(QString::number(waited.elapsed())));
            QCOMPARE(messages(),
                     QStringList({"提示|提示:保存失败,没有写入任何内容。" + lostMessage()}));
            QVERIFY(panel.count > 0);
            QVERIFY(!w->findChild<QWidget *>(sql::WaitPanelName));
            server->resume();
            QCoreApplication::processEvents(); // the action ends: the next one reconnects
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(noteLines(number), QStringList({"W01|7|7.84"}));
    }

    void aListOpeningEndsWithinTheBoundAndTheNextOneWorks()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&f->host));
        PanelPaints panel;
        server->pause();
        QElapsedTimer waited;
        waited.start();
        windows::open("M002_ReceivingNoteA");
        QVERIFY2(waited.elapsed() < (AnswerSeconds + 2) * 1000,
                 qPrintable(QString::number(waited.elapsed())));
        // The list reads twice as it opens: each read says so.
        const QStringList shown = messages();
        QVERIFY(!shown.isEmpty());
        for (const QString &message : shown) {
            QCOMPARE(message, "提示|提示:资料读取失败。" + lostMessage());
        }
        QVERIFY(panel.count > 0);
        server->resume();
        QCoreApplication::processEvents();
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        QVERIFY(list->report()->recordCount() > 0);
    }

    void aSignInEndsWithinTheBoundAndTheNextOneWorks()
    {
        localstore::createDelivered(f->programFile("LOCAL.dvt"));
        localstore::open();
        SignInWindow *login = core::road::showSignIn();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        login->findChild<QLineEdit *>("T_User_No")->setText("admin");
        login->findChild<QLineEdit *>("T_User_Password")->setText("admin");
        PanelPaints panel;
        server->pause();
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!login->signIn());
        QVERIFY2(waited.elapsed() < (AnswerSeconds + 2) * 1000,
                 qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(messages(), QStringList({"提示|" + lostMessage()}));
        QVERIFY(panel.count > 0);
        server->resume();
        QCoreApplication::processEvents();
        login->findChild<QLineEdit *>("T_User_Password")->setText("admin");
        QVERIFY(login->signIn());
        QCOMPARE(session().currentUserNo, QStringLiteral("admin"));
    }

    // A long task runs past the bound while its server answers a check connection, and stops
    // when it does not; an ordinary statement as long is given up at the bound.
    void aLongTaskOutlivesTheBoundWhileItsServerAnswers()
    {
        const QString sleep = QStringLiteral("SELECT pg_sleep(%1)").arg(AnswerSeconds + 2);
        {
            sql::LongServerTask task;
            QElapsedTimer took;
            took.start();
            sql::exec(sql::mainConnection(), sleep);
            QVERIFY(took.elapsed() >= (AnswerSeconds + 2) * 1000);
        }
        try {
            sql::exec(sql::mainConnection(), sleep);
            QFAIL("a statement past the bound went on");
        } catch (const sql::Error &e) {
            QCOMPARE(e.message(), lostMessage());
        }
        {
            sql::LongServerTask task;
            QElapsedTimer took;
            took.start();
            // Paused from another thread: no timer of this one runs while it waits.
            std::thread pause([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                server->pause();
            });
            QString message;
            try {
                sql::exec(sql::mainConnection(), QStringLiteral("SELECT pg_sleep(60)"));
            } catch (const sql::Error &e) {
                message = e.message();
            }
            pause.join();
            QCOMPARE(message, lostMessage());
            QVERIFY2(took.elapsed() < (AnswerSeconds * 2 + 3) * 1000,
                     qPrintable(QString::number(took.elapsed())));
        }
        server->resume();
        QCoreApplication::processEvents();
        QCOMPARE(testbook::value("SELECT 1").toInt(), 1);
    }

    // The rows of an answer after its first are awaited within the bound as well: a server
    // that stops while it sends an answer (its first row out, the next one not yet made) gives
    // the message at the bound, and the next statement works.
    void aServerStoppedInMidAnswerEndsWithinTheBound()
    {
        std::atomic<bool> ended = false;
        std::thread pause([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            server->pause();
            // Resumed in the end all the same, so that a wait without bound fails the test
            // instead of hanging it.
            for (int waited = 0; waited < 300 && !ended; ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            server->resume();
        });
        QElapsedTimer took;
        took.start();
        QString message;
        int rows = 0;
        try {
            // Rows larger than the server's send buffer: the first leaves whole as the second
            // is sent, the second's end waits in the buffer for the third.
            QSqlQuery answer =
                sql::exec(sql::mainConnection(), "SELECT repeat('x', 200000) AS r "
                                                 "UNION ALL SELECT repeat('y', 200000) "
                                                 "UNION ALL SELECT pg_sleep(10)::text");
            while (answer.next()) {
                ++rows;
            }
        } catch (const sql::Error &e) {
            message = e.message();
        }
        const qint64 elapsed = took.elapsed();
        ended = true;
        pause.join();
        QCOMPARE(message, lostMessage());
        QCOMPARE(rows, 0);
        QVERIFY2(elapsed < (AnswerSeconds + 3) * 1000, qPrintable(QString::number(elapsed)));
        QCoreApplication::processEvents();
        QCOMPARE(testbook::value("SELECT 1").toInt(), 1);
    }

    // A program frozen in the middle of a save (a second connection holding a row lock in its
    // transaction) is ended by the server after the idle bound, so another save goes on; a list
    // half read, whose cursor's transaction sits idle as long, reads on.
    void aFrozenSaveIsEndedWhileAHalfReadListSurvives()
    {
        QSqlQuery rows = sql::openRows(sql::mainConnection(),
                                       "SELECT g FROM generate_series(1, 5000) g ORDER BY g");
        int read = 0;
        while (read < 10 && rows.next()) {
            ++read;
        }
        sql::ScopedConnection frozen(session().currentDatabase);
        sql::exec(frozen.db(), "BEGIN");
        sql::exec(frozen.db(), "UPDATE T001_Goods SET Goods_Name = Goods_Name WHERE Goods_No = ?",
                  {"W01"});
        QTest::qWait((IdleInSaveSeconds + 1) * 1000);
        QElapsedTimer took;
        took.start();
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_Goods SET Goods_Name = Goods_Name WHERE Goods_No = ?", {"W01"});
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
        while (rows.next()) {
            ++read;
        }
        QVERIFY2(!rows.lastError().isValid(), qPrintable(rows.lastError().text()));
        QCOMPARE(read, 5000);
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::exec(frozen.db(), "COMMIT"));
    }
};

NORLO_TEST(TestServerOutage)
#include "tst_serveroutage.moc"
