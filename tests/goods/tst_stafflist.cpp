/*
 * Drives the staff list window, its search procedure, its delete and the printed staff file
 * against fixture data. The window tests open the list through windows::open, find widgets by
 * object name, work them with simulated clicks and keys, and read the outcome from the grid or
 * straight from the tables. Dialogs are answered through msg::seam, so an answer or handler has to
 * be set before the action that raises the dialog. The racing-saves test leaves the windows aside
 * and runs two threads on connections of their own. A second class checks that the menu item and
 * two guide buttons lead to one and the same list window.
 */
#include "support/testmain.h"

#include "support/pdftext.h"

#include "stafffixture.h"

#include "core/frames/editwindow.h"
#include "core/frames/gridlistwindow.h"
#include "core/process.h"
#include "core/shell/mainwindow.h"
#include "goods/staff/stafffilereport.h"
#include "goods/staff/staffstore.h"
#include "platform/grid/grid.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <atomic>
#include <future>
#include <thread>

using frames::CatalogGridListWindow;
using stafftest::educationRows;
using stafftest::familyRows;
using stafftest::workRows;
using testbook::value;
using testui::child;

namespace {

CatalogGridListWindow *openList()
{
    // The cast gives null when the opened window is of another type, so listWindow tests the
    // pointer before it goes on.
    return dynamic_cast<CatalogGridListWindow *>(windows::open(QStringLiteral("M001_Employee")));
}

// The staff numbers the list procedure gives for a search, in its order.
QStringList numbersFound(int index, const QString &text)
{
    // The index travels as text beside the search text, so the tests can also pass -1 and 16,
    // which stand for no field.
    QSqlQuery rows = sql::callProcedure(sql::mainConnection(), QStringLiteral("P001_EmployeeList"),
                                        {QString::number(index), text});
    QStringList numbers;
    while (rows.next()) {
        numbers.append(rows.value(QStringLiteral("Employee_No")).toString());
    }
    return numbers;
}

// Reads one column from top to bottom. Row 0 holds the captions and is left out, so a list without
// records gives an empty result.
QStringList gridColumn(Grid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r) {
        texts.append(grid->textMatrix(r, col));
    }
    return texts;
}

} // namespace

// The staff list: its grid, the sixteen search fields, the delete that takes the file's lists
// with it, and the printed staff file.
class TestStaffList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<stafftest::Fixture> m_fixture;

private slots:
    // Qt Test calls init before each test function and again before each data row, so a delete or
    // a save in one case can't reach the next.
    void init() { m_fixture = std::make_unique<stafftest::Fixture>(); }

    void cleanup()
    {
        // The fixture goes first: a dialog raised while it is torn down is still counted, and a
        // failed check, which returns at once, leaves no fixture behind.
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
    }

    void listWindow()
    {
        CatalogGridListWindow *list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("人事档案表"));
        Grid *grid = child<Grid>(list, "FG");
        QCOMPARE(grid->cols(), 36);
        // The header row and six staff files.
        QCOMPARE(grid->rows(), 7);
        // Hidden columns still hold text: column 6 is read below although the user can't see it.
        for (int hidden : {0, 5, 6}) {
            QVERIFY(grid->isColHidden(hidden));
        }
        QCOMPARE(grid->textMatrix(0, 29), QStringLiteral("部 门"));
        QCOMPARE(grid->textMatrix(2, 3), QStringLiteral("张敏"));
        QCOMPARE(grid->textMatrix(2, 6), QStringLiteral("1988-09-02"));
        QCOMPARE(grid->textMatrix(2, 7), QStringLiteral("湖南长沙"));
        QCOMPARE(grid->textMatrix(2, 8), QStringLiteral("汉族"));
        QCOMPARE(grid->textMatrix(2, 12), QStringLiteral("162"));
        QCOMPARE(grid->textMatrix(2, 29), QStringLiteral("华南销售组"));
        QCOMPARE(grid->textMatrix(2, 30), QStringLiteral("销售"));
        QCOMPARE(grid->textMatrix(2, 31), QStringLiteral("主管"));
        QCOMPARE(grid->textMatrix(2, 32), QString()); // no job title
        QCOMPARE(grid->textMatrix(2, 33), QStringLiteral("2015-07-01"));
        // The height is kept in whole pixels, so the expected value makes the same round trip. 368
        // is not a multiple of 15 (24 pixels give 360 twips, 25 give 375), and a comparison with
        // 368 itself would fail.
        QCOMPARE(grid->rowHeightTwips(1), twipsToPixels(368) * 15);
        // Before any click the first row's record is the current one.
        QCOMPARE(list->currentRecordId(), 1);
        testui::clickCell(grid, 3, 3);
        QCOMPARE(list->currentRecordId(), 3);
        QVERIFY(!list->button(QStringLiteral("M_CHECK"))->isEnabled());

        // The search bar: picking a field lists its values; a search ignores case and blanks.
        auto *field = child<QComboBox>(list, "C_Search_Field");
        auto *text = child<QComboBox>(list, "C_Search_Text");
        QCOMPARE(field->count(), 16);
        QCOMPARE(field->itemText(4), QStringLiteral("出身日期"));
        field->setFocus();
        // Seven presses lead from no choice (-1) to index 6, the number under which
        // P001_EmployeeList searches the nation.
        for (int i = 0; i <= 6; ++i) {
            QTest::keyClick(field, Qt::Key_Down);
        }
        QCOMPARE(field->currentText(), QStringLiteral("民族"));
        QStringList nations;
        for (int i = 0; i < text->count(); ++i) {
            nations.append(text->itemText(i));
        }
        // Six files share three nations, and each is offered once. The expected order is that of
        // the code points: 回 U+56DE, 壮 U+58EE, 汉 U+6C49.
        QCOMPARE(nations, QStringList({"回族", "壮族", "汉族"}));
        // Picking a field fills the text box but does not narrow the list; that waits for the
        // search button.
        QCOMPARE(grid->rows(), 7);
        // With its blanks the text is part of no nation; without them it is part of 壮族, which one
        // file has.
        text->setEditText(QStringLiteral(" 壮 "));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(gridColumn(grid, 1), QStringList({"E005"}));
        // The current record follows the new rows: it is now 5, the one file found, and no longer
        // the 3 clicked above.
        QCOMPARE(list->currentRecordId(), 5);

        // No file has this nation. The header row alone remains, and with no record to act on,
        // edit and delete go off while add stays on.
        text->setEditText(QStringLiteral("苗"));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(grid->rows(), 1);
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_DEL"))->isEnabled());
        QVERIFY(list->button(QStringLiteral("M_ADD"))->isEnabled());
    }

    // A search field's texts come from every file, also those the list has not read yet,
    // and the list does not read them all for it: a million files stay on demand.
    void searchTextsOfFilesNotYetRead()
    {
        // One recursive statement adds 1200 files: ids 101 to 1300, numbers L10001 to L11200,
        // names 长名单1 to 长名单1200. Starting above 100 keeps the ids clear of the fixture's 1 to 6.
        sql::exec(sql::mainConnection(),
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                  "INSERT INTO T001_Employee (Employee_ID, Employee_No, Employee_Name) "
                  "SELECT 100 + i, 'L' || CAST(10000 + i AS TEXT), '长名单' || CAST(i AS TEXT) "
                  "FROM n");
        CatalogGridListWindow *list = openList();
        Grid *grid = child<Grid>(list, "FG");
        auto *field = child<QComboBox>(list, "C_Search_Field");
        auto *text = child<QComboBox>(list, "C_Search_Text");
        field->setFocus();
        // Three presses from no choice reach index 2, the name.
        for (int i = 0; i <= 2; ++i) {
            QTest::keyClick(field, Qt::Key_Down);
        }
        QCOMPARE(field->currentText(), QStringLiteral("员工姓名"));
        // Asked after the field was picked: rows are still unread, so filling the text box did not
        // pull the whole list into the grid.
        QVERIFY(grid->model()->canFetchMore({}));
        // 1200 added names and the fixture's six, all different. The two names looked up next come
        // from either group, the first of them from the last row added.
        QCOMPARE(text->count(), 1206);
        QVERIFY(text->findText(QStringLiteral("长名单1200")) >= 0);
        QVERIFY(text->findText(QStringLiteral("张敏")) >= 0);
    }

    // Every search index over the demonstration staff, without case, parts of the text, and
    // the wildcards of LIKE taken as plain text.
    void searchIndexes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        // Expected where no search applies: no field chosen, an empty text or an index outside 0
        // to 15. It also fits a text that is part of all six numbers, such as "e00".
        const QStringList all = {"E001", "E002", "E003", "E004", "E005", "E006"};
        QTest::newRow("none chosen") << -1 << "张" << all;
        QTest::newRow("no text") << 3 << "" << all;
        QTest::newRow("0 number, any case") << 0 << "e00" << all;
        QTest::newRow("0 number") << 0 << "E003" << QStringList{"E003"};
        QTest::newRow("1 card") << 1 << "1000"
                                << QStringList{"E001", "E002", "E003", "E005", "E006"};
        QTest::newRow("2 name") << 2 << "张" << QStringList{"E002"};
        QTest::newRow("3 sex") << 3 << "女" << QStringList{"E002", "E004"};
        QTest::newRow("4 birthday") << 4 << "1988-09" << QStringList{"E002"};
        QTest::newRow("5 native place") << 5 << "广州" << QStringList{"E001", "E005"};
        QTest::newRow("6 nation") << 6 << "汉" << QStringList{"E001", "E002", "E003", "E004"};
        QTest::newRow("7 marital status") << 7 << "未婚" << QStringList{"E003", "E005"};
        QTest::newRow("8 education") << 8 << "本科" << QStringList{"E002", "E004", "E006"};
        QTest::newRow("9 identity card") << 9 << "4301" << QStringList{"E002", "E006"};
        QTest::newRow("10 department") << 10 << "销售" << QStringList{"E002"};
        QTest::newRow("11 work type") << 11 << "仓管" << QStringList{"E003"};
        QTest::newRow("12 duty") << 12 << "经理" << QStringList{"E001", "E004", "E006"};
        QTest::newRow("13 job title") << 13 << "工程师" << QStringList{"E001", "E006"};
        QTest::newRow("14 hire date") << 14 << "2015-07" << QStringList{"E002"};
        QTest::newRow("15 contract, any case") << 15 << "ht-2018" << QStringList{"E003"};
        // As LIKE wildcards, % would match any contract text and _ any one character, such as the
        // hyphen in a number like HT-2018. Empty results show that both are compared as
        // themselves.
        QTest::newRow("percent is text") << 15 << "%" << QStringList{};
        QTest::newRow("underscore is text") << 15 << "HT_2010" << QStringList{};
        // A quote would end the string if the text were pasted into the statement. Here it is
        // plain text that no name contains, so the call succeeds and finds nothing.
        QTest::newRow("quote is text") << 2 << "'" << QStringList{};
        // One past the last field, 15. The text is ignored, although 张 under index 2 would find
        // E002 alone.
        QTest::newRow("unknown index") << 16 << "张" << all;
    }

    void searchIndexes()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        // The lists are compared in order, so a change in the procedure's sorting fails here too.
        QCOMPARE(numbersFound(index, text), numbers);
    }

    // Deleting a file deletes its lists in the same transaction: a refused delete keeps them
    // all, and a file added later takes an id of its own (none is given twice) and starts with
    // no lists.
    void deleteTakesTheLists()
    {
        CatalogGridListWindow *list = openList();
        Grid *grid = child<Grid>(list, "FG");
        testui::clickCell(grid, 6, 3); // 刘洋, E006
        QCOMPARE(list->currentRecordId(), 6);

        // The answer is stored before the trigger because the question is asked, and answered,
        // inside that call.
        msg::seam::setNextAnswer(msg::No);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(msg::seam::lastText(), QStringLiteral("确认要删除记录吗?"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee")).toInt(), 6);

        // The last step refused: the file and every list stay.
        testengine::refuse(sql::mainConnection(), QStringLiteral("no_delete"),
                           QStringLiteral("DELETE"), QStringLiteral("T001_WorkHistory"),
                           QStringLiteral("refused"));
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("提示:删除失败")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee")).toInt(), 6);
        // One family line, one education line and two jobs, as before the attempt. Lists already
        // emptied when the refusal came must have been rolled back with the rest.
        QCOMPARE(familyRows(6).size(), 1);
        QCOMPARE(educationRows(6).size(), 1);
        QCOMPARE(workRows(6).size(), 2);
        // With the refusal lifted, the same record is still current and the same delete now goes
        // through.
        testengine::dropRefusal(sql::mainConnection(), QStringLiteral("no_delete"),
                                QStringLiteral("T001_WorkHistory"));

        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee")).toInt(), 5);
        QVERIFY(familyRows(6).isEmpty());
        QVERIFY(educationRows(6).isEmpty());
        QVERIFY(workRows(6).isEmpty());
        // Five files and the header row.
        QCOMPARE(grid->rows(), 6);
        QCOMPARE(gridColumn(grid, 1).contains(QStringLiteral("E006")), false);

        // The handler fills in and saves the add window from inside the M_ADD trigger, so it has
        // to be in place first.
        msg::seam::onNextDialog([](QDialog *d) {
            testui::type(d, "T_Employee_No", QStringLiteral("E600"));
            testui::type(d, "T_Employee_Name", QStringLiteral("新员工"));
            testui::click(d, "CMD_ADD");
        });
        list->button(QStringLiteral("M_ADD"))->trigger();
        // The highest id left is 5, so taking the highest plus one would hand out 6 again. The
        // expected 7 shows that the deleted file's id is not reused.
        QCOMPARE(value(QStringLiteral("SELECT Employee_ID FROM T001_Employee WHERE Employee_No "
                                      "= 'E600'"))
                     .toInt(),
                 7);
        QVERIFY(familyRows(7).isEmpty());
        QCOMPARE(grid->rows(), 7); // the list fetched again after the save
    }

    // A delete or a change while another operator's change of the same file is saving:
    // whichever comes second waits for the first, so no line is left without its file and
    // the lists are the last save's, never two saves' lines mixed.
    void racingSaves_data()
    {
        // The first thread makes a change in both cases; the flag chooses what the second one
        // does.
        QTest::addColumn<bool>("deleting");
        QTest::newRow("change, then delete") << true;
        QTest::newRow("change, then change") << false;
    }

    // The first thread writes and signals before it commits, and the second starts on that signal,
    // so it meets an open transaction. Without the signal either could come first, and the results
    // expected at the end would depend on luck.
    void racingSaves()
    {
        QFETCH(bool, deleting);
        // Read on the test's own thread, so the workers need the name alone and don't call
        // session().
        const QString database = session().currentDatabase;
        std::promise<void> held;
        // Both threads may count here, hence the atomic. A QVERIFY inside a worker would merely
        // return from its lambda, so errors are counted and checked after the joins.
        std::atomic<int> failures = 0;
        // One operator's save: the name and all three lists in one transaction. With a promise it
        // signals and pauses before the commit; with null it commits at once.
        const auto change = [&](const QString &member, std::promise<void> *holding) {
            try {
                // A Qt SQL connection may be used only in the thread that opened it, so each
                // worker opens its own.
                sql::ScopedConnection conn(database);
                sql::Transaction transaction(conn.db());
                sql::exec(conn.db(),
                          QStringLiteral("UPDATE T001_Employee SET Employee_Name = ? WHERE "
                                         "Employee_ID = 2"),
                          {member});
                // The member's name goes into a line of each list, so a line left over from the
                // other save would give itself away.
                staff::writeHistories(conn.db(), 2,
                                      {{{member, QStringLiteral("儿子")}},
                                       {{QStringLiteral("2020"), member}},
                                       {{QString(), QString(), member}}});
                if (holding) {
                    // Signalled after the writes and before the commit. The half second keeps the
                    // transaction open while the second thread arrives at its own write.
                    holding->set_value();
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
                transaction.commit();
            } catch (const std::exception &e) {
                qWarning() << e.what();
                ++failures;
            }
        };
        std::thread first(change, QStringLiteral("甲"), &held);
        // Holds back the second thread until the first has written.
        held.get_future().wait();
        std::thread second([&] {
            if (!deleting) {
                change(QStringLiteral("乙"), nullptr);
                return;
            }
            try {
                sql::ScopedConnection conn(database);
                sql::Transaction transaction(conn.db());
                staff::removeStaff(conn.db(), 2);
                transaction.commit();
            } catch (const std::exception &e) {
                qWarning() << e.what();
                ++failures;
            }
        });
        // Both are joined before any check: the lambdas use this function's locals by reference, a
        // failed check returns early, and destroying a thread not yet joined ends the program.
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        if (deleting) {
            // The delete came second, so the file is gone and so are the lines the first thread
            // had just written.
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee WHERE "
                                          "Employee_ID = 2"))
                         .toInt(),
                     0);
            QVERIFY(familyRows(2).isEmpty());
            QVERIFY(educationRows(2).isEmpty());
            QVERIFY(workRows(2).isEmpty());
        } else {
            // The second save replaced the first in all three lists: one line each, with 乙 and no
            // trace of 甲.
            QCOMPARE(familyRows(2), QStringList({"乙|儿子|"}));
            QCOMPARE(educationRows(2), QStringList({"2020|乙|"}));
            QCOMPARE(workRows(2), QStringList({"乙|"}));
        }
    }

    // The printed file carries the staff file and its three lists, as stored; the window's
    // 预  览 shows it.
    void printedStaffFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("staff.pdf"));
        {
            // The inner block ends the report's life before the PDF is read back.
            staff::StaffFileReport file(1);
            QVERIFY(file.report()->exportPdf(pdf));
            QCOMPARE(file.list(0)->recordCount(), 2);
        }
        // Text taken from a PDF can carry blanks that come from the layout, so they are removed.
        // The expected words must therefore be written without any.
        const QString text = pdfText(pdf).remove(u' ');
        for (const char *expected :
             {"员工档案表", "李建国", "E001", "汉族", "总经理室", "高级工程师", "1975-06-18",
              "家庭状况", "王丽", "妻子", "广州市第一中学", "教育培训", "中山大学", "工商管理",
              "硕士", "工作经历", "广州某进出口公司", "自主创业"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        // indexOf gives -1 for a missing text. 王丽 was found above, so a missing 经济学 fails the
        // first comparison and can't slip through the second.
        QVERIFY(text.indexOf(QStringLiteral("王丽")) < text.indexOf(QStringLiteral("经济学")));
        QVERIFY(text.indexOf(QStringLiteral("经济学")) <
                text.indexOf(QStringLiteral("广州某进出口公司")));
        QVERIFY(!text.contains(QStringLiteral("张德华"))); // another file's family

        bool previewed = false;
        // Two dialogs nest here. The outer handler gets the edit window and sets the handler for
        // the preview before it clicks; then it cancels the edit window so that runEditWindow can
        // return.
        msg::seam::onNextDialog([&previewed](QDialog *d) {
            msg::seam::onNextDialog([&previewed](QDialog *) { previewed = true; });
            testui::click(d, "CMD_PREVIEW");
            testui::click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(QStringLiteral("F001_Employee_Auto"), 1, QStringLiteral("EDIT"));
        QVERIFY(previewed);
    }
};

// The main menu's item and the guide page's staff buttons open the one staff list.
class TestStaffMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<stafftest::Fixture> m_fixture;

private slots:
    // This class has no init or cleanup, so the one test builds and takes down its surroundings
    // itself, in reverse order at the end.
    void openedFromMenuAndGuide()
    {
        m_fixture = std::make_unique<stafftest::Fixture>();
        core::processseam::intercept(true);
        session().messOff = 1;
        core::showMainWindow();
        QVERIFY(core::mainWindow());
        QAction *item = core::mainWindow()->findChild<QAction *>(QStringLiteral("M001_Employee"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("员工档案"));
        item->trigger();
        // The window is found as F001_Employee, though the menu item that opens it is called
        // M001_Employee.
        QWidget *list = windows::findOpen(QStringLiteral("F001_Employee"));
        QVERIFY(list);
        for (const char *button : {"M001_Employee2", "M001_Employee3"}) {
            auto *guide = core::mainWindow()->findChild<QToolButton *>(QLatin1String(button));
            QVERIFY2(guide, button);
            guide->click();
            // The same pointer means that the button led back to the open list and did not make a
            // second one.
            QCOMPARE(windows::findOpen(QStringLiteral("F001_Employee")), list);
        }
        // The main window goes while interception is still on and the fixture still stands, the
        // reverse of how they were set up.
        delete core::mainWindow();
        core::processseam::intercept(false);
        m_fixture.reset();
    }
};

// The classes use Q_OBJECT inside a .cpp, so moc's file is included below, after their
// definitions.
NORLO_TEST(TestStaffList)
NORLO_TEST(TestStaffMenu)
#include "tst_stafflist.moc"
