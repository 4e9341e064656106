/*
 * Drives the main window through its menu: each data row finds an action by object name, triggers
 * it and checks the catalog list window that windows::findOpen() then reports. initTestCase()
 * prepares the ini file, the process interception and the sign-in before the main window is shown,
 * and cleanupTestCase() takes these down in reverse. Nothing here closes a list window between two
 * rows, so the rows rely on each noun naming a different window. Member cards and the company
 * profile are checked apart from the table.
 */
#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/frames.h"
#include "core/process.h"
#include "core/shell/mainwindow.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/report/report.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

using catalogs::CatalogListWindow;

// The main window's menu items open the code-table list windows and the trees under their menu
// keys, each once, with its template and the demonstration book's rows.
class TestCatalogMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>(true);
        QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/app/system.ini"), iniPath());
        // QFile::copy() carries the permissions of the source over, so a read-only system.ini
        // would give a read-only copy; the owner's write permission is set before writeIniValue()
        // changes the file.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
        writeIniValue(QStringLiteral("system"), QStringLiteral("BackupFolder"),
                      m_fixture->path(QStringLiteral("backups")), iniPath());
        core::processseam::intercept(true);
        m_fixture->signInWithAllRights();
        session().messOff = 1;
        core::showMainWindow();
        QVERIFY(core::mainWindow());
    }

    void cleanupTestCase()
    {
        // The window goes first, while the interception and the fixture it was created under are
        // still in place.
        delete core::mainWindow();
        core::processseam::intercept(false);
        m_fixture.reset();
    }

    void menuItemOpensTheList_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("itemCaption");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstNode"); // a tree: its root and first node
        // Rows that leave out firstNode get an empty string, which sends the test down its
        // record-count branch; a filled one selects the tree branch.
        const auto row = [](const char *key, const char *item, const char *noun,
                            const char *caption, const char *firstNode = "") {
            QTest::newRow(key) << QString(key) << QString::fromUtf8(item) << QString(noun)
                               << QString::fromUtf8(caption) << QString::fromUtf8(firstNode);
        };
        row("M001_Area", "地区资料", "Area", "地区资料");
        row("M001_Store", "仓库名称", "Store", "仓库资料");
        // Key and noun are separate columns because they can differ: M001_Bank has to open
        // F001_Account with R001_Account.grf, just as M001_Dep leads to Department.
        row("M001_Bank", "帐号资料", "Account", "帐户资料");
        row("M001_PayType", "收付方式", "PayType", "收付类别");
        row("M001_IncomeType", "收支类别", "IncomeType", "收支类别");
        row("M001_AccItem", "会计科目", "AccItem", "会计科目");
        row("M001_Duty", "职务资料", "Duty", "职务资料");
        row("M001_JobTitle", "职称资料", "JobTitle", "职称资料");
        row("M001_WorkType", "工种资料", "WorkType", "工种类别");
        row("M001_Nation", "民族资料", "Nation", "民族资料");
        row("M001_NativePlace", "籍贯资料", "NativePlace", "籍贯资料");
        row("M001_Dimission", "离职资料", "Dimission", "离职类别");
        row("M001_GoodsType", "货品类别", "GoodsType", "货品类型", "商品类型/五金工具");
        row("M001_Dep", "部门资料", "Department", "部门资料", "诺洛演示贸易有限公司/总经理室");
        row("M002_MemberGrade", "等级设置", "MemberGrade", "级别设置");
        row("M001_MemberScore", "积分设置", "MemberScore", "积分换算");
    }

    void menuItemOpensTheList()
    {
        QFETCH(QString, menuKey);
        QFETCH(QString, itemCaption);
        QFETCH(QString, noun);
        QFETCH(QString, caption);
        QFETCH(QString, firstNode);
        QAction *item = core::mainWindow()->findChild<QAction *>(menuKey);
        QVERIFY(item);
        QCOMPARE(item->text(), itemCaption);
        QVERIFY(item->isEnabled());
        item->trigger();
        // Null both when no window of that name is open and when the open one is of another class,
        // so the check below covers either case.
        auto *list =
            dynamic_cast<CatalogListWindow *>(windows::findOpen(QStringLiteral("F001_") + noun));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), caption);
        QCOMPARE(QFileInfo(list->report()->fileName()).fileName(),
                 QStringLiteral("R001_") + noun + QStringLiteral(".grf"));
        if (firstNode.isEmpty()) {
            QVERIFY(list->report()->recordCount() > 0);
        } else {
            QTreeWidgetItem *root =
                list->findChild<QTreeWidget *>(QStringLiteral("Dtv"))->topLevelItem(0);
            // Root and first child are joined with a slash: 商品类型 with 五金工具 below it gives
            // 商品类型/五金工具, as the GoodsType row expects.
            QCOMPARE(root->text(0) + u'/' + root->child(0)->text(0), firstNode);
        }
        item->trigger();
        QCOMPARE(windows::findOpen(QStringLiteral("F001_") + noun), list);
    }

    // The member cards open in a grid of their own; the company profile opens modally.
    void memberCardsAndCompany()
    {
        QAction *cards =
            core::mainWindow()->findChild<QAction *>(QStringLiteral("M001_MemberInfo"));
        QVERIFY(cards);
        cards->trigger();
        QWidget *list = windows::findOpen(QStringLiteral("F001_MemberInfo"));
        QVERIFY(list);
        QCOMPARE(list->findChild<Grid *>(QStringLiteral("FG"))->rows(), 5);

        QString name;
        // The handler is set before the trigger because a modal dialog holds trigger() until it
        // closes. A failed QCOMPARE leaves only the lambda; name then stays empty and the
        // comparison after the trigger fails as well.
        msg::seam::onNextDialog([&name](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F001_Company"));
            name = d->findChild<QLineEdit *>(QStringLiteral("TxtCnName"))->text();
        });
        core::mainWindow()->findChild<QAction *>(QStringLiteral("M001_Company"))->trigger();
        QCOMPARE(name, QStringLiteral("诺洛演示贸易有限公司"));
    }
};

NORLO_TEST(TestCatalogMenu)
#include "tst_catalogmenu.moc"
