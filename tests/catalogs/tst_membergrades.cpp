/*
 * Drives the member-grade and points-rate catalog windows as a user would, then checks both what
 * the windows show and what the book holds. Each test starts on a freshly built book, filled with
 * stock rows and signed in with full rights, and ends by checking that no dialog went unanswered.
 * Dialogs are scripted: a test queues a handler or an answer through msg::seam first, then
 * triggers the button or runs the edit window that brings the dialog up, and afterwards reads the
 * recorded messages and the tables. Expected ids and counts rest on the stock rows, which include
 * four grades with ids 1 to 4.
 */
#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/frames.h"
#include "catalogs/members/memberwindows.h"
#include "catalogs/members/pointsrateeditwindow.h"
#include "platform/memobox.h"
#include "platform/report/report.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using catalogs::CatalogListWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

// Gives null when the key opens a window of another class, because the cast is dynamic.
CatalogListWindow *open(const char *key)
{
    return dynamic_cast<CatalogListWindow *>(windows::open(QLatin1String(key)));
}

// The table name is joined into the statement as it stands, so pass only literal names from the
// test.
int count(const char *table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
}

// Reads one field from the list's report, record by record, so the texts come in the list's own
// order and reflect its latest fetch or search.
QStringList shown(CatalogListWindow *list, const char *field)
{
    QStringList texts;
    report::Report *r = list->report();
    for (int i = 0; i < r->recordCount(); ++i) {
        texts.append(r->value(i, r->fieldIndex(QLatin1String(field))).toString());
    }
    return texts;
}

// Down is sent as a real key press because it moves the box to its next entry and emits the
// activated signal, which setting the index from code would not do. On the last entry the box
// stays where it is.
void search(CatalogListWindow *list, const QString &text)
{
    auto *field = child<QComboBox>(list, "C_Search_Field");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down);
    child<QComboBox>(list, "C_Search_Text")->setEditText(text);
    QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
}

} // namespace

// Member grades and points rates: the catalog frames with their own values, the guards that
// keep the rows member cards use, and the book refusing a save.
class TestMemberGrades : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can build a new book for each test and cleanup can drop it at a
    // chosen moment, before the dialog check.
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    void init()
    {
        // The argument asks for the stock rows. Tests count on them: grades 1 to 4, three points
        // rates, and rate 1 holding 10.
        m_fixture = std::make_unique<catalogtest::Fixture>(true);
        m_fixture->signInWithAllRights();
        // Comes last, so messages recorded during setup cannot be taken for the test's own.
        msg::seam::reset();
    }

    void cleanup()
    {
        m_fixture.reset();
        // A failed check returns at once and skips the reset below; the reset in init still gives
        // the next test an empty record.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The grade list opens from its menu item yet asks its rights under M001_MemberGrade; the
    // bar has seven buttons.
    void gradeListAsksItsOwnKey()
    {
        // The two keys get different rights, so the button states below reveal which key the
        // window asked: under its menu key, M_ADD and M_DEL would not be enabled.
        m_fixture->signIn(31, QStringLiteral("look"), QStringLiteral("只看"),
                          {{QStringLiteral("M002_MemberGrade"), QStringLiteral("000000000")},
                           {QStringLiteral("M001_MemberGrade"), QStringLiteral("110100000")}});
        CatalogListWindow *list = open("M002_MemberGrade");
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("F001_MemberGrade"));
        QCOMPARE(list->windowTitle(), QStringLiteral("级别设置"));
        QStringList keys;
        // Actions come in toolbar order, and a separator would add an empty name, so the
        // comparison fixes the order and the absence of separators too.
        for (QAction *a : child<QToolBar>(list, "Tb_Top")->actions()) {
            keys.append(a->objectName());
        }
        QCOMPARE(keys, QStringList({"M_ADD", "M_EDIT", "M_DEL", "M_PREVIEW", "M_PRINT", "M_EXCEL",
                                    "M_EXIT"}));
        QVERIFY(list->button(QStringLiteral("M_ADD"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(list->button(QStringLiteral("M_DEL"))->isEnabled());
        QCOMPARE(shown(list, "MemberGrade_Name"),
                 QStringList({"普通会员", "银卡会员", "金卡会员", "钻石会员"}));
    }

    // Adding a grade: the numbers as typed, the discount shows two decimals when opened again,
    // and a lower bound above the upper one is accepted; a discount that is no number is
    // refused and the stored one stays.
    void gradeNumbers()
    {
        CatalogListWindow *list = open("M002_MemberGrade");
        // Queued before the trigger, since the handler runs while the window is up. A failed check
        // inside returns from the lambda only; the test is marked failed but carries on after the
        // trigger.
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("级别设置"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("级别设置录入"));
            type(d, "T_MemberGrade_Name", QStringLiteral("白金会员"));
            type(d, "T_MemberGrade_Discount", QStringLiteral("9.5"));
            type(d, "T_MemberGrade_Top", QStringLiteral("100"));
            type(d, "T_MemberGrade_Floor", QStringLiteral("500"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        list->button(QStringLiteral("M_ADD"))->trigger();
        // The new grade gets id 5, after the four stock ones. Converting to double keeps the check
        // independent of how the engine hands back the number.
        QCOMPARE(value("SELECT MemberGrade_Discount FROM T001_MemberGrade WHERE "
                       "MemberGrade_ID = 5")
                     .toDouble(),
                 9.5);
        QCOMPARE(value("SELECT MemberGrade_Floor FROM T001_MemberGrade WHERE MemberGrade_ID = 5")
                     .toDouble(),
                 500.0);
        // The list fetched again; the new grade is there with its discount.
        QCOMPARE(shown(list, "MemberGrade_Name").last(), QStringLiteral("白金会员"));

        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("级别设置修改"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Discount")->text(), QStringLiteral("9.50"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Top")->text(), QStringLiteral("100"));
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Floor")->text(), QStringLiteral("500"));
            type(d, "T_MemberGrade_Discount", QStringLiteral("八折"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:折扣必须是数字."));
            // Asking the dialog for its focus widget works even when the window is not the active
            // one, unlike asking the application.
            QCOMPARE(d->focusWidget(), child<QWidget>(d, "T_MemberGrade_Discount"));
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberGrade_Auto"), 5, QStringLiteral("EDIT"));
        QCOMPARE(value("SELECT MemberGrade_Discount FROM T001_MemberGrade WHERE "
                       "MemberGrade_ID = 5")
                     .toDouble(),
                 9.5);
    }

    // Each row names the one box to leave blank and the message expected for it.
    void gradeRequiredBoxes_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "T_MemberGrade_Name"
                              << "提示:级别名称不能为空.";
        QTest::newRow("discount") << "T_MemberGrade_Discount"
                                  << "提示:折扣不能为空.";
        QTest::newRow("top") << "T_MemberGrade_Top"
                             << "提示:积分上限不能为空.";
        QTest::newRow("floor") << "T_MemberGrade_Floor"
                               << "提示:积分下限不能为空.";
    }

    void gradeRequiredBoxes()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        msg::seam::onNextDialog([&](QDialog *d) {
            // One box gets two spaces, which must count as empty, and the others get 1, which
            // passes as a name and as a number. In the discount row only the discount is at fault,
            // so its message and its focus are the ones expected.
            for (const char *box : {"T_MemberGrade_Name", "T_MemberGrade_Discount",
                                    "T_MemberGrade_Top", "T_MemberGrade_Floor"}) {
                type(d, QLatin1String(box),
                     blank == QLatin1String(box) ? QStringLiteral("  ") : QStringLiteral("1"));
            }
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), message);
            QCOMPARE(d->focusWidget(), child(d, blank));
            QVERIFY(d->isVisible());
        });
        // Id 0 goes with ADD, as there is no row yet. The count staying at 4 shows that the
        // refusal came before any write.
        catalogs::runEditWindow(QStringLiteral("F001_MemberGrade_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(count("T001_MemberGrade"), 4);
    }

    // A grade or a rate that a card names is not deleted; one no card names is. A rate in use
    // is changed to zero only.
    void inUseRefusals()
    {
        CatalogListWindow *grades = open("M002_MemberGrade");
        // M_DEL acts on the current record, so the test first makes sure the list stands on the
        // grade in use.
        QCOMPARE(grades->currentRecordId(), 1); // 普通会员, on card VIP00003
        msg::seam::setNextAnswer(msg::Yes);
        grades->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(msg::seam::lastText(),
                 QString("提示:该单在会员信息表中已经被引用,如果你确认要删除该单,"
                         "请先修正会员信息表中的引用."));
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("提示:该单在会员信息表中已经被引用,如果你确认要删除该单,"
                                "请先修正会员信息表中的引用."));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        QCOMPARE(count("T001_MemberGrade"), 4);

        // Rate 4 is the unused counterpart of rate 1. It is added before the list opens, is later
        // changed from 100 to 200, found by that value and deleted.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_MemberScore (MemberScore_ID, Score_Change) "
                                 "VALUES (4, '100')"));
        CatalogListWindow *rates = open("M001_MemberScore");
        QCOMPARE(rates->windowTitle(), QStringLiteral("积分换算"));
        QCOMPARE(rates->currentRecordId(), 1);
        msg::seam::setNextAnswer(msg::Yes);
        rates->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(msg::seam::lastText(),
                 QString("提示:该单在会员信息表中已经被引用,如果你确认要删除该单,"
                         "请先修正会员信息表中的引用."));
        QCOMPARE(count("T001_MemberScore"), 4);

        // Changing the rate in use: refused for another value, accepted for zero.
        const auto change = [](int id, const QString &rate) {
            // The window title and the heading inside it use different words, 积分兑换 and 积分换算, and
            // both are pinned here.
            msg::seam::onNextDialog([rate](QDialog *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("积分兑换"));
                QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("积分换算修改"));
                type(d, "T_MemberScore", rate);
                click(d, "CMD_EDIT");
            });
            catalogs::runEditWindow(QStringLiteral("F001_MemberScore_Auto"), id,
                                    QStringLiteral("EDIT"));
        };
        change(1, QStringLiteral("30"));
        QCOMPARE(msg::seam::lastText(),
                 QString("提示:该单在会员信息表中已经被引用,如果你确认要修改该单,"
                         "请先修正会员信息表中的引用."));
        // The rate is compared as text, so a stored 10.00 would fail here even though the number
        // is equal.
        QCOMPARE(value("SELECT Score_Change FROM T001_MemberScore WHERE MemberScore_ID = 1"),
                 QVariant(QStringLiteral("10")));
        change(1, QStringLiteral("0"));
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
        QCOMPARE(value("SELECT Score_Change FROM T001_MemberScore WHERE MemberScore_ID = 1"),
                 QVariant(QStringLiteral("0")));
        // A value other than zero is accepted here because no card names rate 4; the same kind of
        // change was refused for rate 1.
        change(4, QStringLiteral("200"));
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));

        // Unused rows go.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("UPDATE T001_MemberInfo SET MemberGrade_ID = 2 "
                                 "WHERE MemberGrade_ID = 1"));
        // This list was opened before the cards moved from grade 1 to grade 2 and still stands on
        // grade 1. The deletion can pass only if use is looked up in the book at that moment. Four
        // grades become three, and the list moves on to grade 2.
        msg::seam::setNextAnswer(msg::Yes);
        grades->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(count("T001_MemberGrade"), 3);
        QCOMPARE(grades->currentRecordId(), 2);
        // Brings rate 4 under the cursor, since M_DEL would otherwise act on the record the list
        // already stood on.
        search(rates, QStringLiteral("200"));
        QCOMPARE(rates->currentRecordId(), 4);
        msg::seam::setNextAnswer(msg::Yes);
        rates->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(count("T001_MemberScore"), 3);
    }

    // The name search ignores case, on either engine.
    void searchIgnoresCase()
    {
        // Ids 5 to 7 follow the stock grades, whose Chinese names contain none of the letters
        // searched for.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_MemberGrade (MemberGrade_ID, "
                                 "MemberGrade_Name) VALUES (5, 'Gold Plus'), (6, 'GOLDEN'), "
                                 "(7, 'silver_%')"));
        CatalogListWindow *grades = open("M002_MemberGrade");
        search(grades, QStringLiteral("gold"));
        QCOMPARE(shown(grades, "MemberGrade_Name"), QStringList({"Gold Plus", "GOLDEN"}));
        // Wildcards are plain text.
        search(grades, QStringLiteral("R_%"));
        // R_% matches the last three characters of silver_%, again whatever the case. That row was
        // not in the previous result, so a new search starts from the whole table and does not
        // narrow the last one.
        QCOMPARE(shown(grades, "MemberGrade_Name"), QStringList({"silver_%"}));
    }

    // The book refusing the insert: its message, no success, nothing written, the window open
    // with what was typed.
    void refusedSave()
    {
        // Set before the window opens, so the save passes the window's own checks and fails only
        // at the insert.
        testengine::refuse(sql::mainConnection(), "No_Grade", "INSERT", "T001_MemberGrade",
                           "等级已满");
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_MemberGrade_Name", QStringLiteral("白金会员"));
            for (const char *box :
                 {"T_MemberGrade_Discount", "T_MemberGrade_Top", "T_MemberGrade_Floor"}) {
                type(d, QLatin1String(box), QStringLiteral("1"));
            }
            click(d, "Cmd_Add");
            // Only the book's words are looked for, which leaves the window free to put its own
            // sentence around them.
            QVERIFY(msg::seam::lastText().contains(QStringLiteral("等级已满")));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_MemberGrade_Name")->text(), QStringLiteral("白金会员"));
            click(d, "CMD_CANCEL");
        });
        catalogs::runEditWindow(QStringLiteral("F001_MemberGrade_Auto"), 0, QStringLiteral("ADD"));
        QCOMPARE(count("T001_MemberGrade"), 4);
        // Goes through every message recorded since init, not just the last, so a success notice
        // shown before or after the refusal would be caught.
        for (const msg::seam::Shown &s : msg::seam::shown()) {
            QVERIFY(!s.text.contains(QStringLiteral("成功")));
        }
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
NORLO_TEST(TestMemberGrades)
#include "tst_membergrades.moc"
