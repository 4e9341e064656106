#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/codetables.h"
#include "catalogs/frames.h"
#include "platform/memobox.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using catalogs::CatalogEditWindow;
using catalogs::CatalogListWindow;
using catalogtest::visibleButtons;
using testbook::value;
using testui::child;
using testui::click;
using testui::replaceText;

namespace {

// The area list window, noting what each fetch hands to the list procedure.
class RecordingList : public CatalogListWindow
{
public:
    using CatalogListWindow::CatalogListWindow;
    QList<QStringList> calls;

protected:
    QSqlQuery fetchRows(int index, const QString &text) override
    {
        calls.append({QString::number(index), text});
        return CatalogListWindow::fetchRows(index, text);
    }
};

const catalogs::CodeTable &areaTable()
{
    for (const catalogs::CodeTable &t : catalogs::codeTables()) {
        if (t.noun == QLatin1String("Area")) {
            return t;
        }
    }
    qFatal("no area table");
}

int areaCount()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM T001_Area")).toInt();
}

QString areaName(int id)
{
    return value(QStringLiteral("SELECT Area_Name FROM T001_Area WHERE Area_ID = ?"), {id})
        .toString();
}

} // namespace

// The area catalog driven as an operator uses it: add, save and add, change, search, delete,
// with the messages, the focus and the rows written.
class TestAreaCatalog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;
    RecordingList *m_list = nullptr;

    RecordingList *openList()
    {
        const catalogs::ListWindowConfig config = areaTable().list;
        windows::registerWindow({config.name, config.menuKey, windows::Kind::Child,
                                 [config](QWidget *parent) -> QWidget * {
                                     auto *w = new RecordingList(config, parent);
                                     w->load();
                                     return w;
                                 }});
        return dynamic_cast<RecordingList *>(windows::open(QStringLiteral("M001_Area")));
    }

    bool enabled(const char *key) const { return m_list->button(QLatin1String(key))->isEnabled(); }
    void press(const char *key) { m_list->button(QLatin1String(key))->trigger(); }

    QTableView *view() const
    {
        return m_list->findChild<report::ReportViewer *>(QStringLiteral("GR"))->view();
    }

    // A click on the viewer's row of a record.
    void selectRecord(int record)
    {
        auto *viewer = m_list->findChild<report::ReportViewer *>(QStringLiteral("GR"));
        const QModelIndex index = view()->model()->index(viewer->rowOfRecord(record), 1);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(index).center());
    }

    QStringList shownNames() const
    {
        QStringList names;
        report::Report *r = m_list->report();
        for (int i = 0; i < r->recordCount(); ++i) {
            names.append(r->value(i, r->fieldIndex(QStringLiteral("Area_Name"))).toString());
        }
        return names;
    }

    static QStringList items(QComboBox *combo)
    {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) {
            list.append(combo->itemText(i));
        }
        return list;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        msg::seam::reset();
        m_list = openList();
        QVERIFY(m_list);
    }

    void cleanup()
    {
        m_list = nullptr;
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void opensEmpty()
    {
        QCOMPARE(m_list->windowTitle(), QStringLiteral("地区资料"));
        // The first fetch runs before the search field has its item.
        QCOMPARE(m_list->calls, QList<QStringList>({{"-1", ""}}));
        QCOMPARE(m_list->currentRecordId(), 0);
        QVERIFY(enabled("M_ADD"));
        QVERIFY(!enabled("M_EDIT"));
        QVERIFY(!enabled("M_DEL"));
        QVERIFY(enabled("M_EXIT"));
        auto *field = child<QComboBox>(m_list, "C_Search_Field");
        QCOMPARE(field->currentText(), QStringLiteral("请选择"));
        QCOMPARE(items(field), QStringList({"地区名称"}));
    }

    void addChangeSearchDelete()
    {
        // 新增: a name of blanks is refused, then the area is written as typed.
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("地区资料"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("地区资料录入"));
            QCOMPARE(visibleButtons(d), QStringList({"CMD_SAVE_AND_ADD", "Cmd_Add", "CMD_CANCEL"}));
            auto *name = child<QLineEdit>(d, "T_AREA_NAME");
            auto *remark = child<MemoBox>(d, "T_Area_Remark");
            replaceText(name, QStringLiteral("   "));
            replaceText(remark, QStringLiteral("两广"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:地区名称不能为空."));
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
            QCOMPARE(msg::seam::shown().last().title, QStringLiteral("提示"));
            QCOMPARE(d->focusWidget(), name);
            QVERIFY(d->isVisible());
            QCOMPARE(areaCount(), 0);

            replaceText(name, QStringLiteral(" 华南 "));
            remark->setPlainText(QStringLiteral("两广\n海南"));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录添加成功!"));
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
            QVERIFY(!d->isVisible());
        });
        const int fetches = int(m_list->calls.size());
        press("M_ADD");
        QCOMPARE(areaName(1), QStringLiteral(" 华南 "));
        QCOMPARE(value("SELECT Area_Remark FROM T001_Area WHERE Area_ID = 1").toString(),
                 QStringLiteral("两广\n海南"));
        QCOMPARE(value("SELECT Upd_User FROM T001_Area WHERE Area_ID = 1").toString(),
                 QStringLiteral("chen"));
        const QString stamp =
            testengine::storedText(value("SELECT Upd_Date FROM T001_Area WHERE Area_ID = 1"));
        QVERIFY2(stamp.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "))) &&
                     QRegularExpression(QStringLiteral("^\\S+ \\d\\d:\\d\\d:\\d\\d$"))
                         .match(stamp)
                         .hasMatch(),
                 qPrintable(stamp));
        // The list fetched again with its search, and its first row is current.
        QCOMPARE(m_list->calls.size(), fetches + 1);
        QCOMPARE(m_list->currentRecordId(), 1);
        QVERIFY(enabled("M_EDIT"));
        QVERIFY(enabled("M_DEL"));

        // 保存并新增 twice: two rows with consecutive ids and a third, empty window.
        msg::seam::onNextDialog([](QDialog *d) {
            replaceText(child(d, "T_AREA_NAME"), QStringLiteral("华东"));
            click(d, "CMD_SAVE_AND_ADD");
        });
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("地区资料录入"));
            QVERIFY(child<QLineEdit>(d, "T_AREA_NAME")->text().isEmpty());
            replaceText(child(d, "T_AREA_NAME"), QStringLiteral("华北"));
            click(d, "CMD_SAVE_AND_ADD");
        });
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(child<QLineEdit>(d, "T_AREA_NAME")->text().isEmpty());
            replaceText(child(d, "T_AREA_NAME"), QStringLiteral("不要的"));
            click(d, "CMD_CANCEL");
        });
        press("M_ADD");
        QCOMPARE(areaCount(), 3);
        QCOMPARE(areaName(2), QStringLiteral("华东"));
        QCOMPARE(areaName(3), QStringLiteral("华北"));
        QCOMPARE(shownNames(), QStringList({" 华南 ", "华东", "华北"}));

        // 修改 acts on the row chosen in the viewer; afterwards the first row is current.
        selectRecord(1);
        QCOMPARE(m_list->currentRecordId(), 2);
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("地区资料"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("地区资料修改"));
            QCOMPARE(visibleButtons(d), QStringList({"CMD_EDIT", "CMD_CANCEL"}));
            auto *name = child<QLineEdit>(d, "T_AREA_NAME");
            QCOMPARE(name->text(), QStringLiteral("华东"));
            QVERIFY(child<MemoBox>(d, "T_Area_Remark")->toPlainText().isEmpty());
            replaceText(name, QStringLiteral("华东区"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:记录修改成功!"));
            QVERIFY(!d->isVisible());
        });
        press("M_EDIT");
        QCOMPARE(areaName(2), QStringLiteral("华东区"));
        QCOMPARE(areaCount(), 3);
        QCOMPARE(m_list->currentRecordId(), 1);
        QCOMPARE(view()->currentIndex().row(), 0);

        // Searching: choosing the field collects each name once, in the order first seen.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) VALUES (4, '西南')"));
        auto *field = child<QComboBox>(m_list, "C_Search_Field");
        auto *text = child<QComboBox>(m_list, "C_Search_Text");
        text->setEditText(QStringLiteral("旧的"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(m_list->calls.last(), QStringList({"0", ""}));
        QCOMPARE(text->currentText(), QString());
        QCOMPARE(items(text), QStringList({" 华南 ", "华东区", "华北", "西南"}));

        text->setEditText(QStringLiteral(" 华 "));
        QTest::mouseClick(child<QToolButton>(m_list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(m_list->calls.last(), QStringList({"0", "华"}));
        QCOMPARE(shownNames(), QStringList({" 华南 ", "华东区", "华北"}));
        QCOMPARE(items(text).size(), 4);
        QCOMPARE(text->currentText(), QStringLiteral(" 华 "));

        // Blanks alone search for nothing.
        text->setEditText(QStringLiteral("   "));
        QTest::mouseClick(child<QToolButton>(m_list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(m_list->calls.last(), QStringList({"0", ""}));
        QCOMPARE(shownNames().size(), 4);

        // Text typed over the chosen field leaves no field chosen; the column stays.
        testui::typeText(field->lineEdit(), QStringLiteral("x"));
        text->setEditText(QStringLiteral("华"));
        QTest::mouseClick(child<QToolButton>(m_list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(m_list->calls.last(), QStringList({"-1", "华"}));
        QCOMPARE(m_list->searchColumn(), QStringLiteral("Area_Name"));
        QCOMPARE(shownNames().size(), 4);

        // 删除: No keeps the row, Yes deletes the row chosen.
        selectRecord(3);
        QCOMPARE(m_list->currentRecordId(), 4);
        msg::seam::setNextAnswer(msg::No);
        press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("确认要删除记录吗?"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Question);
        QCOMPARE(msg::seam::shown().last().buttons, msg::Yes | msg::No);
        QCOMPARE(msg::seam::shown().last().defaultButton, msg::No);
        QCOMPARE(areaCount(), 4);
        msg::seam::setNextAnswer(msg::Yes);
        press("M_DEL");
        QCOMPARE(areaCount(), 3);
        QVERIFY(!shownNames().contains(QStringLiteral("西南")));
        QCOMPARE(m_list->currentRecordId(), 1);

        // Deleting the rows one by one leaves an empty list.
        for (int left = 3; left > 0; --left) {
            msg::seam::setNextAnswer(msg::Yes);
            press("M_DEL");
        }
        QCOMPARE(areaCount(), 0);
        QCOMPARE(m_list->currentRecordId(), 0);
        QVERIFY(!enabled("M_EDIT"));
        QVERIFY(!enabled("M_DEL"));
        QVERIFY(enabled("M_ADD"));
    }

    // The search box searches for what was typed, never for a collected text that begins
    // with it; Enter in the box runs the search.
    void typedTextIsSearchedAsTyped()
    {
        for (const char *name : {"华南", "华东", "华北", "西南", "Abc"}) {
            sql::exec(sql::mainConnection(),
                      QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) "
                                     "SELECT COALESCE(MAX(Area_ID), 0) + 1, ? FROM T001_Area"),
                      {QString::fromUtf8(name)});
        }
        QVERIFY(QTest::qWaitForWindowActive(m_list->window()));
        auto *field = child<QComboBox>(m_list, "C_Search_Field");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        auto *text = child<QComboBox>(m_list, "C_Search_Text");
        QCOMPARE(items(text).size(), 5);

        const QList<QPair<QString, QStringList>> cases = {
            {QStringLiteral("华"), {"华南", "华东", "华北"}},
            {QStringLiteral("a"), {"Abc"}},
            {QStringLiteral("南"), {"华南", "西南"}},
        };
        for (const auto &[typed, found] : cases) {
            text->lineEdit()->setFocus();
            text->lineEdit()->clear();
            testui::typeText(text->lineEdit(), typed);
            QCOMPARE(text->currentText(), typed);
            QTest::keyClick(text->lineEdit(), Qt::Key_Return);
            QCOMPARE(m_list->calls.last(), QStringList({"0", typed}));
            QCOMPARE(shownNames(), found);
        }
    }

    // Scrolls the list to its end until it has read every row.
    void scrollToEnd()
    {
        while (view()->model()->canFetchMore({})) {
            view()->scrollToBottom();
            QCoreApplication::processEvents();
        }
    }

    // A list of several batches (a million areas take the same road): the first screen at
    // once, the rest only as the list scrolls to them, never while it sits idle; a delete
    // while rows are left, the search, the search texts, the PDF and the export all see every
    // row, on both engines.
    void aLongListShowsAtOnceAndStaysWhole()
    {
        const int count = 2 * report::Report::FirstBatch + 123;
        sql::exec(sql::mainConnection(),
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < ?) INSERT INTO T001_Area (Area_ID, Area_Name) "
                                 "SELECT i, '地区' || i FROM n"),
                  {count});
        report::Report *r = m_list->report();
        auto *field = child<QComboBox>(m_list, "C_Search_Field");
        auto *text = child<QComboBox>(m_list, "C_Search_Text");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down); // the name field chosen: fetched again
        QVERIFY(r->isReading());
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);
        QCOMPARE(view()->model()->rowCount(), report::Report::FirstBatch);
        QCOMPARE(m_list->currentRecordId(), 1);
        QVERIFY(enabled("M_EDIT"));
        QCOMPARE(text->count(), report::Report::FirstBatch);
        // The drop-down offers the names of the rows not read yet too, without reading them:
        // it opens on those it holds and reads the others as it is scrolled to its end.
        text->showPopup();
        QCOMPARE(text->count(), report::Report::FirstBatch);
        QAbstractItemView *names = text->view();
        while (names->model()->canFetchMore({})) {
            names->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QCOMPARE(text->count(), count);
        QCOMPARE(text->itemText(0), QStringLiteral("地区1"));
        QCOMPARE(text->itemText(count - 1), QStringLiteral("地区%1").arg(count));
        text->hidePopup();
        QTest::qWait(300); // idle: nothing more is read
        QVERIFY(r->isReading());
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);
        scrollToEnd();
        QCOMPARE(r->recordCount(), count);
        QCOMPARE(shownNames().last(), QStringLiteral("地区%1").arg(count));
        QCOMPARE(view()->model()->rowCount(), count);

        // The search asks the book: a row far past the first screen is found at once.
        text->setEditText(QStringLiteral("地区%1").arg(count - 1));
        QTest::keyClick(text->lineEdit(), Qt::Key_Return);
        QCOMPARE(shownNames(), QStringList{QStringLiteral("地区%1").arg(count - 1)});
        QVERIFY(!r->isReading());
        text->lineEdit()->clear(); // the whole list again, from its first rows
        QTest::keyClick(text->lineEdit(), Qt::Key_Return);
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);
        QVERIFY(r->isReading());

        // A delete while rows are left unread: the list, read on a connection of its own, is
        // fetched again after it; nothing is lost.
        selectRecord(5);
        QCOMPARE(m_list->currentRecordId(), 6);
        msg::seam::setNextAnswer(msg::Yes);
        press("M_DEL");
        QCOMPARE(msg::seam::shown().size(), 1); // the question alone, no error
        QCOMPARE(areaCount(), count - 1);
        scrollToEnd();
        QVERIFY(!r->isReading());
        QCOMPARE(r->recordCount(), count - 1);
        QCOMPARE(shownNames().last(), QStringLiteral("地区%1").arg(count));
        QVERIFY(!shownNames().contains(QStringLiteral("地区6")));
        QCOMPARE(text->count(), count); // every name once, the deleted one from before
        QVERIFY(text->findText(QStringLiteral("地区%1").arg(count)) >= 0);
        QCOMPARE(text->currentText(), QString());

        // What is printed and exported is the whole list, fetched afresh.
        m_list->refreshList();
        QVERIFY(r->isReading());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("areas.pdf"));
        QVERIFY(r->exportPdf(pdf));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY(printed.contains(QStringLiteral("地区%1\n").arg(count)));
        QCOMPARE(printed.count(QRegularExpression(QStringLiteral("地区\\d+"))), count - 1);
        m_list->refreshList();
        const QString xlsx = dir.filePath(QStringLiteral("areas.xlsx"));
        QVERIFY(r->exportExcel(xlsx, false, false));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(60000));
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY(sheet.contains(QStringLiteral("<row r=\"%1\"").arg(count)));
        QVERIFY(!sheet.contains(QStringLiteral("<row r=\"%1\"").arg(count + 1)));
        QCOMPARE(msg::seam::shown().size(), 1);
    }
};

NORLO_TEST(TestAreaCatalog)
#include "tst_arealist.moc"
