/*
 * Triggers the main window's two partner items and inspects the list windows that come up. Both
 * data rows share one fixture, one ini file and one main window, built in initTestCase();
 * cleanupTestCase() deletes the window before the fixture. Each row names the item's object, its
 * caption, the noun its list goes by and the number of partners expected.
 */
#include "support/testmain.h"

#include "partnerfixture.h"

#include "core/process.h"
#include "core/shell/mainwindow.h"
#include "goods/partners/partnerlistwindow.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/report/report.h"

#include <QAction>
#include <QFileInfo>

// The main window's items 客户资料 and 供应商资料 open the partner lists, each once, with their
// templates and the demonstration book's partners.
class TestPartnerMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<partnertest::Fixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<partnertest::Fixture>();
        QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/app/system.ini"), iniPath());
        // QFile::copy carries the source's permissions over, so a read-only system.ini would give
        // a read-only copy, and the value written next needs the owner's write right.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
        writeIniValue(QStringLiteral("system"), QStringLiteral("BackupFolder"),
                      m_fixture->path(QStringLiteral("backups")), iniPath());
        core::processseam::intercept(true);
        session().messOff = 1;
        core::showMainWindow();
        QVERIFY(core::mainWindow());
    }

    void cleanupTestCase()
    {
        delete core::mainWindow();
        core::processseam::intercept(false);
        m_fixture.reset();
    }

    void menuItemOpensTheList_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("itemCaption");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<int>("rows");
        QTest::newRow("clients") << "M001_Client"
                                 << "客户资料"
                                 << "Client" << 4;
        QTest::newRow("suppliers") << "M001_Supplier"
                                   << "供应商资料"
                                   << "Supplier" << 3;
    }

    void menuItemOpensTheList()
    {
        QFETCH(QString, menuKey);
        QFETCH(QString, itemCaption);
        QFETCH(QString, noun);
        QFETCH(int, rows);
        QAction *item = core::mainWindow()->findChild<QAction *>(menuKey);
        QVERIFY(item);
        QCOMPARE(item->text(), itemCaption);
        QVERIFY(item->isEnabled());
        item->trigger();
        // The noun makes both names: Client gives the window F001_Client here and the template
        // R001_Client.grf below.
        auto *list = dynamic_cast<partners::PartnerListWindow *>(
            windows::findOpen(QStringLiteral("F001_") + noun));
        QVERIFY(list);
        QCOMPARE(QFileInfo(list->report()->fileName()).fileName(),
                 QStringLiteral("R001_") + noun + QStringLiteral(".grf"));
        // The grid counts its header row, so four clients make five rows.
        QCOMPARE(testui::child<Grid>(list, "FG")->rows(), rows + 1);
        // The list is still open, so the second trigger must lead to the same pointer.
        item->trigger();
        QCOMPARE(windows::findOpen(QStringLiteral("F001_") + noun), list);
    }
};

NORLO_TEST(TestPartnerMenu)
#include "tst_partnermenu.moc"
