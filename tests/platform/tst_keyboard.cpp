#include "support/testmain.h"

#include "platform/entertab.h"
#include "platform/grid/grid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The keyboard's rules every window has from the program's start: a key acts only where it
// went down, and a date box takes a date typed as a user types it.
class TestKeyboardRules : public QObject
{
    Q_OBJECT

    // A box whose Enter hands the focus to a grid (as a drop-down's pick does, or Enter moving
    // on as Tab), and the grid.
    struct Window
    {
        QWidget window;
        QLineEdit *box = new QLineEdit;
        QLineEdit *moving = new QLineEdit;
        Grid *grid = new Grid;

        Window()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(box);
            layout->addWidget(moving);
            layout->addWidget(grid);
            grid->setCols(3);
            grid->setRows(4);
            grid->setEditable(true);
            grid->setEnterMovesRight(false); // a walk of the window's own, on the release
            grid->setCurrentCell(1, 1);
            QObject::connect(box, &QLineEdit::returnPressed, grid, [this] { grid->setFocus(); });
            QWidget::setTabOrder(moving, grid);
            EnterAsTab::install(&window)->exceptFor(box);
            window.show();
            QApplication::setActiveWindow(&window);
        }
    };

    // Enter as the keyboard delivers it: the press to the focused widget, the release to the
    // one focused once the press has been acted on.
    static void enterFrom(QWidget *widget)
    {
        widget->setFocus();
        QTest::keyPress(widget, Qt::Key_Return);
        QCoreApplication::processEvents();
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    }

private slots:
    void aReleaseActsOnlyWhereItsKeyWentDown()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy released(w.grid, &Grid::keyUp);

        // The box acted on the press and moved the focus: the grid never saw Enter go down.
        enterFrom(w.box);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(released.count(), 0);
        // Enter moving on as Tab into the grid: the same.
        enterFrom(w.moving);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(released.count(), 0);

        // Enter pressed in a cell's editor, which closes, is released in the grid that holds it.
        w.grid->setFocus();
        QVERIFY(w.grid->startEditing());
        QVERIFY(QApplication::focusWidget() != w.grid);
        enterFrom(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QCOMPARE(released.count(), 1);
        // And pressed in the grid itself.
        enterFrom(w.grid);
        QCOMPARE(released.count(), 2);
    }

    void aDateTypedAsAUserTypesIt_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        const QDate year(2026, 5, 17);
        const QDate whole(2026, 12, 1);
        QTest::newRow("the year clicked") << "click year"
                                          << "2026" << year;
        QTest::newRow("the month clicked") << "click month"
                                           << "12" << QDate(2024, 12, 17);
        QTest::newRow("one digit of a month") << "click month"
                                              << "3" << QDate(2024, 3, 17);
        QTest::newRow("inside the year") << "inside year"
                                         << "2026" << year;
        QTest::newRow("at the start, digits") << "home"
                                              << "20261201" << whole;
        QTest::newRow("at the start, written") << "home"
                                               << "2026-12-01" << whole;
        QTest::newRow("all selected, digits") << "select all"
                                              << "20261201" << whole;
        QTest::newRow("all selected, written") << "select all"
                                               << "2026-12-01" << whole;
        QTest::newRow("all selected, short") << "select all"
                                             << "2026-5-1" << QDate(2026, 5, 1);
        QTest::newRow("all selected, slashes") << "select all"
                                               << "2026/3/9" << QDate(2026, 3, 9);
        QTest::newRow("tabbed in, digits") << "tab"
                                           << "20261201" << whole;
        QTest::newRow("tabbed in, written") << "tab"
                                            << "2026-12-01" << whole;
    }

    void aDateTypedAsAUserTypesIt()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *box = new QDateEdit(QDate(2024, 5, 17));
        auto *after = new QLineEdit;
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto *line = box->findChild<QLineEdit *>();
        const auto clickAt = [line](const QString &textBefore) {
            const int x = line->fontMetrics().horizontalAdvance(textBefore) + 3;
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        };
        if (start == QLatin1String("click year")) {
            clickAt(QString());
        } else if (start == QLatin1String("click month")) {
            clickAt(QStringLiteral("2024-0"));
        } else if (start == QLatin1String("inside year")) {
            clickAt(QStringLiteral("20"));
        } else if (start == QLatin1String("home")) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Home);
        } else if (start == QLatin1String("select all")) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, typed);
        after->setFocus();
        QCOMPARE(box->date(), date);
    }
};

NORLO_TEST(TestKeyboardRules)
#include "tst_keyboard.moc"
