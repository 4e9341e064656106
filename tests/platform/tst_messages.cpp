#include "support/testmain.h"

#include "platform/messages.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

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
};

NORLO_TEST(TestMessages)
#include "tst_messages.moc"
