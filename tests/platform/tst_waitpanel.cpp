#include "support/testmain.h"

#include "platform/sql/serverwait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

namespace {

// The waiting panel standing directly on the window, or none.
QLabel *panelOn(QWidget *window)
{
    return window->findChild<QLabel *>(QLatin1String(sql::WaitPanelName),
                                       Qt::FindDirectChildrenOnly);
}

// One wait of a statement: a second and more, then its end.
template <typename Look> void waitASecond(Look look)
{
    sql::whileEmbeddedWaits(0);
    sql::whileEmbeddedWaits(1200);
    look();
    sql::embeddedWaitEnded();
}

bool centredOn(const QLabel *panel, const QWidget *window)
{
    return panel->x() == (window->width() - panel->width()) / 2 &&
           panel->y() == (window->height() - panel->height()) / 2;
}

} // namespace

// The panel that says the program waits ("正在等待数据库服务器应答, 请稍候……") stands in the
// middle of the window the action waits in, for every wait of the action (each statement of a
// save waits on its own), whichever window the window system calls active meanwhile; the next
// action's waits show it over the window in front by then. With no window active, the modal
// window is the one that waits.
class TestWaitPanel : public QObject
{
    Q_OBJECT

private slots:
    void thePanelStaysOverTheWindowThatWaits()
    {
        QWidget main;
        main.setGeometry(0, 0, 900, 700);
        main.show();
        QDialog edit(&main);
        edit.setGeometry(100, 100, 600, 400);
        edit.show();
        QApplication::setActiveWindow(&edit);
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QCoreApplication::processEvents();

        waitASecond([&] {
            QLabel *panel = panelOn(&edit);
            QVERIFY(panel);
            QCOMPARE(panel->text(), QString("正在等待数据库服务器应答, 请稍候……"));
            QVERIFY(centredOn(panel, &edit));
            QVERIFY(!panelOn(&main));
        });
        QVERIFY(!panelOn(&edit));
        // The action goes on to its next statement, which waits too.
        QApplication::setActiveWindow(&main);
        QCOMPARE(QApplication::activeWindow(), &main);
        waitASecond([&] {
            QVERIFY(!panelOn(&main));
            QLabel *panel = panelOn(&edit);
            QVERIFY(panel);
            QVERIFY(centredOn(panel, &edit));
        });

        // The action over, the next one waits in the window in front by then.
        QCoreApplication::processEvents();
        waitASecond([&] {
            QLabel *panel = panelOn(&main);
            QVERIFY(panel);
            QVERIFY(centredOn(panel, &main));
            QVERIFY(!panelOn(&edit));
        });

        // The edit window opened modally, as the lists open it, and no window active.
        QCoreApplication::processEvents();
        edit.hide();
        edit.setWindowModality(Qt::ApplicationModal);
        edit.show();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        waitASecond([&] {
            QVERIFY(panelOn(&edit));
            QVERIFY(!panelOn(&main));
        });
    }
};

NORLO_TEST(TestWaitPanel)
#include "tst_waitpanel.moc"
