/*
 * Drives the partner lists and edit windows through their widgets, then reads the book by SQL to
 * see what was stored. A modal edit window is handled by a callback given to
 * msg::seam::onNextDialog before the window is opened; the checks on the book follow once the
 * opening call has returned. Each test gets a new fixture from init(), so ids, row numbers and
 * counts written in one test do not depend on another. The helpers in the unnamed namespace turn
 * grids, buttons, tabs and table rows into plain lists that QCOMPARE can show whole.
 */
#include "support/testmain.h"

#include "partnerfixture.h"

#include "core/frames/catalogchooser.h"
#include "core/frames/editwindow.h"
#include "goods/partners/dealingspage.h"
#include "goods/partners/partnereditwindow.h"
#include "goods/partners/partnerlistwindow.h"
#include "platform/grid/grid.h"
#include "platform/report/report.h"
#include "platform/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <future>
#include <thread>

using partners::PartnerEditWindow;
using partners::PartnerListWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

// The cast gives null when the opened window is of another type, so the result is a list window or
// nothing.
PartnerListWindow *openList(const QString &menuKey)
{
    return dynamic_cast<PartnerListWindow *>(windows::open(menuKey));
}

void runEdit(const char *window, int id, const char *cmd)
{
    frames::runEditWindow(QLatin1String(window), id, QLatin1String(cmd));
}

// An SQL identifier cannot be a bound value, so the column name is put into the text while the
// number is bound. Without a matching number no value comes back, which is why callers pass the
// number in the form they expect it to be stored.
QVariant clientValue(const char *column, const QString &number)
{
    return value(
        QStringLiteral("SELECT %1 FROM T001_Client WHERE Client_NO = ?").arg(QLatin1String(column)),
        {number});
}

int count(const char *table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// Every column of a partner's row, to see that nothing changed.
QStringList storedRow(const char *table, const char *idColumn, int id)
{
    // The values come in the table's column order as text. A row that is gone gives an empty list,
    // which differs from the list of a row that exists, so a comparison of before and after
    // notices a deletion as well as a change.
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                .arg(QLatin1String(table), QLatin1String(idColumn)),
                            {id});
    QStringList values;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) {
            values.append(q.value(i).toString());
        }
    }
    return values;
}

// Row 0 is the header, so reading starts at row 1; the texts keep the order of the grid, and the
// tests compare that order too.
QStringList column(Grid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r) {
        texts.append(grid->textMatrix(r, col));
    }
    return texts;
}

// Turns a position among the data rows into a grid row: the third text has index 2 and gives row
// 3. A text not found has index -1 and gives 0, the header's row, so a caller can test for a
// result above 0.
int rowOf(Grid *grid, int col, const QString &text)
{
    return int(column(grid, col).indexOf(text)) + 1;
}

// Opens the area list by its button and double-clicks the area of that name.
void pickArea(QDialog *d, const QString &area)
{
    click(d, "CMD_Area");
    QVERIFY(child<QWidget>(d, "P_Area")->isVisible());
    auto *grid = child<Grid>(d, "FG_Area");
    const int row = rowOf(grid, 1, area);
    // A missing area would give row 0, and the double-click below would land on the header; the
    // check stops before that and prints the name looked for.
    QVERIFY2(row > 0, qPrintable(area));
    testui::doubleClickCell(grid, row, 1);
    // The pick must also close the panel. Callers go on to click CMD_ADD or reopen the list, and
    // both start from a closed panel.
    QVERIFY(!child<QWidget>(d, "P_Area")->isVisible());
}

// isVisible() is true only when the parents are visible too, so this makes sense only while the
// window is shown. The names come in the order of the list below, not in their order on screen,
// and expected lists must follow it.
QStringList visibleButtons(QWidget *d)
{
    QStringList names;
    for (const char *name :
         {"CMD_ADD", "CMD_SAVE_AND_ADD", "CMD_EDIT", "CMD_CANCEL", "CMD_PREVIEW", "CMD_PRINT"}) {
        if (child<QPushButton>(d, QLatin1String(name))->isVisible()) {
            names.append(QLatin1String(name));
        }
    }
    return names;
}

// One entry for each tab, so a comparison checks the number of pages as well: the client window
// gives four, the supplier window three.
QList<bool> selectablePages(QWidget *d)
{
    auto *tabs = child<QTabWidget>(d, "STab");
    QList<bool> open;
    for (int i = 0; i < tabs->count(); ++i) {
        open.append(tabs->isTabEnabled(i));
    }
    return open;
}

} // namespace

// The client and supplier windows driven as an operator keeps partners: the lists and their
// searches, adding, changing and viewing a partner, the area and the price mode, partner
// numbers, the book refusing a write, and the dealings pages.
class TestPartnerWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<partnertest::Fixture> m_fixture;

private slots:
    // A new fixture for each data row brings back the starting book of four clients and three
    // suppliers, and the reset drops messages and callbacks kept from the test before.
    void init()
    {
        m_fixture = std::make_unique<partnertest::Fixture>();
        msg::seam::reset();
    }

    void cleanup()
    {
        // The fixture goes first, so a dialog raised while it is torn down would still be seen by
        // the check that follows.
        m_fixture.reset();
        // When this fails the function returns before the reset below; the reset in init() then
        // clears the seam for the next test.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void lists_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("numberCaption");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("firstArea");
        QTest::newRow("clients") << "M001_Client"
                                 << "客户资料"
                                 << "客户编号" << QStringList{"C001", "C002", "C003", "C004"}
                                 << "华南";
        // C003 stands in both lists: clients and suppliers number themselves apart, so one number
        // may name a partner of each kind.
        QTest::newRow("suppliers") << "M001_Supplier"
                                   << "供应商资料"
                                   << "供应商编号" << QStringList{"S001", "S002", "C003"} << "华南";
    }

    // The list: 19 columns, the id hidden, the area's name, rows of 368 twips, the first row
    // current, and the ten search fields.
    void lists()
    {
        QFETCH(QString, menuKey);
        QFETCH(QString, caption);
        QFETCH(QString, numberCaption);
        QFETCH(QStringList, numbers);
        QFETCH(QString, firstArea);
        PartnerListWindow *list = openList(menuKey);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), caption);
        Grid *grid = child<Grid>(list, "FG");
        QCOMPARE(grid->cols(), 19);
        QVERIFY(grid->isColHidden(0));
        // Row 0 holds the captions and column 0 the hidden id, so the visible columns start at 1
        // with the number.
        QCOMPARE(grid->textMatrix(0, 1), numberCaption);
        QCOMPARE(grid->textMatrix(0, 3), QStringLiteral("所属地区"));
        QCOMPARE(grid->textMatrix(0, 12), QStringLiteral("联系电话"));
        QCOMPARE(grid->textMatrix(0, 18), QStringLiteral("备注"));
        QCOMPARE(column(grid, 1), numbers);
        QCOMPARE(grid->textMatrix(1, 3), firstArea);
        // The height is kept in whole pixels, and 368 twips at 15 to the pixel is about 24.5, so
        // it cannot come back as 368. The expected value goes through the same rounding and back
        // to twips.
        QCOMPARE(grid->rowHeightTwips(1), twipsToPixels(368) * 15);
        QCOMPARE(list->currentRecordId(), 1);
        auto *fields = child<QComboBox>(list, "C_Search_Field");
        QCOMPARE(fields->count(), 10);
        QCOMPARE(fields->itemText(0), numberCaption);
        QCOMPARE(fields->itemText(8), QStringLiteral("联系电话"));
    }

    // A list longer than its first screen: the first rows show at once, with the columns
    // sized to them; the rest come only as the grid scrolls to its end, every one of them, and a
    // search still finds a row the first screen did not hold.
    void aLongListReadsOnDemand()
    {
        // Adds 1200 clients with the ids 101 to 1300 and the numbers X10001 to X11200. They sort
        // behind the four of the book, so C001 stays in the first row.
        sql::exec(sql::mainConnection(),
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                  "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) "
                  "SELECT 100 + i, 'X' || CAST(10000 + i AS TEXT), '长名单客户' || CAST(i AS TEXT) "
                  "FROM n");
        PartnerListWindow *list = openList("M001_Client");
        Grid *grid = child<Grid>(list, "FG");
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch);
        QTest::qWait(300); // idle: nothing more is read
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch);
        // Shows that the short grid is a matter of reading so far and not the end of the data: the
        // model itself says that more rows can be had.
        QVERIFY(grid->model()->canFetchMore({}));
        QCOMPARE(list->currentRecordId(), 1);
        // Scrolling to the end asks for the next rows, and processEvents() lets the grid take them
        // in before the model is asked again. The loop ends when the model has nothing left.
        while (grid->model()->canFetchMore({})) {
            grid->scrollToBottom();
            QCoreApplication::processEvents();
        }
        // The four clients of the book and the 1200 added, without the header. The two counts
        // below look at both ends of the list, where a batch read twice or left out would show.
        QCOMPARE(grid->rows() - 1, 1204);
        const QStringList numbers = column(grid, 1);
        QCOMPARE(numbers.count("X11200"), 1);
        QCOMPARE(numbers.count("C001"), 1);
        QCOMPARE(list->currentRecordId(), 1); // the rows read later leave the current one

        auto *fields = child<QComboBox>(list, "C_Search_Field");
        fields->setCurrentIndex(0);
        // Setting the index from code does not emit activated(), which QComboBox sends for a
        // choice by the user, so the test emits it itself.
        emit fields->activated(0);
        auto *text = child<QComboBox>(list, "C_Search_Text");
        text->setEditText("X11199");
        QTest::keyClick(text->lineEdit(), Qt::Key_Return);
        QCOMPARE(column(grid, 1), QStringList{"X11199"});
        // X11199 was made from i = 1199, and its id is 100 + 1199 = 1299. The search moves the
        // current record to the first row found.
        QCOMPARE(list->currentRecordId(), 1299);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<int>("field"); // -1: none chosen
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"C001", "C002", "C003", "C004"};
        // The texts pass through fromUtf8 because they arrive as plain char pointers; the numbers
        // expected are listed in the order the grid shows them.
        const auto client = [](const char *name, int field, const char *text, QStringList found) {
            QTest::newRow(name) << "M001_Client" << field << QString::fromUtf8(text) << found;
        };
        client("no field: the text is ignored", -1, "华强", all);
        // Two things at once: the lower-case c finds the upper-case numbers, and a part of the
        // number is enough.
        client("number without case", 0, "c00", all);
        client("number trimmed", 0, "  c002  ", {"C002"});
        client("name", 1, "华强", {"C001", "C002"});
        client("area", 2, "华北", {"C003"});
        client("bank", 3, "银行", {"C001", "C002", "C003"});
        client("bank account", 4, "4563", {"C002"});
        client("contact", 5, "孙", {"C003"});
        client("mobile", 6, "1350", {"C004"});
        client("first telephone", 7, "0755", {"C001"});
        // 5679 belongs to a second telephone, as the next row shows by finding C002 with it. Both
        // fields carry the same caption, so a search that went by caption would mix them up.
        client("first telephone is not the second", 7, "5679", {});
        client("second telephone", 8, "5679", {"C002"});
        client("fax", 9, "5670", {"C002"});
        client("empty text", 5, "   ", all);
        // As a wildcard the percent sign would match all four numbers; as a character it is in
        // none of them.
        client("percent is a character", 0, "%", {});
        // As a wildcard the underscore would stand for whatever character follows 0755, the code
        // that finds C001 above; taken literally it finds nothing.
        client("underscore is a character", 7, "0755_", {});
        const auto supplier = [](const char *name, int field, const char *text, QStringList found) {
            QTest::newRow(name) << "M001_Supplier" << field << QString::fromUtf8(text) << found;
        };
        supplier("supplier number", 0, "s00", {"S001", "S002"});
        supplier("supplier shares a client's number", 0, "c003", {"C003"});
        supplier("supplier area", 2, "华东", {"S002"});
        supplier("supplier fax", 9, "22881235", {"S001"});
    }

    // Each search field finds what holds the text in its own column, without case, the same
    // on both engines; the wildcards of LIKE are plain characters.
    void searches()
    {
        QFETCH(QString, menuKey);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        PartnerListWindow *list = openList(menuKey);
        auto *fields = child<QComboBox>(list, "C_Search_Field");
        fields->setFocus();
        // The box starts with no field chosen, at index -1, so field + 1 presses are needed: field
        // 0 takes one, field 8 takes nine, and -1 takes none and leaves the box unchosen.
        for (int i = 0; i <= field; ++i) {
            QTest::keyClick(fields, Qt::Key_Down);
        }
        QCOMPARE(list->searchIndex(), field);
        child<QComboBox>(list, "C_Search_Text")->setEditText(text);
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        Grid *grid = child<Grid>(list, "FG");
        QCOMPARE(column(grid, 1), found);
        // With no row found there is nothing to edit, so the button must go grey and the current
        // id fall to 0; otherwise the id is the one in the hidden column 0 of the first row.
        QCOMPARE(list->button(QStringLiteral("M_EDIT"))->isEnabled(), !found.isEmpty());
        QCOMPARE(list->currentRecordId(), found.isEmpty() ? 0 : grid->textMatrix(1, 0).toInt());
    }

    // The search texts offered for a field: its values over every partner, the area's name
    // among them, each once, blanks left out; the second telephone offers the second one.
    void searchTexts()
    {
        PartnerListWindow *list = openList(QStringLiteral("M001_Client"));
        auto *fields = child<QComboBox>(list, "C_Search_Field");
        auto *texts = child<QComboBox>(list, "C_Search_Text");
        // Reads the box afresh at each call, since its items change with the field chosen.
        const auto offered = [texts] {
            QStringList items;
            for (int i = 0; i < texts->count(); ++i) {
                items.append(texts->itemText(i));
            }
            return items;
        };
        fields->setFocus();
        // Three presses from -1 reach index 2, the area; the six further on lead to index 8, the
        // second telephone.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(fields, Qt::Key_Down);
        }
        QCOMPARE(fields->currentText(), QStringLiteral("所属地区"));
        // Only areas that a client has are offered: 华中 is in the area list, where other tests pick
        // it, but it is missing here.
        QCOMPARE(offered(), QStringList({"华东", "华北", "华南", "西南"}));
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(fields, Qt::Key_Down);
        }
        // The index is checked and not the caption, because the first and the second telephone
        // share one caption and only 7 or 8 tells them apart.
        QCOMPARE(list->searchIndex(), 8);
        QCOMPARE(offered(), QStringList({"021-62345679"}));
    }

    // A new client from the list: the number trimmed, the area picked by keyboard, the price
    // mode saved, telephone and fax numbers kept as text; the list shows it.
    void addClient()
    {
        PartnerListWindow *list = openList(QStringLiteral("M001_Client"));
        // The callback has to be in place before the button is triggered, as the window is modal
        // and the trigger comes back only when it has closed.
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F001_Client_Auto"));
            QCOMPARE(d->windowTitle(), QStringLiteral("客户资料"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("客户资料录入"));
            QCOMPARE(visibleButtons(d), QStringList({"CMD_ADD", "CMD_SAVE_AND_ADD", "CMD_CANCEL"}));
            // The two middle pages stay shut while a client is being added; only the first and the
            // last can be chosen.
            QCOMPARE(selectablePages(d), QList<bool>({true, false, false, true}));
            auto *mode = child<QComboBox>(d, "ComSels");
            // Index -1 means no mode chosen yet, and the box shows its placeholder in place of an
            // item.
            QCOMPARE(mode->currentIndex(), -1);
            QCOMPARE(mode->placeholderText(), QStringLiteral("请选择售价方式"));

            type(d, "T_Client_No", QStringLiteral(" C100 "));
            type(d, "T_Client_Name", QStringLiteral("广府茶行"));
            // A key in the area box opens the whole list and moves into it; Down and Enter
            // pick the second area and come back to the box.
            auto *area = child<QLineEdit>(d, "T_Area_Name");
            area->setFocus();
            QTest::keyClick(area, 'h');
            auto *areas = child<Grid>(d, "FG_Area");
            QVERIFY(child<QWidget>(d, "P_Area")->isVisible());
            // Five areas and the header. The typed letter does not narrow the list.
            QCOMPARE(areas->rows(), 6);
            QCOMPARE(d->focusWidget(), areas);
            // The list opens on its first area, so one press reaches the second, 华东.
            QTest::keyClick(areas, Qt::Key_Down);
            QTest::keyClick(areas, Qt::Key_Return);
            QCOMPARE(area->text(), QStringLiteral("华东"));
            QCOMPARE(d->focusWidget(), area);
            QVERIFY(!child<QWidget>(d, "P_Area")->isVisible());

            mode->setFocus();
            // From -1 three presses lead to index 2, and that index is what Client_SelsID holds
            // below.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(mode, Qt::Key_Down);
            }
            QCOMPARE(mode->currentText(), QStringLiteral("使用客户最后折扣"));
            type(d, "T_Client_Tel1", QStringLiteral("020-8888 1234"));
            type(d, "T_Client_Fax", QStringLiteral("+86 (20) 8888-0000"));
            type(d, "T_Client_Postcode", QStringLiteral("510000"));
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        list->button(QStringLiteral("M_ADD"))->trigger();

        const QString number = QStringLiteral("C100");
        // The book has the clients 1 to 4, so the new one takes the next id.
        QCOMPARE(clientValue("Client_ID", number).toInt(), 5);
        QCOMPARE(clientValue("Client_Name", number).toString(), QStringLiteral("广府茶行"));
        QCOMPARE(clientValue("Area_ID", number).toInt(), 2);
        QCOMPARE(clientValue("Client_SelsID", number).toInt(), 2);
        QCOMPARE(clientValue("Client_Tel1", number).toString(), QStringLiteral("020-8888 1234"));
        QCOMPARE(clientValue("Client_Fax", number).toString(),
                 QStringLiteral("+86 (20) 8888-0000"));
        QCOMPARE(clientValue("Client_Postcode", number).toString(), QStringLiteral("510000"));
        // The remark was not typed. toString() makes an empty text of both NULL and an empty
        // value, so the check accepts either.
        QCOMPARE(clientValue("Client_Remark", number).toString(), QString());
        QCOMPARE(clientValue("Upd_User", number).toString(), QStringLiteral("陈会计"));
        QVERIFY(sql::dateTime(clientValue("Upd_Date", number)).isValid());
        Grid *grid = child<Grid>(list, "FG");
        // The header, the four clients of the book and the new one, which stands last.
        QCOMPARE(grid->rows(), 6);
        QCOMPARE(grid->textMatrix(5, 1), number);
        QCOMPARE(grid->textMatrix(5, 3), QStringLiteral("华东"));
        QCOMPARE(list->currentRecordId(), 1); // the first row again, not the one saved
    }

    // Adding without a price mode leaves it unwritten; a supplier may take a client's
    // number, but no second partner of one kind may (whatever its case), not even by the
    // book's own key.
    void priceModeUnchosenAndSharedNumbers()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Supplier_NO", QStringLiteral("c001"));
            type(d, "T_Supplier_Name", QStringLiteral("华强电子"));
            pickArea(d, QStringLiteral("华南"));
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        // The id 0 goes with ADD, where there is no record to load yet.
        runEdit("F001_Supplier_Auto", 0, "ADD");
        QVERIFY(
            value("SELECT Supplier_SelsID FROM T001_Supplier WHERE Supplier_NO = 'c001'").isNull());
        QCOMPARE(value("SELECT Supplier_ID FROM T001_Supplier WHERE Supplier_NO = 'c001'"), 4);
        // The supplier c001 must leave the client C001 alone, so the number of clients stays at
        // four.
        QCOMPARE(count("T001_Client"), 4);
        // These inserts go past the window to the table itself. The id 9 is free in both tables,
        // so only the number can be the reason for the refusal: c001 against C001, then S002
        // against itself.
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(sql::mainConnection(),
                      "INSERT INTO T001_Client (Client_ID, Client_NO) VALUES (9, 'c001')"));
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(sql::mainConnection(),
                      "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO) VALUES (9, 'S002')"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("area"); // pick:NAME, typed:TEXT, cleared or none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row breaks one rule and fills the other boxes properly, so the message seen can
        // only come from the rule under test.
        const auto row = [](const char *what, const char *window, const char *number,
                            const char *name, const char *area, const char *message,
                            const char *focus) {
            QTest::newRow(what) << QString(window) << QString::fromUtf8(number)
                                << QString::fromUtf8(name) << QString::fromUtf8(area)
                                << QString::fromUtf8(message) << QString(focus);
        };
        const char *client = "F001_Client_Auto";
        const char *supplier = "F001_Supplier_Auto";
        row("number blank", client, "  ", "名", "pick:华南", "提示:客户编号不能为空!",
            "T_Client_No");
        // The blanks and the small letter are both there on purpose: the number has to be trimmed
        // and compared without case before it is seen to equal C001.
        row("number taken", client, " c001 ", "名", "pick:华南", "提示:编号重复!", "T_Client_No");
        row("name blank", client, "C9", " ", "pick:华南", "提示:客户名称不能为空.",
            "T_Client_Name");
        row("no area", client, "C9", "名", "none", "提示:所属地区不能为空.", "T_Area_Name");
        row("area cleared", client, "C9", "名", "cleared", "提示:所属地区不能为空.", "T_Area_Name");
        row("area typed, none has it", client, "C9", "名", "typed:火星", "提示:所属地区不能为空.",
            "T_Area_Name");
        row("supplier number blank", supplier, "", "名", "pick:华南", "提示:供应商编号不能为空!",
            "T_Supplier_NO");
        row("supplier number taken", supplier, "s001", "名", "pick:华南", "提示:编号重复!",
            "T_Supplier_NO");
        row("supplier name blank", supplier, "S9", "", "pick:华南", "提示:供应商名称不能为空.",
            "T_Supplier_Name");
    }

    // The checks in their order, each with its message and its box; nothing is written.
    void checks()
    {
        QFETCH(QString, window);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, area);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The windows are built alike but their tables and boxes are named after the partner kind,
        // so the noun found in the window's name selects them.
        const QString noun = window.contains(QLatin1String("Client")) ? QStringLiteral("Client")
                                                                      : QStringLiteral("Supplier");
        const int before = count(noun == QLatin1String("Client") ? "T001_Client" : "T001_Supplier");
        msg::seam::onNextDialog([&](QDialog *d) {
            // The two number boxes differ in the case of their ending, No and NO, and findChild
            // compares object names exactly, so this name cannot be made from the noun as the next
            // one is.
            type(d, noun == QLatin1String("Client") ? "T_Client_No" : "T_Supplier_NO", number);
            type(d, QStringLiteral("T_%1_Name").arg(noun), name);
            if (area.startsWith(QLatin1String("pick:"))) {
                pickArea(d, area.mid(5));
            } else if (area == QLatin1String("cleared")) {
                // An area is picked first, so that clearing has something to remove. The pick
                // closes the list, and it must be opened again to reach its clear button.
                pickArea(d, QStringLiteral("华北"));
                click(d, "CMD_Area");
                click(d, "CMD_Area_Clear");
                QVERIFY(child<QLineEdit>(d, "T_Area_Name")->text().isEmpty());
            } else if (area.startsWith(QLatin1String("typed:"))) {
                // The text is set directly because a key pressed in this box opens the area list
                // and moves the focus into it, as addClient() shows.
                child<QLineEdit>(d, "T_Area_Name")->setText(area.mid(6));
            }
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), message);
            // The focus must land on the box that failed, so the operator can correct it at once.
            QCOMPARE(d->focusWidget(), child(d, focus));
            QVERIFY(d->isVisible());
            // A refused save leaves the window open, and the callback has to close it or
            // runEditWindow below would not return.
            click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(window, 0, QStringLiteral("ADD"));
        QCOMPARE(count(noun == QLatin1String("Client") ? "T001_Client" : "T001_Supplier"), before);
    }

    // Changing a client: the number locked, the boxes, the area and the price mode loaded; a
    // new name and area stored, an untouched price mode kept (a mode never chosen too).
    void editClient()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("客户资料修改"));
            QCOMPARE(visibleButtons(d),
                     QStringList({"CMD_EDIT", "CMD_CANCEL", "CMD_PREVIEW", "CMD_PRINT"}));
            QCOMPARE(selectablePages(d), QList<bool>({true, false, false, true}));
            auto *number = child<QLineEdit>(d, "T_Client_No");
            QCOMPARE(number->text(), QStringLiteral("C001"));
            QVERIFY(!number->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "T_Area_Name")->text(), QStringLiteral("华南"));
            QCOMPARE(child<QComboBox>(d, "ComSels")->currentText(),
                     QStringLiteral("使用客户最后价格"));
            // C001 has no second telephone, and the box must show that as empty.
            QCOMPARE(child<QLineEdit>(d, "T_Client_Tel2")->text(), QString());
            type(d, "T_Client_Name", QStringLiteral("华强电子深圳"));
            pickArea(d, QStringLiteral("华北"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        // The id 1 is C001, which the callback above finds in the number box.
        runEdit("F001_Client_Auto", 1, "EDIT");
        const QString c001 = QStringLiteral("C001");
        QCOMPARE(clientValue("Client_Name", c001).toString(), QStringLiteral("华强电子深圳"));
        // 3 is the id of 华北, picked in place of 华南.
        QCOMPARE(clientValue("Area_ID", c001).toInt(), 3);
        // The mode was shown but not touched, so saving must write back the 1 it was loaded with.
        QCOMPARE(clientValue("Client_SelsID", c001).toInt(), 1);
        QCOMPARE(clientValue("Client_ID", c001).toInt(), 1);

        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QComboBox>(d, "ComSels")->currentIndex(), -1);
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        // C004 has no price mode. Saving with the box at -1 must keep the column NULL, not turn it
        // into a number.
        runEdit("F001_Client_Auto", 4, "EDIT");
        QVERIFY(clientValue("Client_SelsID", QStringLiteral("C004")).isNull());
    }

    // A double-click in the list shows the partner to view: every page open, no button that
    // stores, the number locked; whatever is typed, nothing is written.
    void viewWritesNothing()
    {
        PartnerListWindow *list = openList(QStringLiteral("M001_Supplier"));
        // Taken before the window opens, so the comparison at the end covers both viewings.
        const QStringList before = storedRow("T001_Supplier", "Supplier_ID", 2);
        // The checks live in the callback and would be skipped without notice if the double-click
        // opened no window; the flag proves that it ran.
        bool shown = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            shown = true;
            auto *window = qobject_cast<PartnerEditWindow *>(d);
            QVERIFY(window);
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("供应商资料查看"));
            QCOMPARE(visibleButtons(d), QStringList());
            // A supplier has three pages, and viewing opens all of them, unlike adding and editing
            // a client.
            QCOMPARE(selectablePages(d), QList<bool>({true, true, true}));
            QCOMPARE(child<QLineEdit>(d, "T_Supplier_NO")->text(), QStringLiteral("S002"));
            QVERIFY(!child<QLineEdit>(d, "T_Supplier_NO")->isEnabled());
            type(d, "T_Supplier_Name", QStringLiteral("改过的名字"));
            pickArea(d, QStringLiteral("西南"));
            // The supplier window moves on to the full name after a pick by double-click.
            QCOMPARE(d->focusWidget(), child(d, "T_Supplier_FullName"));
            // No button for storing is shown, so the save methods are called directly: both must
            // refuse by themselves, and without a message.
            QVERIFY(!window->updateRecord());
            QVERIFY(!window->addRecord());
            QVERIFY(msg::seam::shown().isEmpty());
            // Esc closes an open area list first, then the window, which has a close button
            // as well.
            QVERIFY(child<QPushButton>(d, "CMD_CLOSE")->isVisible());
            // The keys below go to QApplication::focusWidget(), which is null unless a window of
            // the application is active, so the test waits until this one is.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            click(d, "CMD_Area");
            QVERIFY(child<QWidget>(d, "P_Area")->isVisible());
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(d, "FG_Area"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!child<QWidget>(d, "P_Area")->isVisible());
            QVERIFY(d->isVisible());
            // Closing the list gives the focus back to the area box, so the second Esc reaches the
            // window and closes it.
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(d, "T_Area_Name"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        // Row 2 is S002, the supplier with id 2, whose stored row was read above.
        testui::doubleClickCell(child<Grid>(list, "FG"), 2, 2);
        QVERIFY(shown);
        // Cleared again so that the second check proves the second opening and not the first.
        shown = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            shown = true;
            click(d, "CMD_CLOSE");
            QVERIFY(!d->isVisible());
        });
        testui::doubleClickCell(child<Grid>(list, "FG"), 2, 2);
        QVERIFY(shown);
        QCOMPARE(storedRow("T001_Supplier", "Supplier_ID", 2), before);
        QCOMPARE(count("T001_Supplier"), 3);
    }

    // 新  增 beside the area list adds an area through the area window, leaving the list
    // windows alone; the new area is not picked, and the list offers it next time.
    void areaQuickAdd()
    {
        msg::seam::onNextDialog([this](QDialog *d) {
            click(d, "CMD_Area");
            click(d, "CMD_Area_ADD");
            // The fixture holds the flag as it was during the quick add, the session as it is
            // afterwards: it must have been off for that time and be on again now.
            QVERIFY(!m_fixture->refreshFlagDuringQuickAdd);
            QVERIFY(session().listRefreshOnSave);
            QVERIFY(!child<QWidget>(d, "P_Area")->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_Area_Name")->text(), QString());
            // The list is closed and opened again, so its rows are read anew; the added area
            // stands in the last one.
            click(d, "CMD_Area");
            auto *areas = child<Grid>(d, "FG_Area");
            QCOMPARE(areas->textMatrix(areas->rows() - 1, 1), QStringLiteral("东北"));
            // Esc takes only the open list away. The window has to stay, so that CMD_CANCEL can
            // end it.
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(!child<QWidget>(d, "P_Area")->isVisible());
            QVERIFY(d->isVisible());
            click(d, "CMD_CANCEL");
        });
        runEdit("F001_Client_Auto", 0, "ADD");
    }

    // A save while ListRefreshOnSave is set opens the closed list window; a quick add from a
    // document window clears it for its time and leaves the list alone.
    void listRefreshAfterSave()
    {
        // Prepares one window only, so it is called again before each opening. The number is
        // captured by value because the callback runs after this lambda has returned.
        const auto addSupplier = [](const QString &number) {
            msg::seam::onNextDialog([number](QDialog *d) {
                type(d, "T_Supplier_NO", number);
                type(d, "T_Supplier_Name", QStringLiteral("新供应商"));
                pickArea(d, QStringLiteral("华中"));
                click(d, "CMD_ADD");
            });
        };
        addSupplier(QStringLiteral("S010"));
        const windows::QuickAddResult added =
            windows::quickAdd(QStringLiteral("F001_Supplier_Auto"));
        // The quick add hands back the name of the partner just saved, not its number.
        QCOMPARE(added.text, QStringLiteral("新供应商"));
        QVERIFY(!windows::findOpen(QStringLiteral("F001_Supplier")));
        QVERIFY(session().listRefreshOnSave);

        addSupplier(QStringLiteral("S011"));
        runEdit("F001_Supplier_Auto", 0, "ADD");
        auto *list = windows::findOpen(QStringLiteral("F001_Supplier"));
        QVERIFY(list);
        // S010 is there too, though its own save opened no list: the window reads the suppliers
        // from the book when it opens.
        QCOMPARE(column(child<Grid>(list, "FG"), 1),
                 QStringList({"S001", "S002", "C003", "S010", "S011"}));
    }

    // Two operators adding one number: the one whose save comes second is told the number is
    // taken, found inside its save after the first one's commit, and nothing of it is written.
    void duplicateRace()
    {
        std::promise<void> inserted;
        std::thread other([&inserted] {
            // Qt allows a database connection to be used only in the thread that made it, so the
            // other operator needs one of their own.
            sql::ScopedConnection conn(session().currentDatabase);
            sql::Transaction save(conn.db());
            // The lock is taken before the insert and held until the commit, so a save that asks
            // for the same lock has to wait.
            sql::lockForAllocation(conn.db(), QStringLiteral("T001_Client"));
            sql::exec(conn.db(),
                      "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Area_ID) "
                      "VALUES (5, 'C200', '先到', 1)");
            // Signalled after the insert but before the commit. From here on the number is taken,
            // yet other connections cannot count on seeing it.
            inserted.set_value();
            // Holds the transaction open for 400 ms, time for the window to be filled in and its
            // save to start while the row is still uncommitted.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            save.commit();
        });
        // Without this wait the window might save first, and the other thread's insert would be
        // the one to fail.
        inserted.get_future().wait();
        msg::seam::onNextDialog([](QDialog *d) {
            // The small letter makes the clash one of case as well: c200 has to be recognised as
            // the C200 of the other thread.
            type(d, "T_Client_No", QStringLiteral("c200"));
            type(d, "T_Client_Name", QStringLiteral("后到"));
            pickArea(d, QStringLiteral("华南"));
            click(d, "CMD_ADD");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:编号重复!"));
            QCOMPARE(d->focusWidget(), child(d, "T_Client_No"));
            click(d, "CMD_CANCEL");
        });
        runEdit("F001_Client_Auto", 0, "ADD");
        // A std::thread that is still joinable when destroyed ends the program, and the thread
        // also uses the promise by reference, so it has to finish inside this function.
        other.join();
        // One row is not enough to tell who won; the name below shows that it is the first
        // operator's.
        QCOMPARE(value("SELECT COUNT(*) FROM T001_Client WHERE Client_NO = 'C200'"), 1);
        QCOMPARE(clientValue("Client_Name", QStringLiteral("C200")).toString(),
                 QStringLiteral("先到"));
    }

    // The book refusing the insert or the update: its text under a sentence of ours, no
    // success, nothing written, the window open with what was typed.
    void refusedSaves()
    {
        const QSqlDatabase db = sql::mainConnection();
        // From here the book rejects an insert into T001_Client with this text. The boxes are
        // filled properly, so the window's own checks pass and the save gets as far as the book.
        testengine::refuse(db, "No_Client", "INSERT", "T001_Client", "客户已满");
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Client_No", QStringLiteral("C300"));
            type(d, "T_Client_Name", QStringLiteral("名"));
            pickArea(d, QStringLiteral("华南"));
            click(d, "CMD_ADD");
            const QString text = msg::seam::lastText();
            // The start of the message belongs to the program and the rest holds the book's words,
            // so the test looks for both parts and prints the whole text when one is missing.
            QVERIFY2(text.startsWith(QStringLiteral("提示:")) &&
                         text.contains(QStringLiteral("客户已满")),
                     qPrintable(text));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_Client_No")->text(), QStringLiteral("C300"));
            click(d, "CMD_CANCEL");
        });
        runEdit("F001_Client_Auto", 0, "ADD");
        QCOMPARE(count("T001_Client"), 4);
        // Lifted by the same name and table it was set with, so that the second part meets only
        // the refusal of updates.
        testengine::dropRefusal(db, "No_Client", "T001_Client");

        const QStringList before = storedRow("T001_Client", "Client_ID", 2);
        testengine::refuse(db, "No_Change", "UPDATE", "T001_Client", "客户已锁定");
        // Only the name changes, so comparing the whole row afterwards shows that no other column
        // was written either, the stamp of user and time included.
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Client_Name", QStringLiteral("改名"));
            click(d, "CMD_EDIT");
            QVERIFY(msg::seam::lastText().contains(QStringLiteral("客户已锁定")));
            QVERIFY(d->isVisible());
            click(d, "CMD_CANCEL");
        });
        runEdit("F001_Client_Auto", 2, "EDIT");
        QCOMPARE(storedRow("T001_Client", "Client_ID", 2), before);
    }

    // 删除 removes the partner after the question; one a document names is kept, saying which;
    // a delete the book refuses shows its text under a sentence of ours and keeps the row.
    void deletePartner()
    {
        PartnerListWindow *list = openList(QStringLiteral("M001_Client"));
        Grid *grid = child<Grid>(list, "FG");
        // The book's clients stand in id order, so row 4 is C004 with id 4.
        testui::clickCell(grid, 4, 2);
        QCOMPARE(list->currentRecordId(), 4);
        // The answer is set before the trigger, as the question comes up inside it. After No the
        // client must still be there.
        msg::seam::setNextAnswer(msg::No);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(count("T001_Client"), 4);
        QCOMPARE(msg::seam::lastText(), QStringLiteral("确认要删除记录吗?"));

        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        // The grid has read its rows again without being reopened, and the same pointer serves for
        // the rest of the test.
        QCOMPARE(column(grid, 1), QStringList({"C001", "C002", "C003"}));
        // Deleting the client leaves its entry in T001_ClientSF, which goes by number and not by
        // id.
        QCOMPARE(value("SELECT COUNT(*) FROM T001_ClientSF WHERE Client_NO = 'C004'"), 1);

        // A client a quotation names is kept, the message naming the quotations.
        testui::clickCell(grid, 3, 2);
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:该客户已在报价单中使用,不能删除."));
        QCOMPARE(column(grid, 1), QStringList({"C001", "C002", "C003"}));
        // The lines are found through their heads, so they must go first; with the heads deleted
        // the inner SELECT would find nothing and the lines would remain.
        sql::exec(sql::mainConnection(), "DELETE FROM T003_QuotationB WHERE QuotationB_No IN "
                                         "(SELECT QuotationA_No FROM T003_QuotationA "
                                         "WHERE Client_NO = 'C003')");
        sql::exec(sql::mainConnection(), "DELETE FROM T003_QuotationA WHERE Client_NO = 'C003'");

        // No quotation names C003 any more, so the check on documents passes and the delete
        // reaches the book, which now refuses it.
        testengine::refuse(sql::mainConnection(), "Keep_Client", "DELETE", "T001_Client",
                           "客户仍有往来");
        // Selects C003 again, so that the delete acts on it whichever row the steps before left
        // current.
        testui::clickCell(grid, 3, 2);
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        const QString text = msg::seam::lastText();
        QVERIFY2(text.startsWith(QStringLiteral("提示:")) &&
                     text.contains(QStringLiteral("客户仍有往来")),
                 qPrintable(text));
        // The refused delete must leave the grid as it was, with C003 still in its third row.
        QCOMPARE(column(grid, 1), QStringList({"C001", "C002", "C003"}));
    }
};

NORLO_TEST(TestPartnerWindows)
#include "tst_partnerwindows.moc"
