#include "support/testmain.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

// A test class whose first function leaves an answer and a dialog callback unused, so that the
// checks it would have made never run; run by TestMessages only.
class ExampleOfAnUnusedCallback : public QObject
{
    Q_OBJECT
private slots:
    void leavesACallback()
    {
        msg::seam::setNextAnswer(msg::Yes);
        msg::seam::onNextDialog([](QDialog *) { QFAIL("a check that never runs"); });
    }
    // What the first left does not answer this one's box nor take its dialog.
    void asksAfterwards()
    {
        QVERIFY(!msg::ask(QStringLiteral("确认要删除记录吗?")));
        bool mine = false;
        msg::seam::onNextDialog([&mine](QDialog *) { mine = true; });
        QDialog dialog;
        QCOMPARE(msg::exec(&dialog), int(QDialog::Rejected));
        QVERIFY(mine);
    }
};

// A test class whose first function opens a dialog with no callback queued: the seam rejects
// it and records it, and the function fails though its own checks pass; run by TestMessages
// only.
class ExampleOfAnUnansweredDialog : public QObject
{
    Q_OBJECT
private slots:
    void opensADialog()
    {
        QDialog dialog;
        dialog.setObjectName("F_Unhandled");
        QCOMPARE(msg::exec(&dialog), int(QDialog::Rejected));
        QCOMPARE(msg::seam::unhandledDialogs(), QList<QString>{"F_Unhandled"});
        qInfo("the checks after it ran");
    }
    void opensNoDialog() { QVERIFY(msg::seam::queued().isEmpty()); }
};

// One of the example classes run as a test executable runs it: its exit code and output.
std::pair<int, QString> runExample(const char *testClass)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(testClass)});
    if (!run.waitForFinished(60000)) {
        return {-1, QStringLiteral("did not finish")};
    }
    return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput())};
}

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void queuedAnswerIsTakenAndRecorded()
    {
        msg::seam::setNextAnswer(msg::Yes);
        QVERIFY(msg::ask(QStringLiteral("提示：确认要退出系统吗?")));
        QVERIFY(!msg::ask(QStringLiteral("第二问"))); // nothing queued: the safe answer
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("提示：确认要退出系统吗?"));
        QCOMPARE(shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, msg::Icon::Question);
        QCOMPARE(shown[1].answer, int(msg::No));
    }

    void dialogIsHandedToTheTest()
    {
        QDialog dialog;
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName("T_Name");
        msg::seam::onNextDialog([](QDialog *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>("T_Name"), "abc");
            d->accept();
        });
        QCOMPARE(msg::exec(&dialog), int(QDialog::Accepted));
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
    }

    // A dialog that opens with no callback queued is rejected and fails the test function
    // that opened it, naming the dialog: the test meant some answer and checks nothing of it.
    void anUnansweredDialogFailsTheTest()
    {
        const auto [exitCode, out] = runExample("ExampleOfAnUnansweredDialog");
        QCOMPARE(exitCode, 1);
        QVERIFY2(out.contains("FAIL!  : ExampleOfAnUnansweredDialog::opensADialog() the dialog "
                              "F_Unhandled opened with no dialog callback queued"),
                 qPrintable(out));
        QVERIFY2(out.contains("the checks after it ran"), qPrintable(out));
        QVERIFY2(out.contains("PASS   : ExampleOfAnUnansweredDialog::opensNoDialog()"),
                 qPrintable(out));
    }

    // An answer or a dialog callback that a test function left unused fails its class, naming
    // the function and where it was queued.
    void anUnusedCallbackFailsTheTest()
    {
        const auto [exitCode, out] = runExample("ExampleOfAnUnusedCallback");
        QCOMPARE(exitCode, 1);
        const QString failed =
            "FAIL!  : ExampleOfAnUnusedCallback::leavesACallback() left unused: ";
        QVERIFY2(out.contains(failed + "the answer Yes queued at tst_messages.cpp:"),
                 qPrintable(out));
        QVERIFY2(out.contains(failed + "the dialog callback queued at tst_messages.cpp:"),
                 qPrintable(out));
        QVERIFY2(out.contains("PASS   : ExampleOfAnUnusedCallback::asksAfterwards()"),
                 qPrintable(out));
        QVERIFY(!out.contains("a check that never runs"));
    }
};

NORLO_TEST(TestMessages)
NORLO_TEST_NAMED_ONLY(ExampleOfAnUnusedCallback)
NORLO_TEST_NAMED_ONLY(ExampleOfAnUnansweredDialog)
#include "tst_messages.moc"
