#include "support/testmain.h"

#include "support/roadfixture.h"

#include "core/shell/mainwindow.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/signinwindow.h"
#include "core/startup/startuproad.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/report/design/reportdesignerdialog.h"
#include "platform/report/design/templatedesigner.h"
#include "platform/report/report.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Every entry under the folder with its size, time and rights: a file written, added or
// removed shows.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(QDir(folder).relativeFilePath(info.filePath()))
                           .arg(info.isDir() ? 0 : info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch())
                           .arg(int(info.permissions()), 0, 16));
    }
    entries.sort();
    return entries;
}

// The rights a read-only installation has (or the ordinary ones back).
void makeReadOnly(const QString &folder, bool readOnly)
{
    const auto rights = [readOnly](bool dir) {
        QFile::Permissions p = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (dir) {
            p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        }
        return readOnly ? p : p | QFile::WriteOwner;
    };
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList all{folder};
    while (it.hasNext()) {
        all.append(it.next());
    }
    for (const QString &path : std::as_const(all)) {
        QFile::setPermissions(path, rights(QFileInfo(path).isDir()));
    }
}

} // namespace

// The program folder is the installation's: read-only, shared by every user of the computer.
// A user who has never run the program (fresh configuration and data folders) gets through
// the whole road and saves a report design without a byte written there.
class TestReadOnlyProgramFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadFixture> f;

private slots:
    void init() { f = std::make_unique<RoadFixture>(); }
    void cleanup()
    {
        makeReadOnly(f->programFolder(), false);
        f.reset();
    }

    void aWholeRoadAndADesignerSaveWriteNothingThere()
    {
        const QString shippedTemplate = f->programFile("Report/R001_Area.grf");
        QDir().mkpath(f->programFile("Report"));
        QVERIFY(QFile::copy(QStringLiteral(NORLO_PROGRAM_DIR "/Report/R001_Area.grf"),
                            shippedTemplate));
        makeReadOnly(f->programFolder(), true);
        const QStringList before = snapshot(f->programFolder());
        protect::setKeyFile(QString()); // the user's own, in the data folder

        core::startRoad();
        auto *chooser = RoadFixture::shown<BookChooserWindow>();
        QVERIFY(chooser);
        chooser->grid()->setCurrentCell(1, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        f->passSplashTime();
        auto *signIn = RoadFixture::shown<SignInWindow>();
        QVERIFY(signIn);
        signIn->findChild<QLineEdit *>("T_User_No")->setText("admin");
        signIn->findChild<QLineEdit *>("T_User_Password")->setText("admin");
        QTest::mouseClick(signIn->findChild<QWidget *>("CMD_Login"), Qt::LeftButton);
        QVERIFY(core::mainWindow());
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));

        // The list's designer, as the list window opens it, saves the user's own template,
        // which shadows the shipped one from then on.
        {
            report::ReportDesignerDialog designer;
            designer.RePath = report::templateFile("R001_Area.grf");
            QCOMPARE(designer.RePath, shippedTemplate);
            designer.show();
            designer.designer()->select({report::design::TemplateDesigner::Node::Grid});
            QTest::mouseClick(designer.findChild<QToolButton *>("Cmd_ColumnAdd"), Qt::LeftButton);
            QTest::mouseClick(designer.findChild<QToolButton *>("Cmd_Save"), Qt::LeftButton);
            QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功设置"));
        }
        const QString own = QDir(f->dataFolder()).filePath("Report/R001_Area.grf");
        QVERIFY(QFile::exists(own));
        QCOMPARE(report::templateFile("r001_area.GRF"), own);

        // What the road wrote is the user's: the settings, the key, the books.
        QVERIFY(QFile::exists(f->dataFolder() + "/machine.key"));
        QCOMPARE(readIniValue("SYSTEM", "Crun", iniPath()), QStringLiteral("1"));
        QVERIFY(iniPath().startsWith(f->configFolder()));
        QVERIFY(localstore::path().startsWith(f->configFolder()));
        for (const QString &folder : {f->configFolder(), f->dataFolder()}) {
            QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0); // group, others
        }
        QCOMPARE(snapshot(f->programFolder()), before);
    }
};

NORLO_TEST(TestReadOnlyProgramFolder)
#include "tst_programfolder.moc"
