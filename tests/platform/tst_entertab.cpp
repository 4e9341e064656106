/*
 * Sends Enter to the fields of a small edit window that has the Enter-as-Tab handler installed,
 * and checks where the focus lands. Enter moves on from ordinary fields, but keeps its own meaning
 * in the exempted box, on a focused button and in an open list. Each test builds a new window and
 * waits until it is active before sending keys, because a widget has the focus only in an active
 * window.
 */
#include "support/testmain.h"

#include "platform/entertab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class TestEnterAsTab : public QObject
{
    Q_OBJECT
private:
    // An edit window: account, name, a remark box it names as multi-line, another multi-line
    // box it does not name, a combo and a save button.
    struct EditWindow
    {
        // The window is a member and the fields become its children through the layout, so they
        // are deleted with it and the pointers below need no delete.
        QWidget window;
        QLineEdit *no = nullptr;
        QLineEdit *name = nullptr;
        QPlainTextEdit *remark = nullptr;
        QPlainTextEdit *note = nullptr;
        QComboBox *kind = nullptr;
        QPushButton *save = nullptr;
        int saves = 0;

        EditWindow()
        {
            auto *layout = new QVBoxLayout(&window);
            // The order in which the fields join the window is also their tab order: account,
            // name, remark, note, kind, save. The focus checks rely on it.
            layout->addWidget(no = new QLineEdit);
            layout->addWidget(name = new QLineEdit);
            layout->addWidget(remark = new QPlainTextEdit);
            layout->addWidget(note = new QPlainTextEdit);
            layout->addWidget(kind = new QComboBox);
            layout->addWidget(save = new QPushButton("保存"));
            kind->addItems({"收据", "普通发票", "增值发票"});
            QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
            EnterAsTab::install(&window)->exceptFor(remark);
            window.show();
            QApplication::setActiveWindow(&window);
        }
    };

private slots:
    void enterMovesOnAsTab()
    {
        EditWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.no->setFocus();
        QTest::keyClick(w.no, Qt::Key_Return);
        QVERIFY(w.name->hasFocus());
        // The Enter key of the number pad has a key code and modifier of its own, so it is tried
        // apart from Return.
        QTest::keyClick(w.name, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.remark->hasFocus());

        // The named remark box takes Enter as a new line.
        QTest::keyClicks(w.remark, "a");
        QTest::keyClick(w.remark, Qt::Key_Return);
        QTest::keyClicks(w.remark, "b");
        QCOMPARE(w.remark->toPlainText(), QString("a\nb"));
        QVERIFY(w.remark->hasFocus());

        // A multi-line box the window does not name moves on like any field.
        w.note->setFocus();
        QTest::keyClick(w.note, Qt::Key_Return);
        QVERIFY(w.kind->hasFocus());
        QVERIFY(w.note->toPlainText().isEmpty());

        // With its list closed the combo is left like a field. Enter brings the focus to the
        // button without clicking it, hence no saves yet.
        QTest::keyClick(w.kind, Qt::Key_Return);
        QVERIFY(w.save->hasFocus());
        QCOMPARE(w.saves, 0);
    }

    void enterClicksAFocusedButton()
    {
        EditWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.save->setFocus();
        QTest::keyClick(w.save, Qt::Key_Return);
        QCOMPARE(w.saves, 1);
        QVERIFY(w.save->hasFocus());
    }

    void enterInAnOpenListChoosesTheItem()
    {
        EditWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.kind->setFocus();
        w.kind->showPopup();
        QVERIFY(QApplication::activePopupWidget());
        // The list opens on item 0, so Down marks item 1. Return goes to the list's view and must
        // choose that item and close the list, with the focus staying on the combo instead of
        // moving to the button.
        QTest::keyClick(w.kind->view(), Qt::Key_Down);
        QTest::keyClick(w.kind->view(), Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(w.kind->currentIndex(), 1);
        QVERIFY(w.kind->hasFocus());
    }
};

NORLO_TEST(TestEnterAsTab)
#include "tst_entertab.moc"
