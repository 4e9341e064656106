/*
 * Checks that condition rows become a bound SQL condition and that this condition reaches the
 * report window which asked for it. TestQueryExpression feeds rows straight to
 * buildQueryExpression and compares the text with placeholders, the bound values and the readable
 * form. TestQueryBuilder makes a fresh goods table for each test, opens the dialog through
 * openBuilder and works it with mouse and keys through Builder. The caller is known to the dialog
 * by its object name; it gets the condition first and the refresh after, and ReportStandIn then
 * runs the condition on the table, so wrong SQL shows as wrong goods names.
 */
#include "support/testmain.h"

#include "support/bookfixture.h"

#include "core/shell/querytarget.h"
#include "core/shell/windowregistry.h"
#include "pickers/pickers.h"
#include "pickers/querybuilderdialog.h"
#include "pickers/querycondition.h"
#include "pickers/queryfields.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"
#include "support/testhost.h"
#include "support/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using pickers::ConditionRow;
using pickers::QueryExpression;
using testui::child;
using testui::clickCell;
using testui::doubleClickCell;
using testui::typeText;

namespace {

// These texts are both what the drop-down cells show and what buildQueryExpression compares with,
// so they must match the picker's own characters exactly.
const QString Contains = QStringLiteral("包含");
const QString Equal = QStringLiteral("等于");
const QString And = QStringLiteral("并且");
const QString Or = QStringLiteral("或者");

// Goods rows a report's source offers, with names that hold LIKE's wildcards and quotes.
const QStringList GoodsNames = {"50% off", "500 off", "a_b",     "axb",  "O'Brien", "OBrien",
                                "x!y",     "BOLT m8", "bolt m6", "螺丝", "螺丝 m8%"};

// The rows of a source whose T_Goods_Name meets the condition, ordered by goods number.
QStringList namesMeeting(const windows::QueryCondition &condition)
{
    // The condition's text begins with "And (", so it needs a WHERE clause that already holds
    // something. An empty condition adds nothing and leaves every row of the table.
    QString statement = QStringLiteral("SELECT T_Goods_Name FROM Test_StoreGoods WHERE 1 = 1");
    QVariantList params;
    condition.appendTo(statement, params);
    // The order goes on after the condition, which has to stay inside the WHERE clause. The
    // numbers run from G10 to G20, all of the same length, so their text order is the order of
    // GoodsNames, with G99 last.
    statement += QStringLiteral(" ORDER BY T_Goods_No");
    QSqlQuery q = sql::exec(sql::mainConnection(), statement, params);
    QStringList names;
    while (q.next()) {
        // A NULL name becomes an empty string here and still counts as an entry of the list.
        names.append(q.value(0).toString());
    }
    return names;
}

// Stands in for a report window of subsystem 9: it keeps its extra condition and, on every
// refresh, reads the rows of its source that meet it.
class ReportStandIn : public QWidget, public windows::QueryTarget
{
public:
    // The object name is the caller's identity: openQueryBuilder gets only this string, not a
    // pointer.
    explicit ReportStandIn(const QString &name) { setObjectName(name); }
    windows::QueryCondition queryCondition() const override { return m_condition; }
    void setQueryCondition(const windows::QueryCondition &condition) override
    {
        m_condition = condition;
    }
    // Reads with the condition held at this moment, so the new condition must be set before the
    // refresh. The count lets a test tell one refresh from none or two.
    void refreshQuery() override
    {
        ++refreshes;
        rows = namesMeeting(m_condition);
    }

    int refreshes = 0;
    QStringList rows;

private:
    windows::QueryCondition m_condition;
};

// The builder as a user works it.
struct Builder
{
    // Not owned. The pointer comes from the dialog hook in openBuilder and is meant for use only
    // while `act` runs.
    QDialog *d;
    Grid *fields() const { return child<Grid>(d, "FG_Tiger"); }
    Grid *where() const { return child<Grid>(d, "FG_Where"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(d, name); }
    QString shown() const { return child<QPlainTextEdit>(d, "T_Sql")->toPlainText(); }

    // Picks a field by its caption and adds a condition row with "=>".
    void add(const QString &caption)
    {
        // The click makes the field's row current, and that is what enables Cmd_Add; without it
        // the next click would meet a disabled button.
        clickCell(fields(), fieldRow(caption), 1);
        QTest::mouseClick(button("Cmd_Add"), Qt::LeftButton);
    }
    int fieldRow(const QString &caption) const
    {
        // Row 0 is the heading, so the fields start at row 1.
        for (int r = 1; r < fields()->rows(); ++r) {
            if (fields()->textMatrix(r, 1) == caption) {
                return r;
            }
        }
        // Ends the whole test program, since a wrong caption is a mistake in the test itself. It
        // does not return, so the function needs no value after it.
        qFatal("no field %s", qPrintable(caption));
    }
    // Chooses from a drop-down cell by typing the entry's first character, or End for the
    // empty entry at the list's end.
    void choose(int row, int col, const QString &entry)
    {
        // The click opens the cell's editor, which the next line fetches as the index widget of
        // that cell. Without an open editor there is no combo box to find.
        clickCell(where(), row, col);
        auto *combo = qobject_cast<QComboBox *>(where()->indexWidget(where()->cellIndex(row, col)));
        // On failure QVERIFY returns from this helper only; the calling test goes on, already
        // marked as failed.
        QVERIFY(combo);
        if (entry.isEmpty()) {
            QTest::keyClick(combo, Qt::Key_End);
        } else {
            // One character is enough because the entries chosen in these tests begin with
            // different ones: 等于 starts with 等, 包含 with 包, 或者 with 或.
            typeText(combo, entry.left(1));
        }
        // The choice alone must end the edit and write the cell, with no Enter needed.
        QVERIFY(!where()->isEditing());
        QCOMPARE(where()->textMatrix(row, col), entry);
    }
    // Types a value into the value column and ends it with Enter: the press to the box, the
    // release to the grid that has the focus back.
    void type(int row, const QString &value)
    {
        clickCell(where(), row, 4);
        auto *box = qobject_cast<QLineEdit *>(where()->indexWidget(where()->cellIndex(row, 4)));
        QVERIFY(box);
        // The box may open with the cell's earlier value, and typing would add to it.
        box->clear();
        typeText(box, value);
        // keyClick would send both halves of the stroke to the box, although the press already
        // ends the edit. Pending events run in between, so that the focus is back on the grid
        // before the release arrives.
        QTest::keyPress(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QTest::keyRelease(where(), Qt::Key_Return);
    }
    // The cells from left to right are the row's number, connector, caption, relation, value and
    // column name, for example "1", "并且", "货品名称", "", "", "T_Goods_Name".
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < where()->cols(); ++c) {
            cells.append(where()->textMatrix(r, c));
        }
        return cells;
    }
};

} // namespace

// The expression made of condition rows, without any window.
class TestQueryExpression : public QObject
{
    Q_OBJECT

private slots:
    // A ConditionRow is written here as connector, relation, value, column. "text" keeps a ? for
    // each value, while "shown" has the values written in for reading.
    void rowsMakeTheExpression_data()
    {
        QTest::addColumn<QList<ConditionRow>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("shown");

        QTest::newRow("no rows") << QList<ConditionRow>{} << QString() << QVariantList{}
                                 << QString();
        // A relation that is not known, such as 大约, counts the same as an empty one: the row is
        // left out and its value is not bound.
        QTest::newRow("rows without relation add nothing")
            << QList<ConditionRow>{{And, QString(), "A01", "T_Goods_No"},
                                   {Or, "大约", "x", "T_Goods_Name"}}
            << QString() << QVariantList{} << QString();
        QTest::newRow("value trimmed")
            << QList<ConditionRow>{{And, Equal, "  A01 \t", "T_Goods_No"}} << "And (T_Goods_No = ?)"
            << QVariantList{"A01"} << "And (T_Goods_No = 'A01')";
        // The leading connector has to be And. With 或者 kept, the statement would read "WHERE 1 = 1
        // Or (...)", which every row meets.
        QTest::newRow("first connector dropped, 或者 as 并且")
            << QList<ConditionRow>{{Or, "不等于", "A01", "T_Goods_No"}} << "And (T_Goods_No != ?)"
            << QVariantList{"A01"} << "And (T_Goods_No != 'A01')";
        // A row's connector joins it to the row before. SQL binds And tighter than Or, so this
        // means (from A to M) or unit 件, not A and (up to M or 件).
        QTest::newRow("A And B Or C, no inner brackets")
            << QList<ConditionRow>{{And, "大于等于", "A", "T_Goods_No"},
                                   {And, "小于等于", "M", "T_Goods_No"},
                                   {Or, Equal, "件", "T_Unit"}}
            << "And (T_Goods_No >= ? And T_Goods_No <= ? Or T_Unit = ?)"
            << QVariantList{"A", "M", "件"}
            << "And (T_Goods_No >= 'A' And T_Goods_No <= 'M' Or T_Unit = '件')";
        QTest::newRow("a row set back to no relation drops with its connector")
            << QList<ConditionRow>{{And, Equal, "A", "T_Goods_No"},
                                   {And, QString(), "B", "T_Spec"},
                                   {Or, Equal, "C", "T_Unit"}}
            << "And (T_Goods_No = ? Or T_Unit = ?)" << QVariantList{"A", "C"}
            << "And (T_Goods_No = 'A' Or T_Unit = 'C')";
        // What counts is the first row that contributes, not the first row of the grid: the T_Spec
        // row drops out, so the 或者 of the T_Unit row is not written.
        QTest::newRow("first contributing row loses its connector")
            << QList<ConditionRow>{{And, QString(), "B", "T_Spec"}, {Or, Equal, "C", "T_Unit"}}
            << "And (T_Unit = ?)" << QVariantList{"C"} << "And (T_Unit = 'C')";
        // The blanks are trimmed away and the empty rest is wrapped in two percent signs. That
        // pattern matches any text, though not NULL.
        QTest::newRow("包含 with an empty value")
            << QList<ConditionRow>{{And, Contains, "   ", "T_Goods_Name"}}
            << "And (T_Goods_Name {like} ? ESCAPE '!')" << QVariantList{"%%"}
            << "And (T_Goods_Name like '%%')";
        // Trimming gives 5%_a!b', then %, _ and ! each get a ! before them, which makes
        // 5!%!_a!!b', and the outer percent signs come last. The quote needs nothing because the
        // value is bound. The readable form shows the text as typed, with its quote undoubled, so
        // it is for display and not for running.
        QTest::newRow("包含: wildcards and the escape character are characters")
            << QList<ConditionRow>{{And, Contains, " 5%_a!b' ", "T001_Goods.Goods_Name"}}
            << "And (T001_Goods.Goods_Name {like} ? ESCAPE '!')" << QVariantList{"%5!%!_a!!b'%"}
            << "And (T001_Goods.Goods_Name like '%5%_a!b'%')";
        // Unlike a missing relation, an empty value keeps its row. Rows whose T_Spec is NULL do
        // not equal the empty text and are not found.
        QTest::newRow("empty value with 等于 compares with the empty text")
            << QList<ConditionRow>{{And, Equal, QString(), "T_Spec"}} << "And (T_Spec = ?)"
            << QVariantList{""} << "And (T_Spec = '')";
    }
    void rowsMakeTheExpression()
    {
        QFETCH(QList<ConditionRow>, rows);
        const QueryExpression e = pickers::buildQueryExpression(rows);
        QTEST(e.text, "text");
        QTEST(e.values, "values");
        QTEST(e.shown, "shown");
    }

    // Every column of the lists is spliced into SQL: only names, never anything else; the
    // captions stay as the lists give them, inner blanks included.
    void fieldListsAreFixedNames()
    {
        const QStringList windows = pickers::queryFieldWindows();
        // Adding or removing a window's field list means changing this number too.
        QCOMPARE(windows.size(), 26);
        // Allows one name or two joined by a dot, such as T_Unit or T001_Goods.Goods_Name. Blanks,
        // quotes, brackets and a second dot fail, since a column name cannot be bound as a value
        // and goes into the statement as it is.
        static const QRegularExpression name(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
        for (const QString &window : windows) {
            const QList<pickers::QueryField> fields = pickers::queryFieldsFor(window);
            QVERIFY2(!fields.isEmpty(), qPrintable(window));
            for (const pickers::QueryField &f : fields) {
                QVERIFY2(name.match(f.column).hasMatch(), qPrintable(f.column));
            }
        }
        // Joins caption and column into one string, so that a wrong pairing fails as well as a
        // wrong name or order.
        const auto captions = [](const char *window) {
            QStringList out;
            for (const pickers::QueryField &f : pickers::queryFieldsFor(QLatin1String(window))) {
                out.append(f.caption + u'=' + f.column);
            }
            return out;
        };
        QCOMPARE(
            captions("F005_StoreEntryCList"),
            QStringList({"货品编号=T004_StoreEntryB.Goods_No", "货品名称=T001_Goods.Goods_Name",
                         "货品规格=T001_Goods.Goods_Spec", "货品单位=T001_Goods.Goods_Unit",
                         "单    号=T004_StoreEntryA.StoreEntryA_No",
                         "部    门=T001_Department.Department_Name",
                         "经 办 人=T004_StoreEntryA.StoreEntryA_Operator",
                         "仓库名称=T001_Store.Store_Name"}));
        QCOMPARE(captions("F005_Supplier_GoodsList").mid(0, 2),
                 QStringList({"单    号=T_NO", "供 应 商=T_Supplier_Name"}));
        QCOMPARE(captions("F005_StoreTSList").last(), QStringLiteral("货品单位=T_GOODS_UINT"));
        QCOMPARE(captions("F005_StoreGoodsList").last(), QStringLiteral("往来单位=T_SC_NAME"));
        // Names compare exactly.
        QVERIFY(pickers::queryFieldsFor(QStringLiteral("f005_storets")).isEmpty());
        // An unknown or empty window name gives an empty list rather than an error.
        QVERIFY(pickers::queryFieldsFor(QString()).isEmpty());
    }
};

// The builder against a real book, on both engines.
class TestQueryBuilder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BookFixture> m_fixture;
    std::unique_ptr<testhost::MainWindowHost> m_host;

    // A report window inside the main window, as subsystem 9 opens it.
    ReportStandIn *openReport(const QString &name)
    {
        auto *report = new ReportStandIn(name);
        m_host->addChild(report);
        return report;
    }

    // Opens the builder as a report window's CMD_LISTFind does and lets `act` work it.
    void openBuilder(const QString &caller, const std::function<void(Builder &)> &act)
    {
        // Turned true by the hook during openQueryBuilder. If no dialog appears, `act` never runs,
        // and without this flag the test would pass having checked nothing.
        bool handled = false;
        // Set before the call that opens the dialog, because the dialog is worked inside that
        // call. The references it captures stay valid for the same reason.
        msg::seam::onNextDialog([&](QDialog *d) {
            handled = true;
            QCOMPARE(d->objectName(), QStringLiteral("F020_ChooseWhere"));
            // Mouse and key events need a window that is on screen, so this comes before `act`.
            QVERIFY(QTest::qWaitForWindowExposed(d));
            Builder b{d};
            act(b);
        });
        windows::openQueryBuilder(caller);
        QVERIFY(handled);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<BookFixture>();
        const QSqlDatabase db = m_fixture->openEmpty();
        sql::runScript(
            db, QStringLiteral("CREATE TABLE Test_StoreGoods (T_Goods_No {ci_text}, "
                               "T_Goods_Name TEXT, T_Spec TEXT, T_Unit TEXT, T_Store_Name TEXT)"));
        // The eleven names get G10 to G20. Even indexes have the unit 箱 and odd ones 件, so "50%
        // off" is G10 in 箱 and "500 off" is G11 in 件. The expected lists below rest on this
        // pattern and on the order of GoodsNames.
        for (int i = 0; i < GoodsNames.size(); ++i) {
            sql::exec(db,
                      QStringLiteral("INSERT INTO Test_StoreGoods (T_Goods_No, T_Goods_Name, "
                                     "T_Unit) VALUES (?, ?, ?)"),
                      {QStringLiteral("G%1").arg(i + 10), GoodsNames.at(i),
                       i % 2 ? QStringLiteral("件") : QStringLiteral("箱")});
        }
        // A goods without a name: no 包含 condition on the name finds it.
        sql::exec(db, QStringLiteral("INSERT INTO Test_StoreGoods (T_Goods_No) VALUES ('G99')"));
        // The registry is shared by the whole program, so it is emptied before the pickers
        // register again for the next test.
        windows::clearRegistry();
        pickers::registerWindows();
        m_host = std::make_unique<testhost::MainWindowHost>();
        windows::setHost(m_host.get());
        m_host->show();
    }
    void cleanup()
    {
        // The host was handed over as a plain pointer, so it is taken back before the object goes.
        // The fixture goes last, after the windows that work on its book.
        windows::setHost(nullptr);
        m_host.reset();
        m_fixture.reset();
    }

    // What the caller's fetch binds finds exactly the rows whose column holds the typed text:
    // wildcards and quotes are characters, letters match in either case, on a plain text
    // column and on a key column that compares without case.
    void valuesMatchLiterally_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("names");
        const QString name = QStringLiteral("T_Goods_Name");
        // Without the escape the pattern would be three percent signs and match every named row.
        QTest::newRow("percent") << Contains << "%" << name << QStringList{"50% off", "螺丝 m8%"};
        // As a wildcard the underscore would match any single character, and so every name here;
        // axb is in the table to show the difference.
        QTest::newRow("underscore") << Contains << "_" << name << QStringList{"a_b"};
        QTest::newRow("quote") << Contains << "'" << name << QStringList{"O'Brien"};
        // Bound as %x!!%. With a single ! the last percent sign would become a plain character,
        // and x!y would not be found.
        QTest::newRow("escape character") << Contains << "x!" << name << QStringList{"x!y"};
        QTest::newRow("either case")
            << Contains << "Bolt" << name << QStringList{"BOLT m8", "bolt m6"};
        QTest::newRow("chinese") << Contains << " 螺丝 " << name << QStringList{"螺丝", "螺丝 m8%"};
        // Gives all eleven names but not G99, whose name is NULL.
        QTest::newRow("empty: every named row") << Contains << "" << name << GoodsNames;
        QTest::newRow("equal with a quote") << Equal << "O'Brien" << name << QStringList{"O'Brien"};
        // 等于 compares the whole text, and no name is exactly "50%".
        QTest::newRow("equal with a percent") << Equal << "50%" << name << QStringList{};
        // Of G10 to G20 and G99 only G20 holds "g2", and that is the eleventh name.
        QTest::newRow("key contains") << Contains << "g2"
                                      << "T_Goods_No" << QStringList{"螺丝 m8%"};
        // G12 is the third name, a_b.
        QTest::newRow("key equal in other letters") << Equal << "g12"
                                                    << "T_Goods_No" << QStringList{"a_b"};
    }
    void valuesMatchLiterally()
    {
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(QString, column);
        const QueryExpression e = pickers::buildQueryExpression({{And, relation, value, column}});
        QTEST(namesMeeting(e.forConnection(sql::mainConnection())), "names");
    }

    // A condition built in the window reaches the report window, which fetches with it.
    void searchSetsAndRefreshesTheCaller()
    {
        ReportStandIn *report = openReport(QStringLiteral("F005_StoreGoodsSum"));
        // An earlier condition is in place so that the test shows it being replaced: 件 must not be
        // among the values at the end.
        report->setQueryCondition({QStringLiteral("And (T_Unit = ?)"), {QStringLiteral("件")}});
        openBuilder(report->objectName(), [](Builder &b) {
            QCOMPARE(b.d->windowTitle(), QStringLiteral("多条件查询区域"));
            Grid *fields = b.fields();
            // The heading and five fields.
            QCOMPARE(fields->rows(), 6);
            QCOMPARE(fields->textMatrix(1, 0), QStringLiteral("1"));
            QCOMPARE(fields->textMatrix(5, 1), QStringLiteral("所属仓库"));
            QVERIFY(fields->isColHidden(2));
            QVERIFY(!b.button("Cmd_Add")->isEnabled());
            QVERIFY(!b.button("Cmd_Remove")->isEnabled());

            b.add(QStringLiteral("货品名称"));
            QVERIFY(b.button("Cmd_Add")->isEnabled());
            // A new row starts with 并且 and no relation, so it adds nothing to the expression yet.
            QCOMPARE(b.row(1), QStringList({"1", "并且", "货品名称", "", "", "T_Goods_Name"}));
            QVERIFY(b.shown().isEmpty());
            b.add(QStringLiteral("货品单位"));
            QCOMPARE(b.row(2), QStringList({"2", "并且", "货品单位", "", "", "T_Unit"}));
            // "<=" waits for a key in the condition grid.
            QVERIFY(!b.button("Cmd_Remove")->isEnabled());

            b.choose(1, 3, Contains);
            // The expression is rebuilt as soon as a relation is chosen, before any value is
            // typed.
            QCOMPARE(b.shown(), QStringLiteral("And (T_Goods_Name like '%%')"));
            b.type(1, QStringLiteral("  bolt "));
            QVERIFY(b.button("Cmd_Remove")->isEnabled());
            QCOMPARE(b.shown(), QStringLiteral("And (T_Goods_Name like '%bolt%')"));
            b.choose(2, 1, Or);
            b.choose(2, 3, Equal);
            b.type(2, QStringLiteral("箱"));
            QCOMPARE(b.shown(),
                     QStringLiteral("And (T_Goods_Name like '%bolt%' Or T_Unit = '箱')"));
            QTest::mouseClick(b.button("CMD_SERACH"), Qt::LeftButton);
            QCOMPARE(b.d->result(), int(QDialog::Accepted));
        });
        QCOMPARE(report->refreshes, 1);
        // The values stand in the order of their placeholders, which is the order of the rows,
        // trimmed and with the percent signs already around the 包含 value.
        QCOMPARE(report->queryCondition().values, QVariantList({"%bolt%", "箱"}));
        // Compares only up to the operator, which the expression holds as {like} until it is made
        // for a connection.
        QVERIFY(report->queryCondition().text.startsWith(QLatin1String("And (T_Goods_Name ")));
        // The unit 箱 gives the names at even indexes, and "bolt" adds BOLT m8 from an odd one.
        // bolt m6 meets both conditions and still comes once.
        QCOMPARE(report->rows, QStringList({"50% off", "a_b", "O'Brien", "x!y", "BOLT m8",
                                            "bolt m6", "螺丝 m8%"}));
    }

    // 取消 leaves the caller's condition; a second opening shows nothing of the first.
    void cancelKeepsTheOldCondition()
    {
        ReportStandIn *report = openReport(QStringLiteral("F005_StoreGoodsSum"));
        const windows::QueryCondition old{QStringLiteral("And (T_Unit = ?)"),
                                          {QStringLiteral("件")}};
        report->setQueryCondition(old);
        openBuilder(report->objectName(), [](Builder &b) {
            b.add(QStringLiteral("货品编号"));
            b.choose(1, 3, Equal);
            b.type(1, QStringLiteral("G10"));
            QVERIFY(!b.shown().isEmpty());
            QTest::mouseClick(b.button("CMD_CANCEL"), Qt::LeftButton);
            QCOMPARE(b.d->result(), int(QDialog::Rejected));
        });
        QCOMPARE(report->queryCondition(), old);
        // Setting the old condition does not refresh, so any count here would come from the
        // dialog.
        QCOMPARE(report->refreshes, 0);
        openBuilder(report->objectName(), [](Builder &b) {
            // Only the heading is left.
            QCOMPARE(b.where()->rows(), 1);
            QVERIFY(b.shown().isEmpty());
            QVERIFY(!b.button("Cmd_Add")->isEnabled());
            QTest::keyClick(b.d, Qt::Key_Escape);
            QVERIFY(!b.d->isVisible());
        });
        QCOMPARE(report->queryCondition(), old);
    }

    // Rows without relation make the empty expression: 查询 removes the caller's condition
    // and shows all its rows. The caller here is a window of its own, outside the main window.
    void emptyExpressionClearsTheCaller()
    {
        ReportStandIn report(QStringLiteral("F005_StoreOE"));
        report.show();
        report.setQueryCondition({QStringLiteral("And (T_Unit = ?)"), {QStringLiteral("件")}});
        openBuilder(report.objectName(), [](Builder &b) {
            b.add(QStringLiteral("货品规格"));
            b.choose(1, 3, Equal);
            // The row stays in the grid but no longer contributes, so the expression is empty
            // again although a condition row exists.
            b.choose(1, 3, QString()); // set back to no relation
            QVERIFY(b.shown().isEmpty());
            QTest::mouseClick(b.button("CMD_SERACH"), Qt::LeftButton);
        });
        QVERIFY(report.queryCondition().isEmpty());
        QCOMPARE(report.refreshes, 1);
        // Twelve rows: the eleven names and G99, which only a search without a condition on the
        // name or unit can return.
        QCOMPARE(report.rows.size(), GoodsNames.size() + 1);
    }

    // "<=", 删除条件 and Delete remove the last row, whichever is current.
    void removalTakesTheLastRow()
    {
        openReport(QStringLiteral("F005_StoreGoodsSum"));
        openBuilder(QStringLiteral("F005_StoreGoodsSum"), [](Builder &b) {
            // A double-click adds a row and enables "<=".
            doubleClickCell(b.fields(), 1, 1);
            QVERIFY(b.button("Cmd_Remove")->isEnabled());
            b.add(QStringLiteral("货品名称"));
            b.add(QStringLiteral("货品规格"));
            QCOMPARE(b.where()->rows(), 4);
            // Rows 1 and 3 get a relation and row 2 does not, so the expression tells which row a
            // removal took.
            b.choose(1, 3, Equal);
            b.choose(3, 3, Equal);
            QCOMPARE(b.shown(), QStringLiteral("And (T_Goods_No = '' And T_Spec = '')"));

            // Row 2 is made current, yet row 3 must go: afterwards 货品名称 is still in row 2 and
            // T_Spec has left the expression.
            b.where()->setCurrentCell(2, 2);
            QTest::mouseClick(b.button("Cmd_Remove"), Qt::LeftButton);
            QCOMPARE(b.where()->rows(), 3);
            QCOMPARE(b.row(2).at(2), QStringLiteral("货品名称"));
            QCOMPARE(b.shown(), QStringLiteral("And (T_Goods_No = '')"));

            // The pop-up menu only while a condition row exists.
            auto *menu = child<QMenu>(b.d, "M001");
            // Taken while row 1 exists and used again after it is gone, so both requests name the
            // same point and only the missing row can keep the menu closed.
            const QPoint inGrid = b.where()->visualRect(b.where()->cellIndex(1, 2)).center();
            emit b.where()->customContextMenuRequested(inGrid);
            QVERIFY(menu->isVisible());
            QCOMPARE(menu->title(), QStringLiteral("基本操作"));
            auto *del = menu->findChild<QAction *>(QStringLiteral("M001_Del"));
            QCOMPARE(del->text(), QStringLiteral("删除条件"));
            // The menu is closed first and its action triggered directly, so the removal does not
            // depend on where the menu popped up.
            menu->hide();
            del->trigger();
            QCOMPARE(b.where()->rows(), 2);

            // Takes the last condition row. With only the heading left the expression is empty and
            // "<=" is disabled again.
            QTest::keyClick(b.where(), Qt::Key_Delete);
            QCOMPARE(b.where()->rows(), 1);
            QVERIFY(b.shown().isEmpty());
            QVERIFY(!b.button("Cmd_Remove")->isEnabled());
            emit b.where()->customContextMenuRequested(inGrid);
            QVERIFY(!menu->isVisible());
        });
    }

    // With the calling window gone, 查询 delivers nothing and the builder stays open.
    void closedCallerKeepsTheBuilderOpen()
    {
        // No window of this name was opened, so the dialog has no caller to deliver to.
        openBuilder(QStringLiteral("F005_StoreTS"), [](Builder &b) {
            QCOMPARE(b.fields()->rows(), 5);
            b.add(QStringLiteral("货品单位"));
            QTest::mouseClick(b.button("CMD_SERACH"), Qt::LeftButton);
            QVERIFY(b.d->isVisible());
            // A result of 0 is also the value of QDialog::Rejected, so it shows only that the
            // dialog was not accepted; the visibility check before it shows that it is still open.
            QCOMPARE(b.d->result(), 0);
        });
    }
};

// Both classes have Q_OBJECT inside a .cpp file, so their moc output must be included after them
// at the end.
NORLO_TEST(TestQueryExpression)
NORLO_TEST(TestQueryBuilder)
#include "tst_querybuilder.moc"
