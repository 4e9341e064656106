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
        QDialog dialog;
        QCOMPARE(msg::exec(&dialog), int(QDialog::Rejected));
    }
};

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

        dialog.setObjectName("F_Unhandled");
        QCOMPARE(msg::exec(&dialog), int(QDialog::Rejected));
        QCOMPARE(msg::seam::unhandledDialogs(), QList<QString>{"F_Unhandled"});
    }

    // An answer or a dialog callback that a test function left unused fails its class, naming
    // the function and where it was queued.
    void anUnusedCallbackFailsTheTest()
    {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {"ExampleOfAnUnusedCallback"});
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QCOMPARE(run.exitCode(), 1);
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
#include "tst_messages.moc"
