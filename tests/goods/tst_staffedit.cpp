/*
 * Drives the staff edit window through its own widgets and then compares what reached the book,
 * using SQL and the row helpers of the fixture. Each test first queues a callback with
 * onNextDialog and then makes the call that opens the window, so the callback acts as the operator
 * while that call is still running. The stored rows are checked after the call returns. Expected
 * numbers rest on the fixture's starting book of six staff, E001 to E006, and seven family rows,
 * which is built anew for each test.
 */
#include "support/testmain.h"

#include "stafffixture.h"

#include "core/frames/editwindow.h"
#include "core/frames/gridlistwindow.h"
#include "goods/staff/staffeditwindow.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/grid/grid.h"
#include "platform/picturebox.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using staff::StaffEditWindow;
using stafftest::educationRows;
using stafftest::familyRows;
using stafftest::staffValue;
using stafftest::typeCell;
using stafftest::workRows;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

// Passed to runEditWindow and quickAdd, which open the window directly, without going through the
// staff list.
const QString EditWindow = QStringLiteral("F001_Employee_Auto");

// Picks an item by its exact visible text. The index is checked first because setCurrentIndex(-1)
// would quietly clear the box instead of failing. An empty item works only where the box has a
// blank entry, which is how changeStaffFile takes the nation away.
void choose(QDialog *d, const char *combo, const QString &item)
{
    auto *box = child<QComboBox>(d, QLatin1String(combo));
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    box->setCurrentIndex(index);
    QCOMPARE(box->currentText(), item);
}

// Gives access to photoBox() and chosenId(), which a plain QDialog lacks. It stops with qFatal
// because QVERIFY expands to a bare return, which a function returning a value cannot use.
StaffEditWindow *staffWindow(QDialog *d)
{
    auto *w = qobject_cast<StaffEditWindow *>(d);
    if (!w) {
        qFatal("not the staff window");
    }
    return w;
}

// Encodes a one-colour picture in memory. The same size gives the same bytes again within a run,
// so a test can call it once to store a photo and once more to compare.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A click on the photo box picks the file that the file dialog answers with.
void pickPhoto(QDialog *d, const QString &path)
{
    // Answers in place of the file dialog. The path is given only for the expected title; with
    // another title the answer is an empty string, the same as a cancel, so a changed title shows
    // up as a photo that was not picked.
    files::seam::setFilePicker([path](QWidget *, const QString &title, const QString &) {
        return title == QStringLiteral("浏览相片") ? path : QString();
    });
    QTest::mouseClick(child<QWidget>(d, "P_Employee_Pic"), Qt::LeftButton);
}

// Counts the rows one staff number has in a table. The table name goes in as text because SQL
// placeholders can stand for values but not for table names, so pass literals here.
int count(const QString &table, int staffId)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Employee_ID = ?").arg(table),
                 {staffId})
        .toInt();
}

} // namespace

// The staff edit window driven as an operator keeps staff files: the code-table boxes and the
// department, the photo kept in the book, the three lists written with the file in its one
// transaction, the checks, and the numbers that stay as they were added.
class TestStaffEdit : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init() for every test and every data row. The tests count on this: a new file
    // gets number 7 only while the book still holds its original six.
    std::unique_ptr<stafftest::Fixture> m_fixture;
    // Lives as long as the test object, so files from one test are still there in the next. Give
    // each test its own file names.
    QTemporaryDir m_dir;

private slots:
    void init() { m_fixture = std::make_unique<stafftest::Fixture>(); }

    void cleanup()
    {
        // Released before the check, since a failing QVERIFY returns at once and would otherwise
        // leave the old fixture standing until the next init().
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
    }

    // A new file from the list: every kind of box, the code tables and the department picked
    // by name and read back by name, the photo from a file, and lists with a blank line in
    // the middle that keeps the lines after it.
    void addStaffFile()
    {
        const QString photoPath = m_dir.filePath(QStringLiteral("face.png"));
        const QByteArray photo = pngBytes(300, 200);
        {
            // The inner block closes the file, and so flushes it, before the window reads it.
            QFile f(photoPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(photo);
        }
        QWidget *list = windows::open(QStringLiteral("M001_Employee"));
        QVERIFY(list);
        // Runs inside the trigger() call further down, so the locals it captures by reference are
        // still alive.
        msg::seam::onNextDialog([&](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(d->windowTitle(), QStringLiteral("人事档案表"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("员工档案表录入"));
            QVERIFY(child<QPushButton>(d, "CMD_ADD")->isVisible());
            QVERIFY(child<QPushButton>(d, "CMD_SAVE_AND_ADD")->isVisible());
            QVERIFY(!child<QPushButton>(d, "CMD_EDIT")->isVisible());
            // The staff file is printed while adding too: an empty form.
            QVERIFY(child<QPushButton>(d, "CMD_PREVIEW")->isVisible());
            QVERIFY(child<QPushButton>(d, "CMD_PRINT")->isVisible());
            bool previewed = false;
            // The preview is a second dialog opened from within the first one's callback, so its
            // own callback has to be queued before the click. The log of shown messages is emptied
            // as well, so that the check after it covers the preview alone.
            msg::seam::onNextDialog([&previewed](QDialog *) { previewed = true; });
            msg::seam::takeShown();
            click(d, "CMD_PREVIEW");
            QVERIFY(previewed);
            QVERIFY(msg::seam::shown().isEmpty()); // no failure reading the file of no staff
            d->activateWindow(); // this platform activates none when the preview closes
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(child<QLineEdit>(d, "D_Employee_EOD")->text(),
                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            QVERIFY(child<QPushButton>(d, "CMD_TOP(0)")->isChecked());

            // The blanks around the card number and the staff number are deliberate: the checks
            // below look for \"20001\" and find the file under \"E100\", so the save must trim
            // both.
            type(d, "T_Employee_CardNo", QStringLiteral(" 20001 "));
            type(d, "T_Employee_No", QStringLiteral(" E100 "));
            type(d, "T_Employee_Name", QStringLiteral("黄小明"));
            choose(d, "C_Employee_Sex", QStringLiteral("男"));
            choose(d, "C_Nation_Name", QStringLiteral("壮族"));
            choose(d, "C_NativePlace_Name", QStringLiteral("江西南昌"));
            choose(d, "C_Employee_Marry", QStringLiteral("未婚"));
            type(d, "T_Employee_Height", QStringLiteral("172"));
            type(d, "T_Employee_weight", QStringLiteral("60.5"));
            choose(d, "C_Employee_Education", QStringLiteral("本科"));
            type(d, "T_Employee_School", QStringLiteral(" 南昌大学 "));
            // Set as free text, because this box also takes a language that is not in its list.
            // The blanks are trimmed on saving, as with the school.
            child<QComboBox>(d, "C_Employee_Foreign")->setEditText(QStringLiteral(" 法语 "));
            // Typed without leading zeros; it is stored, and later shown again, as 1998-02-03.
            type(d, "T_Employee_BirthDay", QStringLiteral("1998-2-3"));
            type(d, "T_Employee_WorkTel", QStringLiteral("020-87650099"));
            choose(d, "C_Department_Name", QStringLiteral("华南销售组"));
            choose(d, "C_Duty_Name", QStringLiteral("职员"));
            choose(d, "C_JobTitle_Name", QStringLiteral("助理工程师"));
            choose(d, "C_WorkType_Name", QStringLiteral("销售"));
            QTest::mouseClick(child<QCheckBox>(d, "Ck_Employee_IsSecret"), Qt::LeftButton);
            pickPhoto(d, photoPath);
            QVERIFY(staffWindow(d)->photoBox()->hasPicture());

            click(d, "CMD_TOP(1)");
            auto *family = child<Grid>(d, "FG(1)");
            QVERIFY(family->isVisible());
            // Row 0 holds the headings, so entry starts at row 1. Column 0 is hidden and carries
            // the stored row's own number.
            QCOMPARE(family->rows(), 100);
            QCOMPARE(family->textMatrix(0, 1), QStringLiteral("家庭成员"));
            QVERIFY(family->isColHidden(0));
            typeCell(family, 1, 1, QStringLiteral("黄大山"));
            // Enter walks the line: the relation is next.
            QCOMPARE(family->col(), 2);
            QVERIFY(family->isEditing());
            // No cell is named here: the text goes into the editor that Enter has just opened. The
            // relation lands in column 2, Enter moves on, and 55 lands in column 3.
            stafftest::typeIntoEditor(QStringLiteral("父亲"));
            stafftest::typeIntoEditor(QStringLiteral("55"));
            QCOMPARE(family->textMatrix(1, 3), QStringLiteral("55"));
            // This line gets a relation and a remark but no name. It is still stored, since a line
            // is dropped only when it is entirely blank.
            typeCell(family, 3, 2, QStringLiteral("母亲")); // line 2 stays blank
            typeCell(family, 3, 7, QStringLiteral("退休"));
            QCOMPARE(family->row(), 4); // the last entry column goes on to the next line
            QCOMPARE(family->col(), 1);

            click(d, "CMD_TOP(2)");
            auto *education = child<Grid>(d, "FG(2)");
            QVERIFY(education->isVisible());
            QVERIFY(!family->isVisible());
            typeCell(education, 1, 2, QStringLiteral("2020.06"));
            typeCell(education, 5, 3, QStringLiteral("南昌大学"));

            click(d, "CMD_TOP(3)");
            typeCell(child<Grid>(d, "FG(3)"), 2, 3, QStringLiteral("南昌某公司"));

            // After a successful save no CMD_CANCEL follows. A callback whose save is refused has
            // to click it, or the call that opened the window would not return.
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        // Opens the window from the list's own add button, so that the list can be checked for the
        // new row afterwards.
        qobject_cast<frames::CatalogListWindow *>(list)->button(QStringLiteral("M_ADD"))->trigger();

        const QString no = QStringLiteral("E100");
        const int id = staffValue(QStringLiteral("Employee_ID"), no).toInt();
        // The six staff of the fixture hold numbers 1 to 6, so the next one is 7.
        QCOMPARE(id, 7);
        QCOMPARE(staffValue(QStringLiteral("Employee_CardNo"), no).toString(),
                 QStringLiteral("20001"));
        QCOMPARE(staffValue(QStringLiteral("Employee_Height"), no).toDouble(), 172.0);
        QCOMPARE(staffValue(QStringLiteral("Employee_weight"), no).toDouble(), 60.5);
        QCOMPARE(staffValue(QStringLiteral("Employee_School"), no).toString(),
                 QStringLiteral("南昌大学"));
        QCOMPARE(staffValue(QStringLiteral("Employee_Foreign"), no).toString(),
                 QStringLiteral("法语"));
        // Compared as stored text, so that the zero-padded form itself is checked and not just an
        // equal date.
        QCOMPARE(testengine::storedText(staffValue(QStringLiteral("Employee_BirthDay"), no)),
                 QStringLiteral("1998-02-03"));
        QCOMPARE(staffValue(QStringLiteral("Employee_WorkTel"), no).toString(),
                 QStringLiteral("020-87650099"));
        QCOMPARE(staffValue(QStringLiteral("Employee_IsFree"), no).toInt(), 0);
        QCOMPARE(staffValue(QStringLiteral("Employee_IsSecret"), no).toInt(), 1);
        QCOMPARE(staffValue(QStringLiteral("Employee_Dimission"), no).toInt(), 0);
        // The book must hold the file's own bytes; scaling or encoding the picture anew on saving
        // would break this comparison.
        QCOMPARE(staffValue(QStringLiteral("Employee_Pic"), no).toByteArray(), photo);
        QCOMPARE(staffValue(QStringLiteral("Employee_Pic_Ext"), no).toString(),
                 QStringLiteral("png"));
        QCOMPARE(staffValue(QStringLiteral("Upd_User"), no).toString(), QStringLiteral("陈会计"));

        // The code tables and the department read back by name.
        QSqlQuery found =
            sql::callProcedure(sql::mainConnection(), QStringLiteral("P001_EmployeeFind"), {id});
        QVERIFY(found.next());
        QCOMPARE(found.value("Nation_Name").toString(), QStringLiteral("壮族"));
        QCOMPARE(found.value("NativePlace_Name").toString(), QStringLiteral("江西南昌"));
        QCOMPARE(found.value("Department_ID").toString(), QStringLiteral("002001"));
        QCOMPARE(found.value("Department_Name").toString(), QStringLiteral("华南销售组"));
        QCOMPARE(found.value("Duty_Name").toString(), QStringLiteral("职员"));
        QCOMPARE(found.value("JobTitle_Name").toString(), QStringLiteral("助理工程师"));
        QCOMPARE(found.value("WorkType_Name").toString(), QStringLiteral("销售"));

        QCOMPARE(familyRows(id), QStringList({"黄大山|父亲|55", "|母亲|"}));
        QCOMPARE(value(QStringLiteral("SELECT Family_Remark FROM T001_Family WHERE "
                                      "Employee_ID = ? AND Family_Relation = '母亲'"),
                       {id})
                     .toString(),
                 QStringLiteral("退休"));
        QCOMPARE(educationRows(id), QStringList({"|2020.06|", "||南昌大学"}));
        QCOMPARE(workRows(id), QStringList({"南昌某公司|"}));

        auto *grid = child<Grid>(list, "FG");
        // One heading row and seven staff: the list has picked up the new file without being
        // opened again, and shows it last.
        QCOMPARE(grid->rows(), 8);
        QCOMPARE(grid->textMatrix(7, 1), no);
        QCOMPARE(grid->textMatrix(7, 29), QStringLiteral("华南销售组"));

        // Opened again: every box shows what was stored, the photo from the book's bytes.
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("员工档案表修改"));
            QVERIFY(child<QPushButton>(d, "CMD_PREVIEW")->isVisible());
            QVERIFY(!child<QPushButton>(d, "CMD_SAVE_AND_ADD")->isVisible());
            QCOMPARE(child<QComboBox>(d, "C_Nation_Name")->currentText(), QStringLiteral("壮族"));
            QCOMPARE(child<QComboBox>(d, "C_Department_Name")->currentText(),
                     QStringLiteral("华南销售组"));
            // The department's number is text with leading zeros. Reading it as an integer would
            // turn 002001 into 2001.
            QCOMPARE(staffWindow(d)->chosenId(QStringLiteral("Department_ID")).toString(),
                     QStringLiteral("002001"));
            QCOMPARE(child<QComboBox>(d, "C_WorkType_Name")->currentText(), QStringLiteral("销售"));
            QCOMPARE(child<QComboBox>(d, "C_Employee_Foreign")->currentText(),
                     QStringLiteral("法语"));
            QCOMPARE(child<QLineEdit>(d, "T_Employee_Height")->text(), QStringLiteral("172"));
            QCOMPARE(child<QLineEdit>(d, "T_Employee_BirthDay")->text(),
                     QStringLiteral("1998-02-03"));
            QVERIFY(child<QCheckBox>(d, "Ck_Employee_IsSecret")->isChecked());
            PictureBox *box = staffWindow(d)->photoBox();
            QVERIFY(box->hasPicture());
            // picture() keeps the full 300 by 200, while image() is the label that shows the
            // scaled copy; the geometry checks below are about that label.
            QCOMPARE(box->picture().size(), QSize(300, 200));
            // Wider than the box: shrunk in proportion and centred.
            const QRect shown = box->image()->geometry();
            QVERIFY(shown.width() <= box->contentsRect().width());
            QCOMPARE(shown.center().x(), box->contentsRect().center().x());
            auto *family = child<Grid>(d, "FG(1)");
            QCOMPARE(family->textMatrix(1, 1), QStringLiteral("黄大山"));
            QCOMPARE(family->textMatrix(1, 3), QStringLiteral("55"));
            QCOMPARE(family->textMatrix(2, 2), QStringLiteral("母亲"));
            QVERIFY(!family->textMatrix(1, 0).isEmpty()); // the row's own number, hidden
            QCOMPARE(child<Grid>(d, "FG(2)")->textMatrix(2, 3), QStringLiteral("南昌大学"));
            QCOMPARE(child<Grid>(d, "FG(3)")->textMatrix(1, 3), QStringLiteral("南昌某公司"));
            click(d, "CMD_CANCEL");
        });
        // Row 7 is the file just added; a double click on it opens the window for changing.
        testui::doubleClickCell(grid, 7, 3);
    }

    // A change rewrites the three lists with the file; the number, the card number and a
    // photo not picked again stay; the age has one type whether added or changed.
    void changeStaffFile()
    {
        const QString no = QStringLiteral("E002");
        // The photo is put straight into the book before the window opens, because this test must
        // never pick one: the save has to leave it alone by itself.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("UPDATE T001_Employee SET Employee_Pic = ?, Employee_Pic_Ext = "
                                 "'png' WHERE Employee_ID = 2"),
                  {pngBytes(40, 50)});
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QVERIFY(!child<QLineEdit>(d, "T_Employee_No")->isEnabled());
            QVERIFY(!child<QLineEdit>(d, "T_Employee_CardNo")->isEnabled());
            QVERIFY(staffWindow(d)->photoBox()->hasPicture());
            // A picture of 40 by 50 is shown at its own size and not stretched to fill the box.
            QCOMPARE(staffWindow(d)->photoBox()->image()->size(), QSize(40, 50));
            // setText works on a disabled box, where typing would not. It forces a different
            // number into the window to show that the save ignores it; the count of E999 below
            // must be 0.
            child<QLineEdit>(d, "T_Employee_No")->setText(QStringLiteral("E999"));
            type(d, "T_Employee_Name", QStringLiteral("张敏敏"));
            choose(d, "C_Nation_Name", QString()); // none
            auto *family = child<Grid>(d, "FG(1)");
            QCOMPARE(family->textMatrix(2, 1), QStringLiteral("张德华"));
            click(d, "CMD_TOP(1)");
            typeCell(family, 1, 3, QStringLiteral("38"));
            // Columns 1 to 7 are the ones the operator fills. The hidden number in column 0 stays,
            // so the save must judge a line blank by its entry columns alone and drop the stored
            // row.
            for (int c = 1; c <= 7; ++c) {
                family->setTextMatrix(2, c, QString()); // the father's line emptied
            }
            typeCell(family, 3, 1, QStringLiteral("周小敏"));
            typeCell(family, 3, 2, QStringLiteral("女儿"));
            typeCell(family, 3, 3, QStringLiteral("8"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        frames::runEditWindow(EditWindow, 2, QStringLiteral("EDIT"));
        QCOMPARE(staffValue(QStringLiteral("Employee_Name"), no).toString(),
                 QStringLiteral("张敏敏"));
        QCOMPARE(staffValue(QStringLiteral("Employee_CardNo"), no).toString(),
                 QStringLiteral("10002"));
        // An emptied code-table box is stored as 0, while an empty department is stored as empty
        // text, as emptyCardsAndVanishedChoices shows.
        QCOMPARE(staffValue(QStringLiteral("Nation_ID"), no).toInt(), 0);
        QCOMPARE(staffValue(QStringLiteral("Department_ID"), no).toString(),
                 QStringLiteral("002001"));
        QCOMPARE(staffValue(QStringLiteral("Employee_Pic"), no).toByteArray(), pngBytes(40, 50));
        QCOMPARE(familyRows(2), QStringList({"周伟|丈夫|38", "周小敏|女儿|8"}));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee WHERE Employee_No = "
                                      "'E999'"))
                     .toInt(),
                 0);
        // These two lists were not touched in the window, so rewriting them must give back the
        // same rows.
        QCOMPARE(educationRows(2), QStringList({"2006.09|2010.07|湖南大学"}));
        QCOMPARE(workRows(2), QStringList({"长沙某商贸公司|来广州发展"}));
    }

    // The book refusing a write after the header, when changing and when adding: nothing of
    // the save is kept, the old file stays whole, and no success is told.
    void failedSaveKeepsOldFile_data()
    {
        // The table and event name the one write that the book will refuse; adding chooses between
        // a new file and a change to staff 6. The cases put the refusal at different stages of the
        // save, so a different amount of work has to be undone each time.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("adding");
        QTest::newRow("family deleted") << "T001_Family"
                                        << "DELETE" << false;
        QTest::newRow("family written") << "T001_Family"
                                        << "INSERT" << false;
        QTest::newRow("education written") << "T001_Education"
                                           << "INSERT" << false;
        QTest::newRow("work history written") << "T001_WorkHistory"
                                              << "INSERT" << false;
        QTest::newRow("adding, work history") << "T001_WorkHistory"
                                              << "INSERT" << true;
    }

    void failedSaveKeepsOldFile()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, adding);
        // Taken before the save, so the lists can be compared with what the book held and not with
        // fixed texts.
        const QStringList family = familyRows(6);
        const QStringList education = educationRows(6);
        const QStringList work = workRows(6);
        // Makes the book itself fail the chosen write with the text \"refused\", which the
        // window's message must pass on to the operator.
        testengine::refuse(sql::mainConnection(), QStringLiteral("no_list"), event, table,
                           QStringLiteral("refused"));
        msg::seam::onNextDialog([adding](QDialog *d) {
            if (adding) {
                type(d, "T_Employee_No", QStringLiteral("E200"));
            }
            type(d, "T_Employee_Name", QStringLiteral("新名字"));
            auto *family = child<Grid>(d, "FG(1)");
            // Every list gets a line. An insert refused on a table whose list is empty would never
            // be tried, and the case would pass or fail for the wrong reason.
            family->setTextMatrix(5, 1, QStringLiteral("新成员"));
            child<Grid>(d, "FG(2)")->setTextMatrix(5, 1, QStringLiteral("2020"));
            child<Grid>(d, "FG(3)")->setTextMatrix(5, 3, QStringLiteral("新公司"));
            click(d, adding ? "CMD_ADD" : "CMD_EDIT");
            QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("提示:保存失败")));
            QVERIFY(msg::seam::lastText().contains(QStringLiteral("refused")));
            QVERIFY(d->isVisible()); // what was typed is still there to try again
            QCOMPARE(child<QLineEdit>(d, "T_Employee_Name")->text(), QStringLiteral("新名字"));
            click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(EditWindow, adding ? 0 : 6,
                              adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"));
        // Looks through every message shown, not just the last, so a success told before the
        // failure would be caught too.
        for (const auto &shown : msg::seam::shown()) {
            QVERIFY(!shown.text.contains(QStringLiteral("成功")));
        }
        // When adding, the new staff row is written before the lists, so a count of 6 shows it was
        // taken back. When changing, the old name of E006 shows the same for the updated row.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee")).toInt(), 6);
        QCOMPARE(staffValue(QStringLiteral("Employee_Name"), QStringLiteral("E006")).toString(),
                 QStringLiteral("刘洋"));
        QCOMPARE(familyRows(6), family);
        QCOMPARE(educationRows(6), education);
        QCOMPARE(workRows(6), work);
        // Number 7 is what a new file would have got; family rows left under it would mean that
        // only part of the save was undone.
        QCOMPARE(count(QStringLiteral("T001_Family"), 7), 0);
        testengine::dropRefusal(sql::mainConnection(), QStringLiteral("no_list"), table);
    }

    // The checks, in their order; a refused save writes nothing and keeps the window open.
    void checks_data()
    {
        // Each row is valid up to the field under test, so the message shows which check came
        // first. The last column names the widget that must have the focus afterwards.
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number blank, before the name") << "   "
                                                       << ""
                                                       << ""
                                                       << ""
                                                       << ""
                                                       << "提示:工号不能为空!"
                                                       << "T_Employee_No";
        // \" e003 \" must count as E003: blanks are trimmed and case is ignored before the number
        // is compared with those in use.
        QTest::newRow("number taken, other case and blanks") << " e003 "
                                                             << ""
                                                             << "某人"
                                                             << ""
                                                             << ""
                                                             << "提示:编号重复!"
                                                             << "T_Employee_No";
        QTest::newRow("card taken") << "E300"
                                    << " 10001"
                                    << "某人"
                                    << ""
                                    << ""
                                    << "提示:卡号重复!"
                                    << "T_Employee_CardNo";
        QTest::newRow("name blank") << "E300"
                                    << ""
                                    << "  "
                                    << ""
                                    << ""
                                    << "提示:员工姓名不能为空."
                                    << "T_Employee_Name";
        // Well formed, but February has no 30th, so matching the pattern of a date is not enough.
        // Messages are compared exactly, and this one has a full-width colon.
        QTest::newRow("birthday no date") << "E300"
                                          << ""
                                          << "某人"
                                          << "1990-02-30"
                                          << ""
                                          << "提示：日期错误!"
                                          << "T_Employee_BirthDay";
        // The wrong value is in a list and not in a box of its own, so the focus goes to the
        // family grid.
        QTest::newRow("age no number") << "E300"
                                       << ""
                                       << "某人"
                                       << ""
                                       << "三十" << QString("提示:年龄只能填写数字!") << "FG(1)";
    }

    void checks()
    {
        QFETCH(QString, no);
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QString, birthday);
        QFETCH(QString, age);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        msg::seam::onNextDialog([&](QDialog *d) {
            type(d, "T_Employee_No", no);
            type(d, "T_Employee_CardNo", card);
            type(d, "T_Employee_Name", name);
            type(d, "T_Employee_BirthDay", birthday);
            auto *family = child<Grid>(d, "FG(1)");
            // This line is filled in every case. A refused save that still wrote its lists would
            // leave an eighth row in T001_Family.
            family->setTextMatrix(1, 1, QStringLiteral("某亲属"));
            family->setTextMatrix(1, 3, age);
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), message);
            QCOMPARE(d->focusWidget(), child<QWidget>(d, focus));
            QVERIFY(d->isVisible());
            click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(EditWindow, 0, QStringLiteral("ADD"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Employee")).toInt(), 6);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Family")).toInt(), 7);
        // The book's own keys hold too.
        QVERIFY_THROWS_EXCEPTION(sql::Error,
                                 sql::exec(sql::mainConnection(),
                                           QStringLiteral("INSERT INTO T001_Employee (Employee_ID, "
                                                          "Employee_No) VALUES (50, 'e001')")));
        // Here both the row number and E050 are free, which leaves the card number 10001 as the
        // only clash.
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(sql::mainConnection(),
                      QStringLiteral("INSERT INTO T001_Employee (Employee_ID, Employee_No, "
                                     "Employee_CardNo) VALUES (50, 'E050', '10001')")));
    }

    // Files without a card number do not clash; a code-table row deleted while the window is
    // open is refused, not stored under its old id.
    void emptyCardsAndVanishedChoices()
    {
        // E004 already has no card number, so a second file without one would be refused if blank
        // counted as a value that must be unique.
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Employee_No", QStringLiteral("E301"));
            type(d, "T_Employee_Name", QStringLiteral("甲"));
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        frames::runEditWindow(EditWindow, 0, QStringLiteral("ADD"));
        QCOMPARE(staffValue(QStringLiteral("Employee_CardNo"), QStringLiteral("E301")).toString(),
                 QString()); // as E004's
        QCOMPARE(staffValue(QStringLiteral("Nation_ID"), QStringLiteral("E301")).toInt(), 0);
        QCOMPARE(staffValue(QStringLiteral("Department_ID"), QStringLiteral("E301")).toString(),
                 QString());
        QVERIFY(staffValue(QStringLiteral("Employee_Pic"), QStringLiteral("E301")).isNull());

        msg::seam::onNextDialog([](QDialog *d) {
            // The order matters: the title is chosen while its row exists, and the row is deleted
            // behind the open window. The box still shows the title, so the save has to look in
            // the book again to notice.
            choose(d, "C_JobTitle_Name", QStringLiteral("会计师"));
            sql::exec(sql::mainConnection(),
                      QStringLiteral("DELETE FROM T001_JobTitle WHERE JobTitle_ID = 4"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(),
                     QString("提示:所选的职称已不存在,可能已被其他用户删除,请重新选择."));
            QCOMPARE(d->focusWidget(), child<QWidget>(d, "C_JobTitle_Name"));
            click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(EditWindow, 1, QStringLiteral("EDIT"));
        // The refused save leaves the title E001 had before.
        QCOMPARE(staffValue(QStringLiteral("JobTitle_ID"), QStringLiteral("E001")).toInt(), 1);
    }

    // A photo file that is no picture, or empty, is refused and changes nothing; a cancelled
    // dialog keeps the photo picked before.
    void photoRefusals()
    {
        // The three files separate name from content: text under a picture's extension, a
        // picture's extension with nothing inside, and a real PNG with no extension at all.
        const QString text = m_dir.filePath(QStringLiteral("notes.jpg"));
        const QString empty = m_dir.filePath(QStringLiteral("empty.png"));
        const QString good = m_dir.filePath(QStringLiteral("face"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
            // Opened and never written, which creates a file of zero bytes.
            QFile g(empty);
            QVERIFY(g.open(QIODevice::WriteOnly));
            QFile h(good);
            QVERIFY(h.open(QIODevice::WriteOnly));
            h.write(pngBytes(10, 10));
        }
        msg::seam::onNextDialog([&](QDialog *d) {
            // The good photo comes first, so each later attempt has something to lose. The bytes
            // compared after the save show that it outlived all three.
            pickPhoto(d, good);
            pickPhoto(d, text);
            QCOMPARE(
                msg::seam::lastText(),
                QStringLiteral("提示:所选文件不是能够显示的图片,相片没有更换,请另选一张图片."));
            pickPhoto(d, empty);
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:所选文件是空的,相片没有更换."));
            pickPhoto(d, QString()); // cancelled
            QVERIFY(staffWindow(d)->photoBox()->hasPicture());
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        frames::runEditWindow(EditWindow, 3, QStringLiteral("EDIT"));
        QCOMPARE(staffValue(QStringLiteral("Employee_Pic"), QStringLiteral("E003")).toByteArray(),
                 pngBytes(10, 10));
        // A file named without an extension is stored under its picture format.
        QCOMPARE(staffValue(QStringLiteral("Employee_Pic_Ext"), QStringLiteral("E003")).toString(),
                 QStringLiteral("png"));
    }

    // A quick add from a document window: the staff list stays as it is and the new name
    // comes back.
    void quickAdd()
    {
        // Only the number and the name are typed, which is enough for a file to be saved.
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Employee_No", QStringLiteral("E400"));
            type(d, "T_Employee_Name", QStringLiteral("快速新增"));
            click(d, "CMD_ADD");
        });
        const windows::QuickAddResult added =
            windows::quickAdd(EditWindow, windows::ListRefresh::Suppressed);
        // The caller gets back the name to show and the number to store, 7 after the fixture's
        // six.
        QCOMPARE(added.text, QStringLiteral("快速新增"));
        QCOMPARE(added.id.toInt(), 7);
        QVERIFY(!windows::findOpen(QStringLiteral("F001_Employee")));
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
NORLO_TEST(TestStaffEdit)
#include "tst_staffedit.moc"
