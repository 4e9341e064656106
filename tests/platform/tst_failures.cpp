/*
 * Checks the messages built from database and file errors. Error codes and engine texts go in as
 * the drivers and tools give them, and the message must open with what happened to the user's
 * action, go on with advice, and end with the reason on a line of its own. Further tests cover the
 * shortening of the engine texts by themselves and the case where a commit's outcome is unknown.
 */
#include "support/testmain.h"

#include "platform/failures.h"
#include "platform/sql/sql.h"

#include <QSqlError>
#include <QTest>

// Engine and system texts as the user reads them: a Chinese sentence saying what happened and
// what to do, the original on the line after it.
class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    // An engine's failure as it comes from the driver: its code and text.
    void databaseFailures_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("original");
        QTest::addColumn<int>("doing");
        QTest::addColumn<QString>("sentence");
        // Turns plain literals into a table row. The action is stored as an int, to match the
        // column's type, and cast back in the test.
        const auto row = [](const char *name, const char *code, const char *original,
                            msg::Doing doing, const char *sentence) {
            QTest::newRow(name) << QString::fromLatin1(code) << QString::fromUtf8(original)
                                << int(doing) << QString::fromUtf8(sentence);
        };
        row("embedded engine busy", "5", "database is locked", msg::Doing::Saving,
            "提示:保存失败,没有写入任何内容。其他操作员正在保存数据, 请稍后再试.");
        // PostgreSQL's lock timeout leads to the same advice as SQLite's busy code above. The
        // opening differs, because it follows the action: here a delete, there a save.
        row("server lock timeout", "55P03", "canceling statement due to lock timeout",
            msg::Doing::Deleting,
            "提示:删除失败,记录没有删除。其他操作员正在保存数据, 请稍后再试.");
        row("read-only book", "8", "attempt to write a readonly database", msg::Doing::Saving,
            "提示:保存失败,没有写入任何内容。数据不能写入: 数据文件或它所在的文件夹是只读的, "
            "请检查文件夹的权限.");
        row("disk full", "13", "database or disk is full", msg::Doing::Saving,
            "提示:保存失败,没有写入任何内容。磁盘已满, 数据没有保存. 请腾出磁盘空间后再试.");
        // The code is empty, so the lost connection can be recognised from the text alone.
        row("server gone", "", "server closed the connection unexpectedly", msg::Doing::Reading,
            "提示:资料读取失败。与数据库服务器的连接已断开, 这次操作没有完成. 下一次操作会自动重新"
            "连接: 请再试一次.");
        // An unrecognised failure gets general advice ending in a colon, which leads into the
        // engine's own text on the next line.
        row("anything else", "1", "no such table: T001_Area", msg::Doing::Reading,
            "提示:资料读取失败。请稍后再试;如果问题一直存在,请把下面的信息告诉系统管理员:");
        // This refusal is in Chinese already and still goes below the sentence. For a delete the
        // general advice also says that other records may be using this one.
        row("a refusal of the book", "P0001", "该地区已被客户引用", msg::Doing::Deleting,
            "提示:删除失败,记录没有删除。该记录可能正被其他资料使用,或有其他操作员正在保存,"
            "请检查后再试;如果问题一直存在,请把下面的信息告诉系统管理员:");
    }

    void databaseFailures()
    {
        QFETCH(QString, code);
        QFETCH(QString, original);
        QFETCH(int, doing);
        QFETCH(QString, sentence);
        // The driver text stays empty; the engine's text and code go in the arguments where Qt's
        // drivers put the database's message and native code.
        const sql::Error error(QSqlError(QString(), original, QSqlError::StatementError, code));
        // The second line is the readable form of the engine's text. For the missing table that is
        // the text itself, for a closed connection a Chinese sentence.
        QCOMPARE(msg::databaseFailure(error, msg::Doing(doing)),
                 sentence + u'\n' + sql::readableReason(original));
    }

    // The engines' and their tools' texts under the sentence: the common failures in Chinese,
    // the rest as the engine said it, with no empty or bracketed-nothing lines.
    void engineTextsAsTheUserReadsThem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shown");
        // Both lines of the engine's text become a single sentence, and the address and port do
        // not appear in it.
        QTest::newRow("server stopped")
            << "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n"
               "\tIs the server running on that host and accepting TCP/IP connections?"
            << "服务器没有在这个地址和端口上接受连接: 它没有启动, 或者地址、端口不对.";
        // This text shares "connection to server at" with the refused connection above. The
        // ending, "timeout expired", must decide, and the tool's name in front must not get in the
        // way.
        QTest::newRow("backup of a hung server")
            << "pg_dump: error: connection to server at \"10.0.0.5\", port 5432 failed: "
               "timeout expired"
            << "在规定的时间内没有连上服务器: 服务器没有应答.";
        // The explanation over several lines and the empty brackets at the end disappear along
        // with the first line.
        QTest::newRow("session cut")
            << "server closed the connection unexpectedly\n\tThis probably means the server "
               "terminated abnormally\n\tbefore or while processing the request.\n()"
            << "服务器意外地断开了连接: 它可能已经停止, 或者正在重新启动.";
        QTest::newRow("backup cut short")
            << "pg_restore: error: could not read from input file: end of file"
            << "还没有读完就到了文件末尾: 备份文件不完整, 或者已经损坏.";
        QTest::newRow("anything else") << "no such table: T001_Area"
                                       << "no such table: T001_Area";
        // The text is not translated, but the line holding just a tab and brackets is dropped, and
        // so is the line break at the end.
        QTest::newRow("empty brackets") << "relation \"t\" does not exist\n\t()\n"
                                        << "relation \"t\" does not exist";
    }

    void engineTextsAsTheUserReadsThem()
    {
        QFETCH(QString, engine);
        QFETCH(QString, shown);
        // The text is checked twice: directly, and through an error built from it, whose
        // original() must already give the readable form.
        QCOMPARE(sql::readableReason(engine), shown);
        const sql::Error error(QSqlError(QString(), engine, QSqlError::ConnectionError));
        QCOMPARE(error.original(), shown);
        QVERIFY(!error.message().contains(QLatin1String("()")));
    }

    // A write whose answer was lost and whose outcome the server could not tell says what may
    // have been done, so that the clerk knows what to look for in the list.
    void anUnknownOutcomeSaysWhatMayHaveBeenDone_data()
    {
        QTest::addColumn<int>("doing");
        QTest::addColumn<QString>("happened");
        QTest::newRow("save") << int(msg::Doing::Saving) << "提示:不能确定是否已经保存。";
        QTest::newRow("delete") << int(msg::Doing::Deleting) << "提示:不能确定是否已经删除。";
        QTest::newRow("audit") << int(msg::Doing::Auditing) << "提示:不能确定是否已经审核。";
        QTest::newRow("unaudit") << int(msg::Doing::Unauditing) << "提示:不能确定是否已经反审。";
    }

    void anUnknownOutcomeSaysWhatMayHaveBeenDone()
    {
        QFETCH(int, doing);
        QFETCH(QString, happened);
        // The known error, a lost connection, is made first and then wrapped as an unknown
        // outcome. The message still ends with the reason for the loss.
        const sql::Error lost = sql::Error::of(sql::Error::Kind::ConnectionLost,
                                               "server closed the connection unexpectedly");
        // Three parts are joined: an opening that depends on the action, a fixed part telling the
        // user to look in the list before repeating anything, and the reason on its own line.
        QCOMPARE(msg::databaseFailure(sql::Error::outcomeUnknown(lost), msg::Doing(doing)),
                 happened +
                     "与数据库服务器的连接在提交时断开, 之后也没能连上服务器查明: 这次操作可能"
                     "已经完成. 请先在列表中查看 (刷新列表), 确认没有完成后再重新操作.\n"
                     "服务器意外地断开了连接: 它可能已经停止, 或者正在重新启动.");
    }

    void fileFailures()
    {
        // The caller supplies the opening sentence; the function adds advice chosen by the
        // system's text, then that text itself on a new line.
        const QString happened = QStringLiteral("提示：报表模板没有保存。");
        QCOMPARE(msg::fileFailure(happened, QStringLiteral("Read-only file system")),
                 happened +
                     QStringLiteral("文件夹是只读的,不能写入;请换一个文件夹,或请系统管理员开放它。"
                                    "\nRead-only file system"));
        QVERIFY(msg::fileFailure(happened, QStringLiteral("Permission denied"))
                    .contains(QStringLiteral("没有写入这个文件或文件夹的权限")));
        QVERIFY(msg::fileFailure(happened, QStringLiteral("No space left on device"))
                    .contains(QStringLiteral("磁盘已满")));
    }
};

NORLO_TEST(TestFailures)
#include "tst_failures.moc"
