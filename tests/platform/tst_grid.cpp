/*
 * Exercises the editable grid and the number functions it works with: striping and colours, texts
 * and rows, reading and formatting numbers, editing by keys, buttons, lists and ticks, loading a
 * query and fitting column widths. Cells are written through the grid's own calls and read back
 * either as stored text or through the model, which gives what is displayed. The editing tests
 * send real key and mouse events, so their grid has to be shown, active and focused first.
 */
#include "support/testmain.h"

#include "support/memorydatabase.h"

#include "platform/colors.h"
#include "platform/grid/grid.h"
#include "platform/numbers.h"
#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {
// Gives the colour the model would paint. It is an invalid QColor when no cell, row or stripe
// colour applies, which the tests use to show that nothing was painted.
QColor background(const Grid &grid, int row, int col)
{
    return grid.model()->data(grid.cellIndex(row, col), Qt::BackgroundRole).value<QColor>();
}

// Starts at row 1, since row 0 holds the captions, so the list is one shorter than rows().
QStringList column(const Grid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.rows(); ++r) {
        texts.append(grid.textMatrix(r, col));
    }
    return texts;
}

// Keys go where a user's keys go: to the focus widget, an open editor or the grid.
void typeText(const QString &text)
{
    // The focus widget is looked up again for each character, because the first key may open an
    // editor that takes the rest. Characters outside Latin-1 cannot be typed this way.
    for (QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
}

// Enter as the keyboard delivers it: the press to the editor, which commits once events run,
// the release to the grid that has the focus back.
void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
}

// A grid ready for typing, with a caption row, three data rows and three columns. Keys are sent to
// the application's focus widget, so the order matters: show, activate, then take the focus.
struct EditingGrid
{
    Grid grid;
    EditingGrid()
    {
        grid.setCols(3);
        grid.setRows(4);
        grid.setEditable(true);
        grid.resize(400, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }
};
} // namespace

// Rows are numbered with the captions as row 0 and the data from row 1. The view beneath counts
// data rows from 0, so calls such as rowHeight() take a number one lower than the grid's.
class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void stripingCaptionOnlyGridSetsHeaderHeightAlone()
    {
        Grid grid;
        grid.setCols(3);
        // The cursor is put away from the first column, so that a move made by the striping would
        // be noticed.
        grid.setCurrentCell(0, 2);
        const int rowHeight = grid.verticalHeader()->defaultSectionSize();
        stripeGridRows(&grid);
        QCOMPARE(grid.horizontalHeader()->height(), twipsToPixels(368));
        QCOMPARE(grid.verticalHeader()->defaultSectionSize(), rowHeight);
        QCOMPARE(grid.row(), 0);
        QCOMPARE(grid.col(), 2);
        grid.addRow({"a"});
        QVERIFY(!background(grid, 1, 0).isValid()); // nothing was painted
    }

    void stripingPaintsThroughTheModel()
    {
        Grid grid;
        grid.setCols(4);
        grid.setRows(6);
        grid.setCellBackground(2, 1, Qt::red); // painted over by the stripes
        stripeGridRows(&grid);
        const QColor tint(0xEE, 0xF4, 0xFD);
        // The Windows colour value holds red in its lowest byte: 0xFDF4EE is red EE, green F4,
        // blue FD, the reverse of the usual hex order.
        QCOMPARE(windowsColor(0xFDF4EE), tint);
        for (int c = 0; c < 4; ++c) {
            // Odd rows are white and even rows tinted. Row 2 also had a red cell, which must be
            // gone.
            QCOMPARE(background(grid, 1, c), QColor(Qt::white));
            QCOMPARE(background(grid, 2, c), tint);
            QCOMPARE(background(grid, 5, c), QColor(Qt::white));
        }
        QCOMPARE(grid.horizontalHeader()->height(), twipsToPixels(368));
        for (int r = 1; r < grid.rows(); ++r) {
            QCOMPARE(grid.rowHeight(r - 1), twipsToPixels(300));
        }
        // With rows to paint, striping leaves the cursor on the last cell, here row 5, column 3.
        // The grid with captions alone kept its cursor.
        QCOMPARE(grid.row(), 5);
        QCOMPARE(grid.col(), 3);

        // Colours given after striping win: cell over row over stripe.
        grid.setRowBackground(4, Qt::yellow);
        grid.setCellBackground(4, 2, Qt::green);
        QCOMPARE(background(grid, 4, 1), QColor(Qt::yellow));
        QCOMPARE(background(grid, 4, 2), QColor(Qt::green));
        // An invalid colour takes away the cell's own, and the row's yellow shows again.
        grid.setCellBackground(4, 2, QColor());
        QCOMPARE(background(grid, 4, 2), QColor(Qt::yellow));

        // Rows added later take the stripes and the height too.
        grid.addRow();
        // The new row is number 6, an even one, hence the tint; its height is read at view row 5.
        QCOMPARE(background(grid, 6, 0), tint);
        QCOMPARE(grid.rowHeight(5), twipsToPixels(300));
    }

    void textMatrixRoundTrip()
    {
        Grid grid;
        grid.setCols(3);
        grid.setRows(3);
        grid.setTextMatrix(0, 1, QStringLiteral("货 品 名 称"));
        grid.setTextMatrix(2, 2, QStringLiteral("备注"));
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("货 品 名 称"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("货 品 名 称"));
        QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("备注"));
        QCOMPARE(grid.textMatrix(1, 2), QString());
        // Outside the grid: read empty, never written.
        grid.setTextMatrix(3, 0, "x");
        // Valid columns are 0 to 2 and valid rows 0 to 2, so this write misses by column and the
        // one before it by row. Neither may enlarge the grid.
        grid.setTextMatrix(1, 3, "x");
        QCOMPARE(grid.textMatrix(3, 0), QString());
        QCOMPARE(grid.rows(), 3);

        // Widening keeps the texts in place; the caption row survives clear().
        grid.setCols(5);
        QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("备注"));
        grid.clear();
        QCOMPARE(grid.textMatrix(2, 2), QString());
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("货 品 名 称"));
        // Clearing empties the cells but keeps the rows themselves.
        QCOMPARE(grid.rows(), 3);
    }

    void bulkFillsAndRemovingRows()
    {
        Grid grid;
        grid.setCols(2);
        // With two columns the third text of the first row is dropped, and the short second row is
        // filled up with an empty text.
        grid.setData({{"a1", "a2", "dropped"}, {"b1"}, {"c1", "c2"}});
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(column(grid, 0), QStringList({"a1", "b1", "c1"}));
        QCOMPARE(column(grid, 1), QStringList({"a2", "", "c2"}));
        grid.appendRows({{"d1"}});
        // The return value is the new row's number: three rows were set and one appended, so this
        // one is row 5.
        QCOMPARE(grid.addRow({"e1", "e2"}), 5);
        QCOMPARE(column(grid, 0), QStringList({"a1", "b1", "c1", "d1", "e1"}));

        // The colour goes to the row of "c1", below the one removed, and the cursor to the row
        // that is removed.
        grid.setCellForeground(3, 1, Qt::red);
        grid.setCurrentCell(2, 1);
        grid.removeRow(2);
        QCOMPARE(column(grid, 0), QStringList({"a1", "c1", "d1", "e1"}));
        // The colour moved up with its row; the current row number stays.
        QCOMPARE(grid.model()->data(grid.cellIndex(2, 1), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(grid.row(), 2);
        grid.removeRow(0); // the caption row is never removed
        QCOMPARE(grid.rows(), 5);
        // One row means the captions alone; the columns stay.
        grid.setRows(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.cols(), 2);
    }

    void valueMatrixReadsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("blanks and trailing letters") << "  12.5abc" << 12.5;
        QTest::newRow("no number") << "abc" << 0.0;
        // Blanks are skipped inside a number too, so a thousands gap does not end it. Other
        // characters do: "12,5" below stops at the comma and gives 12.
        QTest::newRow("blank inside") << "1 234" << 1234.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign") << "- 3.5" << -3.5;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        // An exponent is understood here, although the check for whole numbers further down
        // refuses "1e3". Without digits after it the "e" ends the number, and "2e" reads as 2.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent without digits") << "2e" << 2.0;
        QTest::newRow("comma stops") << "12,5" << 12.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }

    void valueMatrixReadsTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        Grid grid;
        grid.setCols(1);
        grid.setRows(2);
        grid.setTextMatrix(1, 0, text);
        QCOMPARE(grid.valueMatrix(1, 0), value);
    }

    void formatsRoundHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. The halves are judged on the decimal digits, which gives 2.68; 1.005 is the
        // same case.
        QTest::newRow("binary 2.675") << 2.675 << "###0.00"
                                      << "2.68";
        QTest::newRow("binary 1.005") << 1.005 << "0.00"
                                      << "1.01";
        QTest::newRow("whole") << 95.5 << "###0"
                               << "96";
        // Away from zero means -3. Rounding halves to the even digit would give -2.
        QTest::newRow("negative half") << -2.5 << "###0"
                                       << "-3";
        // A value rounded to zero loses its minus sign.
        QTest::newRow("no negative zero") << -0.004 << "0.00"
                                          << "0.00";
        QTest::newRow("grouped") << 1234567.891 << "#,##0.00"
                                 << "1,234,567.89";
        // A # after the point stands for a digit shown only if needed: 12.5 has one decimal, and
        // 12 below loses the point as well.
        QTest::newRow("optional decimals") << 12.5 << "0.##"
                                           << "12.5";
        QTest::newRow("optional none") << 12.0 << "0.##"
                                       << "12";
    }

    void formatsRoundHalvesAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, pattern), text);
    }

    // The digits of the lists' numbers and sums come out as QString::number writes them,
    // halves of the last place up.
    void fixedDigitsAreWrittenAsQtWritesThem_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary") << 1234.5678 << 2 << "1234.57";
        // Here the binary value counts, unlike in formatNumber above: 9.995 is stored a little
        // below the half and so goes down to 9.99.
        QTest::newRow("binary below the half") << 9.995 << 2 << "9.99";
        // 1/128 is held exactly, so this is a true half and goes up. Rounding to the even digit
        // would give 0.007812.
        QTest::newRow("exactly halfway, sixth place") << 0.0078125 << 6 << "0.007813";
        // The fraction .625 is exact even at this size, so it is again a true half: the cents go
        // up to .63, not to the even .62.
        QTest::newRow("exactly halfway, cents of a large amount")
            << 80678634829346.625 << 2 << "80678634829346.63";
        QTest::newRow("whole, halfway below zero") << -2.5 << 0 << "-3";
        QTest::newRow("minus zero") << -0.0 << 2 << "0.00";
        // The sign stays when a value below zero rounds to zero, whereas formatNumber drops it. A
        // stored minus zero, in the row above, is written without one.
        QTest::newRow("rounded to zero below it") << -0.004 << 2 << "-0.00";
        QTest::newRow("beyond 15 digits") << 1e20 << 2 << "100000000000000000000.00";
    }

    void fixedDigitsAreWrittenAsQtWritesThem()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        char written[64];
        // The return value is the number of characters written, and the text is built from that
        // length, so the check needs no terminator in the buffer.
        const int length = writeFixed(value, decimals, written, int(sizeof written));
        QCOMPARE(QString::fromLatin1(written, length), text);
        // The shortest expected text, "-3", has two characters, so a size of 1 is too small for
        // each row and must be reported as -1.
        QCOMPARE(writeFixed(value, decimals, written, 1), -1); // longer than one character
    }

    // Boxes that refuse what is no number take a text only when all of it is one.
    void wholeTextsAreNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("decimal") << "12.5" << true;
        QTest::newRow("signed, blanks inside") << " -1 234.5 " << true;
        QTest::newRow("point first") << ".5" << true;
        // The empty text is refused here, while valueMatrix() reads it as 0. The two differ on
        // purpose in use: one checks input, the other takes what it can from a cell.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign alone") << "-" << false;
        QTest::newRow("letter after") << "8元" << false;
        QTest::newRow("letter O") << "1O" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("comma") << "1,5" << false;
        QTest::newRow("sign after digits") << "5-" << false;
    }

    void wholeTextsAreNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(isNumberText(text), number);
    }

    // A box of a sign takes one number of that sign; the rest is refused, and why.
    void numbersOfASign_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("fault");
        // The data table has int columns, so the enum values are stored as ints and cast back in
        // the test.
        const int any = int(NumberSign::Any);
        const int notNegative = int(NumberSign::NotNegative);
        const int positive = int(NumberSign::Positive);
        QTest::newRow("below zero, any") << "-5" << any << int(NumberFault::None);
        QTest::newRow("below zero") << "-5" << notNegative << int(NumberFault::Negative);
        QTest::newRow("zero, not negative") << "0" << notNegative << int(NumberFault::None);
        // Zero passes where negatives are refused but not where a positive number is needed. A
        // number below zero in a positive box gives NotPositive too, not Negative.
        QTest::newRow("zero, positive") << " 0.0 " << positive << int(NumberFault::NotPositive);
        QTest::newRow("below zero, positive") << "-1" << positive << int(NumberFault::NotPositive);
        QTest::newRow("positive") << "0.5" << positive << int(NumberFault::None);
        // The box accepts either sign here, so the reason can only be that the text is no number.
        // The empty text needs a row name of its own, "blank".
        for (const char *text : {"1.2.3", "1..5", "inf", "nan", "1e3", "abc", "12,5", ""}) {
            QTest::newRow(*text ? text : "blank")
                << QString::fromLatin1(text) << any << int(NumberFault::NotNumber);
        }
    }

    void numbersOfASign()
    {
        QFETCH(QString, text);
        QFETCH(int, sign);
        QFETCH(int, fault);
        QCOMPARE(int(numberFault(text, NumberSign(sign))), fault);
    }

    // A text the one number rule refuses shows as typed, left as text is, in a number column:
    // the cell never shows a figure that nothing will store.
    void refusedNumbersShowAsTyped()
    {
        Grid grid;
        grid.setCols(1);
        grid.setRows(2);
        // Under this pattern "1e3" would show as 1000.00 if it were read as a number.
        grid.setColFormat(0, "###0.00");
        const QAbstractItemModel *model = grid.model();
        for (const char *typed : {"1e3", "inf", "nan", "-inf", "0x10", "1.2.3", "1..5", "12,5"}) {
            grid.setTextMatrix(1, 0, typed);
            QCOMPARE(model->data(grid.cellIndex(1, 0)).toString(), QString(typed));
            // Alignment shows how the cell was classed: refused texts stand on the left, as words
            // do.
            const auto align =
                Qt::Alignment(model->data(grid.cellIndex(1, 0), Qt::TextAlignmentRole).toInt());
            QVERIFY2(align & Qt::AlignLeft, typed);
        }
        // With its blanks removed this is a number, so the pattern applies. It is the counterpart
        // to the refused texts above.
        grid.setTextMatrix(1, 0, " 1 234.5 ");
        QCOMPARE(model->data(grid.cellIndex(1, 0)).toString(), QString("1234.50"));
    }

    void columnFormatAndAlignmentAreForDisplay()
    {
        Grid grid;
        grid.setCols(2);
        grid.setData({{"3", "abc"}});
        grid.setColFormat(0, "###0.00");
        // Both columns get the same pattern, which changes "3" on display and leaves "abc" alone.
        grid.setColFormat(1, "###0.00");
        const QAbstractItemModel *model = grid.model();
        QCOMPARE(model->data(grid.cellIndex(1, 0)).toString(), QStringLiteral("3.00"));
        // The stored text stays "3"; the two decimals exist on display only.
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("3"));
        QCOMPARE(model->data(grid.cellIndex(1, 1)).toString(), QStringLiteral("abc"));
        // General alignment: numbers right, text left.
        const auto align = [&](int c) {
            return Qt::Alignment(model->data(grid.cellIndex(1, c), Qt::TextAlignmentRole).toInt());
        };
        QVERIFY(align(0) & Qt::AlignRight);
        QVERIFY(align(1) & Qt::AlignLeft);
        // An alignment set for the column replaces the one chosen by content.
        grid.setColAlignment(1, Qt::AlignCenter);
        QVERIFY(align(1) & Qt::AlignHCenter);
    }

    void editingByKeys()
    {
        EditingGrid fixture;
        Grid &grid = fixture.grid;
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QList<QPair<int, int>> asked;
        // Runs before an editor opens. It records each cell asked about and refuses column 2, so
        // the list shows that a refused cell was asked as well.
        connect(&grid, &Grid::beforeEdit, this, [&](int r, int c, bool *cancel) {
            asked.append({r, c});
            *cancel = c == 2;
        });
        // In column 1 this discards characters other than digits and the point. The carriage
        // return is on the list because Enter passes through here too and must still commit. Keys
        // without text are let through.
        connect(&grid, &Grid::editKeyPress, this,
                [](int, int c, int, const QString &text, bool *discard) {
                    *discard = c == 1 && !text.isEmpty() &&
                               !QStringLiteral("0123456789.\r").contains(text);
                });
        QSignalSpy edited(&grid, &Grid::afterEdit);

        grid.setCurrentCell(1, 0);
        typeText("ab"); // the first key opens the editor and lands in it
        QVERIFY(grid.isEditing());
        QCOMPARE(asked, (QList<QPair<int, int>>{{1, 0}}));
        pressEnter();
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("ab"));
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0), (QVariantList{1, 0}));
        // Enter moved on to the line's next column and opened it.
        QCOMPARE(grid.col(), 1);
        QVERIFY(grid.isEditing());

        // The handler discards the "a", so the committed text is "12".
        typeText("1a2");
        pressEnter();
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("12"));
        // Column 2 refuses its edit: the cursor is there, no editor.
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 2);
        QVERIFY(!grid.isEditing());
        // Enter moved to column 2 and asked to edit it; the refusal came after the move, so the
        // cursor stays there.
        QCOMPARE(asked.last(), qMakePair(1, 2));
        typeText("z");
        QCOMPARE(grid.textMatrix(1, 2), QString());
        QCOMPARE(grid.row(), 1); // typing never searches the rows

        // Esc drops the edit: no after-edit, the text stays.
        grid.setCurrentCell(2, 0);
        typeText("q");
        // The count stays at 2, from the commits in columns 0 and 1 of the first row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(grid.textMatrix(2, 0), QString());
        QCOMPARE(edited.size(), 2);

        // Tab commits and goes on to the next cell's editor.
        typeText("x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("x"));
        QCOMPARE(edited.size(), 3);
        QCOMPARE(grid.col(), 1);
        QVERIFY(grid.isEditing());
    }

    void enterWithoutMovingRightIsTheWindowsToHandle()
    {
        EditingGrid fixture;
        Grid &grid = fixture.grid;
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        // With this off, Enter still commits, but moving on is left to the handlers connected
        // below.
        grid.setEnterMovesRight(false);
        QSignalSpy released(&grid, &Grid::keyUp);
        // A window's own walk: after-edit reworks the line, key-up moves on and edits there.
        connect(&grid, &Grid::afterEdit, this, [&](int r, int) {
            // Writes to another cell and resizes columns while the commit is still being reported.
            // The edited text must survive that.
            grid.setTextMatrix(r, 2, QStringLiteral("done"));
            grid.autoSizeCols();
        });
        connect(&grid, &Grid::keyUp, this, [&](int key, Qt::KeyboardModifiers) {
            // The condition on column 1 makes the handler act once: after it has moved to column
            // 0, a further release would not match.
            if (key == Qt::Key_Return && grid.col() == 1) {
                grid.setCurrentCell(grid.row() - 1, 0);
                grid.startEditing();
            }
        });
        grid.setCurrentCell(3, 1);
        QVERIFY(grid.startEditing());
        typeText("7");
        pressEnter();
        QCOMPARE(grid.textMatrix(3, 1), QStringLiteral("7"));
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("done"));
        // One Enter gives one key-up, even though the handler opened a new editor while it was
        // being delivered.
        QCOMPARE(released.size(), 1);
        QCOMPARE(released.at(0).at(0).toInt(), int(Qt::Key_Return));
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 0);
        QVERIFY(grid.isEditing());
    }

    void cellButtonCommitsThenSignals()
    {
        EditingGrid fixture;
        Grid &grid = fixture.grid;
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setColEditor(1, Grid::Editor::CellButton);
        QSignalSpy clicked(&grid, &Grid::cellButtonClicked);
        grid.setCurrentCell(2, 1);
        QVERIFY(grid.startEditing());
        typeText("ab");
        // The button is found by its object name among the viewport's children, so renaming it
        // breaks this lookup.
        auto *button = grid.viewport()->findChild<QToolButton *>("cellButton");
        QVERIFY(button && button->isVisible());
        // The click must first close the editor and store "ab". The signal may follow once events
        // run, so the test waits for it, and a handler then finds the new text in the cell.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!grid.isEditing());
        QCOMPARE(grid.textMatrix(2, 1), QStringLiteral("ab"));
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0), (QVariantList{2, 1}));
    }

    void comboListAndTickColumns()
    {
        EditingGrid fixture;
        Grid &grid = fixture.grid;
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setColEditor(0, Grid::Editor::ComboList, {"甲", "乙"});
        grid.setCurrentCell(1, 0);
        QVERIFY(grid.startEditing());
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        combo->setCurrentIndex(1);
        // Setting the index in code does not emit activated(), which Qt sends for a user's choice.
        // Emitting it by hand is what commits the item.
        emit combo->activated(1);
        QVERIFY(!grid.isEditing());
        QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("乙"));

        grid.setColEditor(2, Grid::Editor::CheckBox);
        bool refuse = false;
        // The answer is read from a variable, so that one handler can allow the first click,
        // refuse the second and allow the third.
        connect(&grid, &Grid::beforeEdit, this, [&](int, int, bool *cancel) { *cancel = refuse; });
        QSignalSpy edited(&grid, &Grid::afterEdit);
        const QPoint cell = grid.visualRect(grid.cellIndex(2, 2)).center();
        // A click in a tick column changes the value at once. Ticked is stored as "-1" and
        // unticked as an empty text.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("-1"));
        QCOMPARE(grid.model()->data(grid.cellIndex(2, 2), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        QCOMPARE(edited.size(), 1);
        refuse = true;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("-1"));
        refuse = false;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid.textMatrix(2, 2), QString());
        // The first and third clicks count. The refused one changed nothing and sent no signal.
        QCOMPARE(edited.size(), 2);
    }

    void loadsAQuery()
    {
        const MemoryDatabase db("grid-query");
        QSqlQuery q = db.exec({"CREATE TABLE t (Store_ID INTEGER, Store_Name TEXT, Rate REAL)",
                               "INSERT INTO t VALUES (1, '总仓', 0.1), (2, NULL, 2.5)",
                               "SELECT * FROM t ORDER BY Store_ID"});
        QVERIFY(q.isActive());
        Grid grid;
        // Seven columns are set first, to show that loading cuts the grid down to the query's
        // three.
        grid.setCols(7);
        grid.loadFromQuery(q);
        QCOMPARE(grid.cols(), 3);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Store_Name"));
        // NULL arrives as an empty text.
        QCOMPARE(column(grid, 1), QStringList({"总仓", ""}));
        QCOMPARE(column(grid, 2), QStringList({"0.1", "2.5"}));
        QVERIFY(q.exec("SELECT * FROM t"));
        // Two captions are given for three columns, so the third keeps its field name. The query
        // is run again before this, so that its rows can be read from the start.
        grid.loadFromQuery(q, {"编号", "名称"});
        QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("名称"));
        QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Rate"));
    }

    void autoSizeFollowsTheWidestText()
    {
        Grid grid;
        grid.setCols(3);
        grid.setData({{"a", QString(40, u'货'), "b"}});
        // The width is set far beyond what "a" needs, so fitting has to narrow the column and not
        // just widen others.
        grid.setColWidthTwips(0, 3000);
        grid.setColHidden(2, true);
        grid.setColWidthTwips(2, 3000);
        // The size is read while the column is hidden. Fitting must leave it as it is and must not
        // bring the column back.
        const int hiddenWidth = grid.horizontalHeader()->sectionSize(2);
        grid.autoSizeCols();
        QVERIFY(grid.columnWidth(0) < twipsToPixels(3000));
        // Mixes wide characters with pairs that fonts may draw closer together, so a sum of single
        // character widths could differ from the real width. The text is shorter than the 40
        // characters before it, so the column must shrink.
        const QString widest = QString(20, u'货') + QStringLiteral("AV Wij 12.50");
        grid.setTextMatrix(1, 1, widest);
        grid.autoSizeCols();
        const int textWidth = grid.fontMetrics().horizontalAdvance(widest);
        QVERIFY(grid.columnWidth(1) > textWidth);
        // The limits allow a small margin: wider than the text, by less than 20 pixels.
        QVERIFY(grid.columnWidth(1) < textWidth + 20);
        QCOMPARE(grid.horizontalHeader()->sectionSize(2), hiddenWidth);
        QVERIFY(grid.isColHidden(2));
    }
};

NORLO_TEST(TestGrid)
#include "tst_grid.moc"
