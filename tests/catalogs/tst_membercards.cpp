/*
 * Drives the member card list and its edit dialog through their widgets on a sample book, then
 * reads T001_MemberInfo back by SQL to see what was stored. A test first queues a handler with
 * onNextDialog and only then opens the dialog, from the list or by runEditWindow; the handler
 * types, clicks and checks inside it, and the checks after that call look at the outcome. The
 * expected ids and row counts rest on the sample's rows, so a change to the sample shifts them.
 * The record of messages and dialogs in msg::seam is shared between tests and is therefore reset
 * around each.
 */
#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/frames.h"
#include "catalogs/members/membercardeditwindow.h"
#include "catalogs/members/memberwindows.h"
#include "core/frames/catalogchooser.h"
#include "platform/grid/grid.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using catalogs::CatalogGridListWindow;
using catalogs::MemberCardEditWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

// Gives null when the window opened under this key is of another type, so a check of the pointer
// covers the kind of window too.
CatalogGridListWindow *openList()
{
    return dynamic_cast<CatalogGridListWindow *>(windows::open(QStringLiteral("M001_MemberInfo")));
}

// The column goes into the SQL text because a placeholder can stand for a value but not for a
// name; pass only column literals here. The card number is bound.
QVariant cardValue(const char *column, const QString &number)
{
    return value(QStringLiteral("SELECT %1 FROM T001_MemberInfo WHERE MemberInfo_NO = ?")
                     .arg(QLatin1String(column)),
                 {number});
}

// The sample holds four cards, so 4 after a refused add means that nothing was inserted.
int cardCount()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM T001_MemberInfo")).toInt();
}

// The grid row whose column holds the text, or -1.
int rowOf(Grid *grid, int col, const QString &text)
{
    // Row 0 holds the headings, so the search starts at 1 and a found row is greater than 0. With
    // equal texts the topmost row wins.
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, col) == text) {
            return r;
        }
    }
    return -1;
}

// Opens a chooser by its button and double-clicks the row of that text.
void pick(QDialog *d, const QString &name, const QString &text)
{
    // One suffix names the three widgets of a chooser: MemberScore leads to CMD_MemberScore,
    // P_MemberScore and FG_MemberScore.
    click(d, QStringLiteral("CMD_") + name);
    auto *panel = child<QWidget>(d, QStringLiteral("P_") + name);
    QVERIFY(panel->isVisible());
    auto *grid = child<Grid>(d, QStringLiteral("FG_") + name);
    const int row = rowOf(grid, 1, text);
    // Checked before the double-click, since -1 is no row to click; the text is printed to tell
    // which entry was missing.
    QVERIFY2(row > 0, qPrintable(text));
    testui::doubleClickCell(grid, row, 1);
    QVERIFY(!panel->isVisible());
}

// findText gives -1 for an item the box does not have, which leaves nothing selected, so the
// comparison at the end catches a wrong item.
void choose(QDialog *d, const char *combo, const QString &item)
{
    auto *box = child<QComboBox>(d, QLatin1String(combo));
    box->setCurrentIndex(box->findText(item));
    QCOMPARE(box->currentText(), item);
}

} // namespace

// Member cards driven as an operator keeps them: the list's grid and search, the choosers of
// grade and points rate, the card number that no two cards share, telephone numbers as text,
// dates checked, and the book refusing a save.
class TestMemberCards : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can make a new one for each test and cleanup can end it at a
    // chosen moment, before the dialog checks.
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    // Qt Test calls this before each test function and again for each data row, so the five rows
    // of checks each get their own book. The tests count on four cards and four grades being
    // there: the next of either gets id 5.
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>(true);
        m_fixture->signInWithAllRights();
        // Comes after the sign-in, so that lastText and shown speak of the test alone.
        msg::seam::reset();
    }

    // The fixture ends first, so a dialog raised while it closes is still counted. The list of
    // unhandled dialogs has to be read before the reset; should that check fail, it returns early
    // and the reset in init makes up for it.
    void cleanup()
    {
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The list: its grid of the cards with their grade and rate, the search bar with the
    // values of the chosen field, a search without case, and a double-click to change.
    void listAndSearch()
    {
        CatalogGridListWindow *list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("会员信息"));
        Grid *grid = child<Grid>(list, "FG");
        QCOMPARE(grid->cols(), 18);
        QCOMPARE(grid->textMatrix(0, 1), QStringLiteral("卡号"));
        QVERIFY(grid->isColHidden(0));
        // The heading row and four cards.
        QCOMPARE(grid->rows(), 5);
        // 368 is no multiple of 15 (24 x 15 = 360, 25 x 15 = 375), so the expected height is taken
        // through pixels and back instead of being compared with 368 itself.
        QCOMPARE(grid->rowHeightTwips(1), twipsToPixels(368) * 15);
        const int row = rowOf(grid, 1, QStringLiteral("VIP00002"));
        // A card stores the ids of its grade and rate, not their texts. These cells show that the
        // list looks up the grade's name, its 1000 points and the rate of 20.
        QCOMPARE(grid->textMatrix(row, 4), QStringLiteral("银卡会员"));
        QCOMPARE(grid->textMatrix(row, 5), QStringLiteral("1000"));
        QCOMPARE(grid->textMatrix(row, 6), QStringLiteral("20"));
        QCOMPARE(grid->textMatrix(row, 9), QStringLiteral("1979-11-02"));
        QCOMPARE(grid->textMatrix(row, 11), QStringLiteral("0750-1234567"));
        // No row has been clicked yet, so the current record is that of the first card.
        QCOMPARE(list->currentRecordId(), 1);

        auto *field = child<QComboBox>(list, "C_Search_Field");
        auto *text = child<QComboBox>(list, "C_Search_Text");
        QCOMPARE(field->count(), 3);
        field->setFocus();
        // The field starts with nothing chosen, so the first Down reaches the first entry and the
        // second Down the second. Keys are used because QComboBox emits activated for a user's
        // choice but not for setCurrentIndex.
        QTest::keyClick(field, Qt::Key_Down); // 卡号
        QTest::keyClick(field, Qt::Key_Down); // 会员姓名
        QCOMPARE(field->currentText(), QStringLiteral("会员姓名"));
        QStringList names;
        for (int i = 0; i < text->count(); ++i) {
            names.append(text->itemText(i));
        }
        QCOMPARE(names, QStringList({"李晓红", "王建华", "赵敏", "陈志强"}));
        QTest::keyClick(field, Qt::Key_Up); // 卡号
        // A lower-case part of the number: vip0000 occurs in the four sample numbers, giving 5
        // rows with the heading. That is the unfiltered count as well, so the full vip00003,
        // leaving 2 rows, is what proves the filter works.
        text->setEditText(QStringLiteral("vip0000"));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(grid->rows(), 5); // without case on either engine
        text->setEditText(QStringLiteral("vip00003"));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(grid->rows(), 2);
        // The current record follows the filtered rows without a click: row 1 is now card 3.
        QCOMPARE(list->currentRecordId(), 3);

        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("会员资料修改"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_No")->text(), QStringLiteral("VIP00003"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Name")->text(), QStringLiteral("普通会员"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_Score")->text(), QStringLiteral("0"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberScore")->text(), QStringLiteral("10"));
            QCOMPARE(child<QComboBox>(d, "C_MemberInfo_Sex")->currentText(), QStringLiteral("女"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_Birthday")->text(),
                     QStringLiteral("1992-07-25"));
            // One dialog serves adding and changing. Changing shows CMD_PREVIEW and hides Cmd_Add;
            // addCard checks that CMD_PREVIEW is hidden when adding.
            QVERIFY(child<QPushButton>(d, "CMD_PREVIEW")->isVisible());
            QVERIFY(!child<QPushButton>(d, "Cmd_Add")->isVisible());
        });
        // After the search row 1 is the only card left, VIP00003, which the handler above expects.
        testui::doubleClickCell(grid, 1, 2);
    }

    // A new card: the choosers pick by keyboard and by mouse, the telephone numbers keep their
    // text, the dates are stored as dates, and the list shows the card.
    void addCard()
    {
        CatalogGridListWindow *list = openList();
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("会员信息录入"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("会员资料录入"));
            QVERIFY(!child<QPushButton>(d, "CMD_PREVIEW")->isVisible());
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_Date")->text(), today);
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_Birthday")->text(), today);
            // The blanks must go and the zeros must stay: the card is looked up below as 00123,
            // which storage as a number would turn into 123.
            type(d, "T_MemberInfo_No", QStringLiteral(" 00123 "));
            type(d, "T_MemberInfo_Name", QStringLiteral("周杰"));
            choose(d, "C_ChangeType", QStringLiteral("消费兑换"));

            // A key in the grade box opens the full list and moves into it; Down and Enter
            // pick the second grade.
            auto *gradeBox = child<QLineEdit>(d, "T_MemberGrade_Name");
            gradeBox->setFocus();
            QTest::keyClick(gradeBox, 'j');
            auto *grades = child<Grid>(d, "FG_MemberGrade");
            QVERIFY(child<QWidget>(d, "P_MemberGrade")->isVisible());
            QCOMPARE(grades->rows(), 5);
            QCOMPARE(d->focusWidget(), grades);
            // A single Down reaches the second grade because the list opens with the first one
            // current.
            QTest::keyClick(grades, Qt::Key_Down);
            QTest::keyClick(grades, Qt::Key_Return);
            QCOMPARE(gradeBox->text(), QStringLiteral("银卡会员"));
            QCOMPARE(d->focusWidget(), gradeBox);
            // Picking a grade also fills the score box, here with the 1000 that belongs to the
            // second grade.
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_Score")->text(), QStringLiteral("1000"));

            pick(d, QStringLiteral("MemberScore"), QStringLiteral("50"));
            choose(d, "C_MemberInfo_Mode", QStringLiteral("可用"));
            choose(d, "C_MemberInfo_Sex", QStringLiteral("男"));
            // Typed without leading zeros on purpose; the stored date is expected as 1990-02-03.
            type(d, "T_MemberInfo_Birthday", QStringLiteral("1990-2-3"));
            type(d, "T_MemberInfo_Tel", QStringLiteral("0750-1234567"));
            type(d, "T_MemberInfo_Mobile", QStringLiteral("+86 138 0013 8000"));
            type(d, "T_MemberInfo_Addr", QStringLiteral("江门市"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        // The handler runs within this call, so the new row can be read as soon as it returns.
        list->button(QStringLiteral("M_ADD"))->trigger();

        const QString number = QStringLiteral("00123");
        QCOMPARE(cardValue("MemberInfo_ID", number).toInt(), 5);
        QCOMPARE(cardValue("MemberInfo_Name", number).toString(), QStringLiteral("周杰"));
        QCOMPARE(cardValue("ChangeType", number).toString(), QStringLiteral("消费兑换"));
        // The texts picked are stored as ids of their catalog rows: the second grade as 2, the
        // rate 50 as 3.
        QCOMPARE(cardValue("MemberGrade_ID", number).toInt(), 2);
        QCOMPARE(cardValue("MemberScore_ID", number).toInt(), 3);
        QCOMPARE(cardValue("MemberInfo_Tel", number).toString(), QStringLiteral("0750-1234567"));
        QCOMPARE(cardValue("MemberInfo_Mobile", number).toString(),
                 QStringLiteral("+86 138 0013 8000"));
        QCOMPARE(testengine::storedText(cardValue("MemberInfo_Birthday", number)),
                 QStringLiteral("1990-02-03"));
        QCOMPARE(testengine::storedText(cardValue("MemberInfo_Date", number)),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Nothing typed in the dialog supplies this name; the save fills the column itself.
        QCOMPARE(cardValue("Upd_User", number).toString(), QStringLiteral("陈会计"));
        QVERIFY(cardValue("MemberInfo_Remark", number).toString().isEmpty());
        Grid *grid = child<Grid>(list, "FG");
        // The list is not reopened here: it has to refresh itself after the add. Heading, four
        // sample cards and the new one make 6 rows, the new card last in row 5.
        QCOMPARE(grid->rows(), 6);
        QCOMPARE(grid->textMatrix(5, 1), number);
    }

    // No two cards share a number, whatever its case or the blanks around it, when adding
    // and when changing; a card keeps its own number.
    void duplicateNumbers()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            // Differs from the stored VIP00001 in both case and blanks, so the comparison has to
            // ignore the two together.
            type(d, "T_MemberInfo_No", QStringLiteral(" vip00001 "));
            type(d, "T_MemberInfo_Name", QStringLiteral("重复"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:编号重复!"));
            QCOMPARE(d->focusWidget(), child(d, "T_MemberInfo_No"));
            click(d, "CMD_CANCEL");
        });
        // Id 0 with ADD stands for a new card; a change passes the card's id with EDIT.
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(cardCount(), 4);

        msg::seam::onNextDialog([](QDialog *d) {
            // The dialog is on card 2, so this number belongs to another card and must be refused.
            type(d, "T_MemberInfo_No", QStringLiteral("VIP00001"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:编号重复!"));
            QVERIFY(d->isVisible());
            // Its own number with a blank behind it: the duplicate check has to leave out the card
            // being changed, or no card could be saved without a new number.
            type(d, "T_MemberInfo_No", QStringLiteral("VIP00002 "));
            type(d, "T_MemberInfo_Name", QStringLiteral("王建华二"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 2, QStringLiteral("EDIT"));
        QCOMPARE(cardValue("MemberInfo_Name", QStringLiteral("VIP00002")).toString(),
                 QStringLiteral("王建华二"));
        // Card 1 keeps its name, although its number stood for a while in the dialog of card 2.
        QCOMPARE(cardValue("MemberInfo_Name", QStringLiteral("VIP00001")).toString(),
                 QStringLiteral("李晓红"));

        // The book's own key holds too.
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(sql::mainConnection(),
                      QStringLiteral("INSERT INTO T001_MemberInfo (MemberInfo_ID, MemberInfo_NO) "
                                     "VALUES (9, 'Vip00003')")));
    }

    // The grade and the rate count only as rows of their catalogs: a name typed that none
    // has is refused (not saved under the grade picked before), one typed that a row has is
    // that row; 置  空 leaves the box to the required check.
    void choosersPickOnly()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            auto *grade = child<QLineEdit>(d, "T_MemberGrade_Name");
            QCOMPARE(grade->text(), QStringLiteral("金卡会员"));
            // setText sends no key press, whereas a key in this box opens the chooser, as addCard
            // shows. The name therefore arrives without a row having been picked.
            grade->setText(QStringLiteral("白金会员"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(),
                     QString("提示:没有这个会员等级,请从列表中选择初始等级."));
            QCOMPARE(d->focusWidget(), grade);

            // An existing grade with blanks around it. That the next message is about the rate
            // shows the grade has passed, as 15 is no row of the rates.
            grade->setText(QStringLiteral(" 钻石会员 "));
            child<QLineEdit>(d, "T_MemberScore")->setText(QStringLiteral("15"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(),
                     QString("提示:没有这个积分换算,请从列表中选择积分换算."));

            child<QLineEdit>(d, "T_MemberScore")->setText(QStringLiteral("20"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 1, QStringLiteral("EDIT"));
        const QString card = QStringLiteral("VIP00001");
        // The typed names were turned into the ids of their rows: grade 4, and 2 for the rate 20.
        QCOMPARE(cardValue("MemberGrade_ID", card).toInt(), 4);
        QCOMPARE(cardValue("MemberScore_ID", card).toInt(), 2);

        msg::seam::onNextDialog([](QDialog *d) {
            click(d, "CMD_MemberGrade");
            click(d, "CMD_MemberGrade_Clear");
            QVERIFY(child<QLineEdit>(d, "T_MemberGrade_Name")->text().isEmpty());
            QVERIFY(!child<QWidget>(d, "P_MemberGrade")->isVisible());
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:初始等级不能为空."));
            QCOMPARE(d->focusWidget(), child(d, "T_MemberGrade_Name"));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 1, QStringLiteral("EDIT"));
        // Still the grade saved by the first dialog: the refused save did not clear it.
        QCOMPARE(cardValue("MemberGrade_ID", card).toInt(), 4);
    }

    // The checks in their order, the dates among them.
    void checks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Blanks alone count as empty, for the number here and for the rate below.
        QTest::newRow("number") << "T_MemberInfo_No"
                                << "  "
                                << "提示:会员编号不能为空.";
        QTest::newRow("name") << "T_MemberInfo_Name"
                              << ""
                              << "提示:会员名称不能为空.";
        QTest::newRow("rate") << "T_MemberScore"
                              << " "
                              << "提示:积分换算不能为空.";
        // One date has the right form but names a day that does not exist, the other is no date at
        // all; both get the same message. Its colon is the full-width one, unlike the other
        // messages here, and the comparison is exact.
        QTest::newRow("birthday") << "T_MemberInfo_Birthday"
                                  << "1990-02-30"
                                  << "提示：日期错误!";
        QTest::newRow("join date") << "T_MemberInfo_Date"
                                   << "明天"
                                   << "提示：日期错误!";
    }

    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        msg::seam::onNextDialog([&](QDialog *d) {
            type(d, "T_MemberInfo_No", QStringLiteral("N1"));
            type(d, "T_MemberInfo_Name", QStringLiteral("名"));
            pick(d, QStringLiteral("MemberGrade"), QStringLiteral("普通会员"));
            pick(d, QStringLiteral("MemberScore"), QStringLiteral("10"));
            // The box under test is spoiled last, after the others hold good values, so that the
            // message can only come from this box and no later pick overwrites it.
            child<QLineEdit>(d, box)->setText(text);
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), message);
            QCOMPARE(d->focusWidget(), child(d, box));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(cardCount(), 4);
    }

    // Empty dates are no dates: stored as none.
    void emptyDates()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_MemberInfo_No", QStringLiteral("N2"));
            type(d, "T_MemberInfo_Name", QStringLiteral("名"));
            pick(d, QStringLiteral("MemberGrade"), QStringLiteral("普通会员"));
            pick(d, QStringLiteral("MemberScore"), QStringLiteral("10"));
            // A new card starts with today in both date boxes, so the birthday has to be emptied
            // by hand.
            child<QLineEdit>(d, "T_MemberInfo_Birthday")->clear();
            click(d, "Cmd_Add");
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 0, QStringLiteral("ADD"));
        QVERIFY(cardValue("MemberInfo_Birthday", QStringLiteral("N2")).isNull());
        // The join date keeps its default and is the counterpart: it shows that the card was
        // stored, so the null above is an empty date and not a missing row.
        QVERIFY(!cardValue("MemberInfo_Date", QStringLiteral("N2")).isNull());
    }

    // 新  增 beside the grade list adds a grade, which the card then names; the grade list
    // window opens to show it.
    void quickAddGrade()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_MemberInfo_No", QStringLiteral("N3"));
            type(d, "T_MemberInfo_Name", QStringLiteral("名"));
            click(d, "CMD_MemberGrade");
            // Queued inside the outer handler, whose own dialog is already open, so it meets the
            // next one: the grade dialog that CMD_MemberGrade_ADD opens.
            msg::seam::onNextDialog([](QDialog *g) {
                QCOMPARE(g->objectName(), QStringLiteral("F001_MemberGrade_Auto"));
                type(g, "T_MemberGrade_Name", QStringLiteral("白金会员"));
                for (const char *box :
                     {"T_MemberGrade_Discount", "T_MemberGrade_Top", "T_MemberGrade_Floor"}) {
                    type(g, QLatin1String(box), QStringLiteral("7"));
                }
                click(g, "Cmd_Add");
            });
            click(d, "CMD_MemberGrade_ADD");
            // The new grade is in the box without a pick; only the rate is still to be chosen.
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Name")->text(), QStringLiteral("白金会员"));
            pick(d, QStringLiteral("MemberScore"), QStringLiteral("10"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(cardValue("MemberGrade_ID", QStringLiteral("N3")).toInt(), 5);
        // The test opens neither list itself, so adding the grade and the card must have brought
        // them up.
        QVERIFY(windows::findOpen(QStringLiteral("F001_MemberGrade")));
        QVERIFY(windows::findOpen(QStringLiteral("F001_MemberInfo")));
    }

    // The book refusing the insert: its message, no success, nothing written, the window
    // open with what was typed.
    void refusedSave()
    {
        // Set up after the sample is in place, so it meets only the insert made by this test. The
        // boxes are filled with good values, which lets the save get past the dialog's own checks
        // to the book.
        testengine::refuse(sql::mainConnection(), "No_Card", "INSERT", "T001_MemberInfo",
                           "会员卡已满");
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_MemberInfo_No", QStringLiteral("N4"));
            type(d, "T_MemberInfo_Name", QStringLiteral("名"));
            pick(d, QStringLiteral("MemberGrade"), QStringLiteral("普通会员"));
            pick(d, QStringLiteral("MemberScore"), QStringLiteral("10"));
            click(d, "Cmd_Add");
            QVERIFY(msg::seam::lastText().contains(QStringLiteral("会员卡已满")));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_MemberInfo_No")->text(), QStringLiteral("N4"));
            click(d, "CMD_CANCEL");
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberInfo_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(cardCount(), 4);
        // lastText knows only the latest message, so the whole record is searched for the word
        // that the success messages of adding and changing share.
        for (const msg::seam::Shown &s : msg::seam::shown()) {
            QVERIFY(!s.text.contains(QStringLiteral("成功")));
        }
    }
};

// The moc code is included after this, at the very end, because a class with Q_OBJECT defined in a
// cpp file must be complete before its generated code.
NORLO_TEST(TestMemberCards)
#include "tst_membercards.moc"
