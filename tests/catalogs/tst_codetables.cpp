/*
 * Checks the code-table catalogs on the demonstration book, partly against a table of expected
 * values and partly by walking catalogs::codeTables(). One fixture serves the whole class, so rows
 * saved by members() and accountBoxes() remain for the tests after them; record counts are
 * therefore compared with a fresh SELECT COUNT(*), not with fixed numbers. Dialogs are driven by a
 * handler given to msg::seam::onNextDialog() before the call that opens them, and what was saved
 * is then read back by SQL.
 */
#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/codetables.h"
#include "catalogs/frames.h"
#include "platform/memobox.h"
#include "platform/report/report.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>

using catalogs::CatalogListWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

// The caption of the label that names a box.
QString labelOf(QWidget *dialog, QWidget *box)
{
    // Goes by QLabel's buddy link, not by position. A box that no label points to gives an empty
    // string, which then fails the comparison with the expected caption.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->buddy() == box) {
            return label->text();
        }
    }
    return {};
}

// Takes the object names in bar order, so comparing the result with the lists below checks the
// order as well as the presence of the buttons. An action without a name, such as a plain
// separator, would add an empty string.
QStringList toolBarKeys(QWidget *list)
{
    QStringList keys;
    for (QAction *action : child<QToolBar>(list, QStringLiteral("Tb_Top"))->actions()) {
        keys.append(action->objectName());
    }
    return keys;
}

const QStringList TenButtons = {"M_ADD",     "M_EDIT",  "M_DEL",   "M_CHECK",     "M_UNCHECK",
                                "M_PREVIEW", "M_PRINT", "M_EXCEL", "M_SETREPORT", "M_EXIT"};
// The short bar is the long one without M_CHECK, M_UNCHECK and M_SETREPORT, in the same order.
const QStringList SevenButtons = {"M_ADD",   "M_EDIT",  "M_DEL", "M_PREVIEW",
                                  "M_PRINT", "M_EXCEL", "M_EXIT"};

// Both patterns are anchored at either end, so they exclude each other: a bare yyyy-MM-dd text
// fits only the first, one followed by a blank and hh:mm:ss only the second.
const QRegularExpression DateOnly(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
const QRegularExpression DateAndTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));

} // namespace

// Every member of the code-table catalogs on the demonstration book, against the values each
// member is meant to have: its windows, bar, template, texts, limits, stamp and list refresh.
class TestCodeTables : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>(true);
        m_fixture->signInWithAllRights();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // Qt Test runs this before each test function and before each data row. Closing the windows
    // matters to members(), which ends by asking whether the save opened a list window; the flag
    // is set again in case an earlier run left it cleared.
    void init()
    {
        msg::seam::reset();
        m_fixture->host.closeAll();
        session().listRefreshOnSave = true;
    }

    // In these rows buttons is 10 or 7 for the two bars and 0 for the member without a list
    // window. refresh is B where the list window must be open after a quick add with its refresh
    // suppressed; A and the dash both mean it must stay closed.
    void members_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<int>("nameLimit");
        QTest::addColumn<QString>("remarkLabel");
        QTest::addColumn<int>("remarkLimit");
        QTest::addColumn<QString>("searchItem");
        QTest::addColumn<QString>("emptyMessage");
        QTest::addColumn<bool>("stampsName");
        QTest::addColumn<bool>("dateOnly");
        QTest::addColumn<QString>("refresh");

        const auto row = [](const char *noun, const char *key, const char *caption, int buttons,
                            const char *title, const char *nameLabel, const char *nameBox,
                            int nameLimit, const char *remarkLabel, int remarkLimit,
                            const char *searchItem, const char *message, const char *refresh) {
            // Account is the one member expected to stamp 陈会计 instead of chen and a date without a
            // time, so a single flag fills both columns.
            const bool account = QByteArray(noun) == "Account";
            QTest::newRow(noun) << QString(noun) << QString(key) << QString::fromUtf8(caption)
                                << buttons << QString::fromUtf8(title)
                                << QString::fromUtf8(nameLabel) << QString(nameBox) << nameLimit
                                << QString::fromUtf8(remarkLabel) << remarkLimit
                                << QString::fromUtf8(searchItem) << QString::fromUtf8(message)
                                << account << account << QString(refresh);
        };
        // clang-format off
        row("Area", "M001_Area", "地区资料", 10, "地区资料", "地区名称", "T_AREA_NAME", 20, "备    注", 100, "地区名称", "提示:地区名称不能为空.", "A");
        row("Store", "M001_Store", "仓库资料", 10, "仓库资料", "仓库名称", "T_Store_Name", 25, "备    注", 80, "仓库名称", "提示:仓库名称不能为空.", "A");
        row("Account", "M001_Bank", "帐户资料", 10, "帐户资料", "帐户名称", "T_Account_Name", 25, "备    注", 80, "帐户名称", "提示:帐户名称不能为空.", "A");
        // List caption and edit heading differ here: members() expects the window title 收付类别 but
        // the heading 收付款方式录入.
        row("PayType", "M001_PayType", "收付类别", 10, "收付款方式", "收付款方式", "T_PayType_Name", 25, "备    注", 80, "收付类别", "提示:收付类别不能为空.", "A");
        row("IncomeType", "M001_IncomeType", "收支类别", 10, "收支类别资料", "收支类别", "T_IncomeType_Name", 25, "备    注", 80, "收支类别", "提示:收支类别不能为空.", "B");
        // Without a menu key the list part of members() is skipped, so the 0 buttons and the empty
        // search item are not compared with anything.
        row("SendType", "", "发货方式", 0, "发货方式", "发货方式", "T_SendType_Name", 25, "备    注", 80, "", "提示:发货方式不能为空.", "-");
        row("AccItem", "M001_AccItem", "会计科目", 7, "会计科目资料", "科目名称", "T_AccItem_Name", 25, "备    注", 80, "科目名称", "提示:科目名称不能为空.", "B");
        row("Duty", "M001_Duty", "职务资料", 10, "职务资料", "职务名称", "T_Duty_Name", 25, "备    注", 100, "职务名称", "提示:职务名称不能为空.", "B");
        row("JobTitle", "M001_JobTitle", "职称资料", 10, "职称资料", "职称名称", "T_JobTitle_Name", 25, "备    注", 80, "职称名称", "提示:职称名称不能为空.", "B");
        row("WorkType", "M001_WorkType", "工种类别", 10, "工种资料", "工种名称", "T_WorkType_Name", 25, "备    注", 80, "工种名称", "提示:工种名称不能为空.", "B");
        row("Nation", "M001_Nation", "民族资料", 7, "民族资料", "民  族", "T_Nation_Name", 23, "备  注", 80, "民族名称", "提示:民族名称不能为空.", "B");
        row("NativePlace", "M001_NativePlace", "籍贯资料", 10, "籍贯资料", "籍贯", "T_NativePlace_Name", 25, "备注", 80, "籍贯名称", "提示:籍贯名称不能为空.", "B");
        row("Dimission", "M001_Dimission", "离职类别", 10, "离职资料", "离职类别", "T_Dimission_Name", 25, "备    注", 100, "离职类别", "提示:离职类别不能为空.", "B");
        row("Currency", "M001_Currency", "币种资料", 7, "币种资料", "币种名称", "T_Currency_Name", 25, "备    注", 80, "币种名称", "提示:币种名称不能为空.", "B");
        row("Norm", "M001_Norm", "标准类型", 7, "标准类型", "标准类型", "T_Norm_Name", 20, "备    注", 100, "标准类型", "提示:不能为空.", "B");
        // clang-format on
    }

    void members()
    {
        QFETCH(QString, noun);
        QFETCH(QString, menuKey);
        QFETCH(QString, caption);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(QString, nameLabel);
        QFETCH(QString, nameBox);
        QFETCH(int, nameLimit);
        QFETCH(QString, remarkLabel);
        QFETCH(int, remarkLimit);
        QFETCH(QString, searchItem);
        QFETCH(QString, emptyMessage);
        QFETCH(bool, stampsName);
        QFETCH(bool, dateOnly);
        QFETCH(QString, refresh);
        // The names follow from the noun: Area gives T001_Area, Area_ID and F001_Area.
        const QString table = QStringLiteral("T001_") + noun;
        const QString idColumn = noun + QStringLiteral("_ID");
        const QString listName = QStringLiteral("F001_") + noun;

        // The list window under its menu key, once, with its template and the sample rows.
        if (!menuKey.isEmpty()) {
            auto *list = dynamic_cast<CatalogListWindow *>(windows::open(menuKey));
            QVERIFY(list);
            QCOMPARE(list->objectName(), listName);
            QCOMPARE(list->windowTitle(), caption);
            QCOMPARE(toolBarKeys(list), buttons == 7 ? SevenButtons : TenButtons);
            QCOMPARE(QFileInfo(list->report()->fileName()).fileName(),
                     QStringLiteral("R001_") + noun + QStringLiteral(".grf"));
            QCOMPARE(list->report()->recordCount(),
                     value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt());
            QVERIFY(list->report()->recordCount() > 0);
            QCOMPARE(list->currentRecordId(), 1);
            QVERIFY(list->button(QStringLiteral("M_EDIT"))->isEnabled());
            if (buttons == 10) {
                QVERIFY(list->button(QStringLiteral("M_SETREPORT"))->isEnabled());
            }
            auto *field = child<QComboBox>(list, QStringLiteral("C_Search_Field"));
            QCOMPARE(field->count(), 1);
            QCOMPARE(field->itemText(0), searchItem);
            QCOMPARE(windows::open(menuKey), list);
            // Closed again so that a list window found open at the end can only come from the
            // quick add.
            m_fixture->host.closeAll();
            QVERIFY(!windows::findOpen(listName));
        }

        // The edit window as a quick add opens it: texts, limits, the check, the stamp, and
        // whether its list window fetches (and opens) while ListRefreshOnSave is cleared.
        const int nextId =
            value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn, table)).toInt() + 1;
        // Runs inside quickAdd() below while the dialog is open, so it can capture the locals by
        // reference. A failed check in it returns from the lambda only, not from members().
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), caption);
            QCOMPARE(child<QLabel>(d, QStringLiteral("L_Title"))->text(),
                     title + QStringLiteral("录入"));
            auto *name = child<QLineEdit>(d, nameBox);
            auto *remark =
                child<MemoBox>(d, QStringLiteral("T_") + noun + QStringLiteral("_Remark"));
            QVERIFY(name && remark);
            QCOMPARE(labelOf(d, name), nameLabel);
            QCOMPARE(labelOf(d, remark), remarkLabel);
            QCOMPARE(name->maxLength(), nameLimit);
            QCOMPARE(remark->maxLength(), remarkLimit);
            // The first press comes with the name still empty: it must be refused with a critical
            // message and the focus put on the name box, and the dialog has to stay open for the
            // second press.
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), emptyMessage);
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
            // The dialog's own focusWidget() is asked, not the one of QApplication, because it
            // answers even when the dialog is not the active window.
            QCOMPARE(d->focusWidget(), name);
            // The longest text, 新增NativePlace, has 13 characters and the smallest limit is 20, so
            // no name is cut and added.text can be compared in full.
            typeText(name, QStringLiteral("新增") + noun);
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
        });
        const windows::QuickAddResult added =
            windows::quickAdd(listName + QStringLiteral("_Auto"), windows::ListRefresh::Suppressed);
        // quickAdd() must hand the session flag back as init() set it; otherwise later saves in
        // the session would run with it cleared.
        QVERIFY(session().listRefreshOnSave);
        // nextId was read before the insert. On an empty table MAX would be NULL, toInt() would
        // make it 0 and the expected id would be 1.
        QCOMPARE(added.id.toInt(), nextId);
        QCOMPARE(added.text, QStringLiteral("新增") + noun);
        const QString where = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(table, idColumn);
        QCOMPARE(value(QStringLiteral("SELECT Upd_User") + where, {nextId}).toString(),
                 stampsName ? QStringLiteral("陈会计") : QStringLiteral("chen"));
        const QString stamp =
            testengine::storedText(value(QStringLiteral("SELECT Upd_Date") + where, {nextId}));
        QVERIFY2((dateOnly ? DateOnly : DateAndTime).match(stamp).hasMatch(), qPrintable(stamp));
        QVERIFY(stamp.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        // Duty, a B row, must have its list window open now although the refresh was suppressed;
        // Area, an A row, must not.
        QCOMPARE(windows::findOpen(listName) != nullptr, refresh == QLatin1String("B"));
    }

    // The shipped list templates lay out the columns each list window names, and carry the id
    // and name fields the window reads back.
    void templatesCarryTheColumns()
    {
        for (const catalogs::CodeTable &t : catalogs::codeTables()) {
            if (t.list.name.isEmpty()) {
                continue;
            }
            report::Report r;
            QVERIFY2(r.loadFromFile(report::templateFile(t.list.templateFile)),
                     qPrintable(t.list.templateFile));
            const QList<report::Column> &columns = r.reportTemplate().grid.columns;
            // The sizes are compared first: QCOMPARE leaves the function on a mismatch, so at(i)
            // in the loop cannot run past the shorter list.
            QCOMPARE(columns.size(), t.list.columns.size());
            for (int i = 0; i < columns.size(); ++i) {
                QCOMPARE(columns.at(i).field, t.list.columns.at(i).field);
                QCOMPARE(columns.at(i).caption, t.list.columns.at(i).caption);
                QCOMPARE(columns.at(i).visible, t.list.columns.at(i).visible);
                // The template's width is cut to a whole number for the comparison, so a fraction
                // in it would not count.
                QCOMPARE(int(columns.at(i).width), t.list.columns.at(i).width);
                QCOMPARE(columns.at(i).format, t.list.columns.at(i).format);
            }
            QVERIFY(r.fieldIndex(t.list.idColumn) >= 0);
            QVERIFY(r.fieldIndex(t.list.searchFields.first().column) >= 0);
            QCOMPARE(r.reportTemplate().title, t.list.caption);
        }
    }

    // Every member's procedures are made from the one table of members: its find procedure
    // reads one row by id, its list procedure every row when nothing is searched.
    void everyMemberHasItsProcedures()
    {
        const QSqlDatabase db = sql::mainConnection();
        for (const catalogs::CodeTable &t : catalogs::codeTables()) {
            const QString table = QStringLiteral("T001_") + t.noun;
            const int first =
                value(QStringLiteral("SELECT MIN(%1) FROM %2").arg(t.edit.idColumn, table)).toInt();
            // The lowest id is looked up, not assumed to be 1. The second next() has to fail,
            // which shows that the procedure filters by id and does not return the whole table.
            QSqlQuery found = sql::callProcedure(db, t.edit.findProcedure, {first});
            QVERIFY2(found.next(), qPrintable(t.edit.findProcedure));
            QCOMPARE(found.value(t.edit.idColumn).toInt(), first);
            QVERIFY(!found.next());
            // Only the list half is skipped for such a member; its find procedure has already been
            // checked above.
            if (t.list.name.isEmpty()) {
                continue;
            }
            QSqlQuery listed =
                sql::callProcedure(db, t.list.listProcedure, {QStringLiteral("-1"), QString()});
            // Rows are counted by stepping through the result, because QSqlQuery::size() gives -1
            // with drivers that cannot report it, SQLite's among them.
            int rows = 0;
            while (listed.next()) {
                ++rows;
            }
            QCOMPARE(rows, value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt());
        }
    }

    // The account catalog's extra boxes: their order, what EDIT shows and what a save writes.
    void accountBoxes()
    {
        auto *list = dynamic_cast<CatalogListWindow *>(windows::open(QStringLiteral("M001_Bank")));
        QVERIFY(list);
        msg::seam::onNextDialog([](QDialog *d) {
            // Key presses and QApplication::focusWidget() depend on the dialog being the active
            // window, so the walk through the boxes waits for that.
            QVERIFY(QTest::qWaitForWindowActive(d));
            const QStringList order = {"T_Account_Name", "T_Account_Bank", "T_Account_BankAcc",
                                       "T_Account_Start", "T_Account_Remark"};
            const QStringList texts = {"现金", "", "诺洛演示贸易有限公司", "5000", "库存现金"};
            // Box names and labels do not match word for word: T_Account_Bank is labelled 银行帐号,
            // the account number, and T_Account_BankAcc 户    名, the holder. That is why 6228 01 is
            // typed into the first and 陈丽 into the second further down.
            const QStringList labels = {"帐户名称", "银行帐号", "户    名", "初始金额", "备    注"};
            // The focus is set by hand just once. From then on each Return has to move it, so box
            // i has the focus only if the i presses before it worked.
            child(d, order.first())->setFocus();
            for (int i = 0; i < order.size(); ++i) {
                QWidget *box = child(d, order.at(i));
                QCOMPARE(QApplication::focusWidget(), box);
                QCOMPARE(labelOf(d, box), labels.at(i));
                const QString text = qobject_cast<QLineEdit *>(box)
                                         ? qobject_cast<QLineEdit *>(box)->text()
                                         : qobject_cast<MemoBox *>(box)->toPlainText();
                QCOMPARE(text, texts.at(i));
                if (i + 1 < order.size()) {
                    QTest::keyClick(box, Qt::Key_Return); // Enter walks the boxes in this order
                }
            }
            click(d, "CMD_CANCEL");
        });
        list->button(QStringLiteral("M_EDIT"))->trigger();

        // The opening amount is the number typed, blanks inside it ignored, 0 when empty; it
        // may be below zero (an overdrawn account). Texts that are no number are refused.
        const QList<QPair<QString, double>> amounts = {
            {"  12.5  ", 12.5}, {"", 0}, {"-3 000.5", -3000.5}};
        for (const auto &[typed, stored] : amounts) {
            // Each round types the same name, so the save has to accept a duplicate; the round's
            // own row is told apart by MAX(Account_ID).
            msg::seam::onNextDialog([&](QDialog *d) {
                typeText(child(d, QStringLiteral("T_Account_Name")), QStringLiteral("农行"));
                typeText(child(d, QStringLiteral("T_Account_Bank")), QStringLiteral("6228 01"));
                typeText(child(d, QStringLiteral("T_Account_BankAcc")), QStringLiteral("陈丽"));
                typeText(child(d, QStringLiteral("T_Account_Start")), typed);
                click(d, "Cmd_Add");
            });
            list->button(QStringLiteral("M_ADD"))->trigger();
            const QVariant id = value(QStringLiteral("SELECT MAX(Account_ID) FROM T001_Account"));
            QCOMPARE(value(QStringLiteral("SELECT Account_Start FROM T001_Account WHERE "
                                          "Account_ID = ?"),
                           {id})
                         .toDouble(),
                     stored);
            // One query checks three columns at once. A NULL in one of them would make the whole
            // joined text NULL and fail the comparison.
            QCOMPARE(value(QStringLiteral("SELECT Account_Bank || '/' || Account_BankAcc || '/' "
                                          "|| Account_Name FROM T001_Account WHERE Account_ID = ?"),
                           {id})
                         .toString(),
                     QStringLiteral("6228 01/陈丽/农行"));
            // The list shows the new account as its name column.
            const int nameField = list->report()->fieldIndex(QStringLiteral("Account_Name"));
            // The new account is expected as the last record, at index recordCount() - 1, which
            // needs the list to have been fetched again after the save.
            QCOMPARE(list->report()->value(list->report()->recordCount() - 1, nameField).toString(),
                     QStringLiteral("农行"));
        }
    }

    // Every list procedure finds the same rows on both engines: Latin letters in either case,
    // wildcards as plain text, the index and the empty text as the list window sends them.
    void listProceduresSearchAlike()
    {
        // Some names are there to expose wildcards: aXb would be found by a_b if the underscore
        // stood for any character, and a bare % would find all eight names instead of 50%折 alone.
        const QStringList names = {"ABC区", "abc", "xAbCx", "50%折", "a_b", "aXb", "华南", "Äpfel"};
        struct Case
        {
            const char *index;
            const char *text;
            QStringList found;
        };
        // Case is ignored for plain Latin letters only: abc finds ABC区 and xAbCx, but äpfel does
        // not find Äpfel. Index 0 searches the name column, while -1 ignores the text, so -1 with
        // abc still gives every name.
        const QList<Case> cases = {
            {"0", "abc", {"ABC区", "abc", "xAbCx"}},
            {"0", "ABC", {"ABC区", "abc", "xAbCx"}},
            {"0", "%", {"50%折"}},
            {"0", "a_b", {"a_b"}},
            {"0", "华", {"华南"}},
            {"0", "区", {"ABC区"}},
            {"0", "äpfel", {}},
            {"0", "Äpfel", {"Äpfel"}},
            {"0", "", names},
            {"-1", "abc", names},
        };
        const QSqlDatabase db = sql::mainConnection();
        // A failed check returns early from the function; the transaction ends with its scope on
        // that path too.
        sql::Transaction transaction(db); // rolled back: the sample rows stay as they were
        for (const catalogs::CodeTable &table : catalogs::codeTables()) {
            const catalogs::ListWindowConfig &list = table.list;
            if (list.listProcedure.isEmpty()) {
                continue;
            }
            const QString nameColumn = list.searchFields.constFirst().column;
            for (int i = 0; i < names.size(); ++i) {
                // Ids 9000 to 9007, given in list order, keep these rows apart from the sample
                // rows and make their order known. The same ids serve for each table in turn.
                sql::exec(db,
                          QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                              .arg(list.table, list.idColumn, nameColumn),
                          {9000 + i, names.at(i)});
            }
            for (const Case &c : cases) {
                QSqlQuery rows =
                    sql::callProcedure(db, list.listProcedure,
                                       {QString::fromUtf8(c.index), QString::fromUtf8(c.text)});
                QStringList found;
                while (rows.next()) {
                    // Sample rows can match the text or come with an unfiltered list, so ids below
                    // 9000 are passed over.
                    if (rows.value(list.idColumn).toInt() >= 9000) {
                        found.append(rows.value(nameColumn).toString());
                    }
                }
                // The lists are compared in order, so a procedure must return these rows by rising
                // id: abc has to give 9000, 9001 and 9002.
                QVERIFY2(found == c.found,
                         qPrintable(list.listProcedure + u' ' + c.text + u' ' + found.join(u',')));
            }
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included here,
// after the class; without it the meta-object code would be undefined at link time.
NORLO_TEST(TestCodeTables)
#include "tst_codetables.moc"
