#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/frames.h"
#include "platform/memobox.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using catalogs::CatalogListWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

void exec(const QString &statement, const QVariantList &params = {})
{
    sql::exec(sql::mainConnection(), statement, params);
}

int count(const char *table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
}

} // namespace

// The frames' behaviour beyond the everyday road: what the book refuses, rows that vanish,
// the keyboard, rights, the viewer's row across a preview, the designer and the refresh rules.
class TestCatalogFrames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

    CatalogListWindow *open(const char *key)
    {
        return dynamic_cast<CatalogListWindow *>(windows::open(QLatin1String(key)));
    }

    void addAreas(const QStringList &names)
    {
        for (const QString &name : names) {
            exec(QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) "
                                "SELECT COALESCE(MAX(Area_ID), 0) + 1, ? FROM T001_Area"),
                 {name});
        }
    }

    static void selectRecord(CatalogListWindow *list, int record, int column = 1)
    {
        auto *viewer = list->findChild<report::ReportViewer *>(QStringLiteral("GR"));
        QTableView *view = viewer->view();
        const QModelIndex index = view->model()->index(viewer->rowOfRecord(record), column);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        msg::seam::reset();
    }

    void cleanup()
    {
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // A delete, a save or a list the book refuses shows the book's own message under a
    // sentence saying what happened, and no success.
    void bookRefusalsAreShown()
    {
        addAreas({"华南", "华东"});
        testengine::refuse(sql::mainConnection(), "Keep_Area", "DELETE", "T001_Area",
                           "该地区已被客户引用");
        CatalogListWindow *list = open("M001_Area");
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("提示:删除失败,记录没有删除。")));
        QVERIFY(msg::seam::lastText().endsWith(QStringLiteral("\n该地区已被客户引用")));
        QCOMPARE(msg::seam::shown().last().title, QStringLiteral("提示"));
        QCOMPARE(count("T001_Area"), 2);

        testengine::refuse(sql::mainConnection(), "No_Area", "INSERT", "T001_Area", "地区已满");
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_AREA_NAME"), QStringLiteral("西南"));
            click(d, "CMD_SAVE_AND_ADD");
            QVERIFY(msg::seam::lastText().startsWith(
                QStringLiteral("提示:保存失败,没有写入任何内容。")));
            QVERIFY(msg::seam::lastText().endsWith(QStringLiteral("\n地区已满")));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_AREA_NAME")->text(), QStringLiteral("西南"));
            click(d, "CMD_CANCEL");
        });
        list->button(QStringLiteral("M_ADD"))->trigger();
        QCOMPARE(count("T001_Area"), 2);
        for (const msg::seam::Shown &shown : msg::seam::shown()) {
            QVERIFY(!shown.text.contains(QStringLiteral("成功")));
        }

        // A list procedure that fails: its message, and nothing to change or delete.
        exec(QStringLiteral("ALTER TABLE T001_Area RENAME TO T001_Area_Old"));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QVERIFY2(
            msg::seam::lastText().startsWith(QStringLiteral("提示:资料读取失败")) &&
                msg::seam::lastText().contains(QStringLiteral("T001_Area"), Qt::CaseInsensitive),
            qPrintable(msg::seam::lastText()));
        QCOMPARE(list->currentRecordId(), 0);
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_DEL"))->isEnabled());
    }

    // A row another operator deleted: "EDIT" says so instead of opening, and a save over it
    // says so instead of reporting success.
    void vanishedRows()
    {
        addAreas({"华南", "华东"});
        CatalogListWindow *list = open("M001_Area");
        exec(QStringLiteral("DELETE FROM T001_Area WHERE Area_ID = 1"));
        list->button(QStringLiteral("M_EDIT"))->trigger();
        QCOMPARE(msg::seam::lastText(), QString("提示:该记录已不存在,可能已被其他用户删除."));
        // The list fetched again and no longer offers the row.
        QCOMPARE(list->currentRecordId(), 2);

        msg::seam::onNextDialog([](QDialog *d) {
            exec(QStringLiteral("DELETE FROM T001_Area WHERE Area_ID = 2"));
            typeText(child(d, "T_AREA_NAME"), QStringLiteral("区"));
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QString("提示:该记录已不存在,可能已被其他用户删除."));
            QVERIFY(d->isVisible());
        });
        list->button(QStringLiteral("M_EDIT"))->trigger();
        QCOMPARE(count("T001_Area"), 0);
    }

    void editWindowDetails()
    {
        addAreas({"华南"});
        exec(QStringLiteral("UPDATE T001_Area SET Area_Remark = NULL"));
        exec(QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) VALUES (5, '西北')"));

        // A Null column shows as an empty box.
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "T_AREA_NAME")->text(), QStringLiteral("华南"));
            QVERIFY(child<MemoBox>(d, "T_Area_Remark")->toPlainText().isEmpty());
        });
        catalogs::runEditWindow(QStringLiteral("F001_Area_Auto"), 1, QStringLiteral("EDIT"));

        // "ADD" ignores the record id handed over: the id is the largest + 1 at the save.
        // Enter walks on from the name box and starts a new line in the remark box; Esc does
        // not throw the typing away; the remark box takes 100 characters.
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto *name = child<QLineEdit>(d, "T_AREA_NAME");
            auto *remark = child<MemoBox>(d, "T_Area_Remark");
            QVERIFY(name->text().isEmpty());
            name->setFocus();
            typeText(name, QStringLiteral("东北"));
            QTest::keyClick(name, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), remark);
            typeText(remark, QStringLiteral("辽宁\n吉林"));
            QCOMPARE(remark->toPlainText(), QStringLiteral("辽宁\n吉林"));
            QTest::keyClick(remark, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            remark->setFocus();
            typeText(remark, QString(120, u'x'));
            QCOMPARE(remark->toPlainText().size(), 100);
            remark->setPlainText(QStringLiteral("辽宁\n吉林"));
            click(d, "Cmd_Add");
        });
        const windows::QuickAddResult added =
            catalogs::runEditWindow(QStringLiteral("F001_Area_Auto"), 1, QStringLiteral("ADD"));
        QCOMPARE(added.id.toInt(), 6);
        QCOMPARE(value(QStringLiteral("SELECT Area_Remark FROM T001_Area WHERE Area_ID = 6")),
                 QVariant(QStringLiteral("辽宁\n吉林")));
        QCOMPARE(value(QStringLiteral("SELECT Area_Name FROM T001_Area WHERE Area_ID = 1")),
                 QVariant(QStringLiteral("华南")));
    }

    // 修改 and 删除 act on the row chosen in the viewer, also after a preview fetched again.
    void previewKeepsTheChosenRow()
    {
        addAreas({"华南", "华东", "华北"});
        CatalogListWindow *list = open("M001_Area");
        selectRecord(list, 1);
        QCOMPARE(list->currentRecordId(), 2);
        msg::seam::onNextDialog(
            [](QDialog *d) { QCOMPARE(d->objectName(), QStringLiteral("F_ReportPreview")); });
        list->button(QStringLiteral("M_PREVIEW"))->trigger();
        QCOMPARE(list->currentRecordId(), 2);
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "T_AREA_NAME")->text(), QStringLiteral("华东"));
        });
        list->button(QStringLiteral("M_EDIT"))->trigger();
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM T001_Area WHERE Area_ID = 2")), 0);
        QCOMPARE(count("T001_Area"), 2);
    }

    // Rows another operator deleted meanwhile: a preview fetches afresh and keeps the record
    // chosen by its id (not the row at its place), or leaves none chosen when it is gone.
    void previewKeepsTheRecordNotItsPlace()
    {
        addAreas({"华南", "华东", "华北"});
        CatalogListWindow *list = open("M001_Area");
        auto *viewer = list->findChild<report::ReportViewer *>(QStringLiteral("GR"));
        const auto highlighted = [&] {
            const int record = viewer->currentRecord();
            return record < 0 ? QString()
                              : list->report()
                                    ->value(record, list->report()->fieldIndex("Area_Name"))
                                    .toString();
        };
        const auto preview = [&] {
            msg::seam::onNextDialog([](QDialog *) {});
            list->button(QStringLiteral("M_PREVIEW"))->trigger();
        };
        const sql::ScopedConnection other(session().currentDatabase);
        selectRecord(list, 1);
        sql::exec(other.db(), QStringLiteral("DELETE FROM T001_Area WHERE Area_ID = 1"));
        preview();
        QCOMPARE(list->report()->recordCount(), 2);
        QCOMPARE(highlighted(), QStringLiteral("华东"));
        QCOMPARE(list->currentRecordId(), 2);
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(value(QStringLiteral("SELECT Area_Name FROM T001_Area")).toString(),
                 QStringLiteral("华北"));

        // The chosen record itself gone: nothing is chosen, nothing can be changed or deleted.
        addAreas({"西南"});
        list->refreshList();
        selectRecord(list, 1);
        QCOMPARE(highlighted(), QStringLiteral("西南"));
        sql::exec(other.db(), QStringLiteral("DELETE FROM T001_Area WHERE Area_Name = '西南'"));
        preview();
        QCOMPARE(viewer->currentRecord(), -1);
        QCOMPARE(list->currentRecordId(), 0);
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_DEL"))->isEnabled());
        selectRecord(list, 0);
        QCOMPARE(list->currentRecordId(), 3);
        QVERIFY(list->button(QStringLiteral("M_DEL"))->isEnabled());
    }

    // With no record to act on 修改 and 删除 are off: a template that cannot be read (said
    // so), a preview whose fetch failed; a template without the id column still acts on the
    // id the list procedure returned.
    void noRecordNoEditOrDelete()
    {
        addAreas({"华南", "华东"});
        const QString file = paths::programFolder() + QStringLiteral("/Report/R001_Area.grf");
        QFile::remove(file);
        CatalogListWindow *list = open("M001_Area");
        QVERIFY2(msg::seam::lastText().startsWith(QStringLiteral("提示：列表模板无法读取")) &&
                     msg::seam::lastText().endsWith(QStringLiteral("文件不存在。")),
                 qPrintable(msg::seam::lastText()));
        QCOMPARE(list->currentRecordId(), 0);
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_DEL"))->isEnabled());
        QVERIFY(list->button(QStringLiteral("M_ADD"))->isEnabled());
        list->button(QStringLiteral("M_EXIT"))->trigger();

        // A design without the id column.
        QFile designed(file);
        QVERIFY(designed.open(QIODevice::WriteOnly));
        designed.write(R"({"format": "norlo-report", "fields": [{"name": "Area_Name", "type": 1}],
            "grid": {"columns": [{"field": "Area_Name", "caption": "地区名称"}]}})");
        designed.close();
        list = open("M001_Area");
        selectRecord(list, 1, 0);
        QCOMPARE(list->currentRecordId(), 2);
        msg::seam::setNextAnswer(msg::Yes);
        list->button(QStringLiteral("M_DEL"))->trigger();
        QCOMPARE(value(QStringLiteral("SELECT Area_Name FROM T001_Area")).toString(),
                 QStringLiteral("华南"));

        // A preview whose fetch fails shows no rows and leaves nothing to act on.
        QCOMPARE(list->currentRecordId(), 1);
        exec(QStringLiteral("ALTER TABLE T001_Area RENAME TO T001_Area_Old"));
        msg::seam::onNextDialog([](QDialog *) {});
        list->button(QStringLiteral("M_PREVIEW"))->trigger();
        QVERIFY(msg::seam::lastText().contains(QStringLiteral("T001_Area"), Qt::CaseInsensitive));
        QCOMPARE(list->currentRecordId(), 0);
        QVERIFY(!list->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("M_DEL"))->isEnabled());
        exec(QStringLiteral("ALTER TABLE T001_Area_Old RENAME TO T001_Area"));
    }

    // 设置 opens the designer on the window's template.
    void designerOnTheTemplate()
    {
        QString handed;
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F020_ReportSeting"));
            handed = d->property("RePath").toString();
        });
        open("M001_Duty")->button(QStringLiteral("M_SETREPORT"))->trigger();
        QCOMPARE(handed, paths::programFolder() + QStringLiteral("/Report/R001_Duty.grf"));
    }

    // The toolbar follows the rights asked at opening; a seven-button window never asks the
    // design right.
    void toolBarFollowsRights()
    {
        m_fixture->signIn(31, QStringLiteral("look"), QStringLiteral("只看"),
                          {{QStringLiteral("M001_Area"), QStringLiteral("100000000")},
                           {QStringLiteral("M001_Store"), QStringLiteral("101101101")}});
        CatalogListWindow *areas = open("M001_Area");
        QVERIFY(!areas->button(QStringLiteral("M_ADD"))->isEnabled());
        QVERIFY(!areas->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(areas->button(QStringLiteral("M_EXIT"))->isEnabled());

        addAreas({"华南"});
        exec(QStringLiteral("INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '成品仓')"));
        CatalogListWindow *stores = open("M001_Store");
        const QStringList enabled = {"M_EDIT",  "M_DEL",       "M_PREVIEW",
                                     "M_PRINT", "M_SETREPORT", "M_EXIT"};
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL", "M_CHECK", "M_UNCHECK", "M_PREVIEW",
                                "M_PRINT", "M_EXCEL", "M_SETREPORT", "M_EXIT"}) {
            QCOMPARE(stores->button(QLatin1String(key))->isEnabled(),
                     enabled.contains(QLatin1String(key)));
        }
        // A key without a rights row gets one of "000000000".
        open("M001_Nation");
        QCOMPARE(value(QStringLiteral("SELECT right_str FROM T001_Right WHERE user_id = 31 "
                                      "AND Menu_id = 'M001_Nation'")),
                 QVariant(QStringLiteral("000000000")));
        areas->button(QStringLiteral("M_EXIT"))->trigger();
        QVERIFY(!windows::findOpen(QStringLiteral("F001_Area")));
    }

    // After a save the list fetches again, or is opened, by its rule and the browse right.
    void listRefreshRules()
    {
        // Rule A: from the list window (flag set) the list fetches again ...
        addAreas({"华南"});
        CatalogListWindow *areas = open("M001_Area");
        QCOMPARE(areas->report()->recordCount(), 1);
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_AREA_NAME"), QStringLiteral("华东"));
            click(d, "Cmd_Add");
        });
        areas->button(QStringLiteral("M_ADD"))->trigger();
        QCOMPARE(areas->report()->recordCount(), 2);
        // ... and a quick add that clears the flag leaves it alone.
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_AREA_NAME"), QStringLiteral("华北"));
            click(d, "Cmd_Add");
        });
        const windows::QuickAddResult area = windows::quickAdd(QStringLiteral("F001_Area_Auto"));
        QCOMPARE(area.id.toInt(), 3);
        QCOMPARE(areas->report()->recordCount(), 2);
        QVERIFY(session().listRefreshOnSave);

        // A cash-and-bank quick add leaves the flag set: a closed pay-type list opens.
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_PayType_Name"), QStringLiteral("支票"));
            click(d, "Cmd_Add");
        });
        windows::quickAdd(QStringLiteral("F001_PayType_Auto"), windows::ListRefresh::Allowed);
        auto *payTypes =
            dynamic_cast<CatalogListWindow *>(windows::findOpen(QStringLiteral("F001_PayType")));
        QVERIFY(payTypes);
        QCOMPARE(payTypes->report()->recordCount(), 1);

        // Rule B opens a closed list only for an operator who may browse it.
        m_fixture->signIn(32, QStringLiteral("nobrowse"), QStringLiteral("不看"),
                          {{QStringLiteral("M001_IncomeType"), QStringLiteral("011111111")}});
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_IncomeType_Name"), QStringLiteral("房租"));
            click(d, "Cmd_Add");
        });
        QVERIFY(windows::quickAdd(QStringLiteral("F001_IncomeType_Auto")).added());
        QVERIFY(!windows::findOpen(QStringLiteral("F001_IncomeType")));
        QCOMPARE(count("T001_IncomeType"), 1);

        // A window closed without saving hands nothing back.
        msg::seam::onNextDialog([](QDialog *d) { click(d, "CMD_CANCEL"); });
        QVERIFY(!windows::quickAdd(QStringLiteral("F001_SendType_Auto")).added());
        QVERIFY(!windows::quickAdd(QStringLiteral("F001_Unknown_Auto")).added());
    }
};

NORLO_TEST(TestCatalogFrames)
#include "tst_catalogframes.moc"
