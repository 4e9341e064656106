/*
 * Checks the file helpers: finishing a folder path, telling ordinary files from other entries,
 * asking the desktop for files and programs, and centring a child window. The desktop calls pass
 * through replaceable handlers, so a test can answer them itself and see what was asked. Those
 * handlers are shared by the whole program and are reset after each test.
 */
#include "support/testmain.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. The handlers set below refer
    // to local variables of their test, so they must be gone before another test can call them.
    void cleanup() { files::seam::reset(); }

    void aFolderEndsInOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("result");
        // Blanks and tabs at both ends go before the separator is added; otherwise it would follow
        // the tab.
        QTest::newRow("blanks around") << "  /opt/norlo \t"
                                       << "/opt/norlo/";
        QTest::newRow("already ends in one") << "/opt/norlo/"
                                             << "/opt/norlo/";
        QTest::newRow("ends in one, blanks") << " /opt/ "
                                             << "/opt/";
    }

    void aFolderEndsInOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, result);
        const QString given = folder;
        QCOMPARE(withTrailingSeparator(folder), result);
        QCOMPARE(folder, given); // the caller's text stays as it was
    }

    void onlyOrdinaryVisibleFilesExist()
    {
        QTemporaryDir dir;
        // Both files are created empty, so existing does not depend on having content. The leading
        // dot is what makes the second one hidden.
        for (const char *name : {"LOCAL.dvt", ".hidden"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir("Report"));
        QVERIFY(fileExists(dir.filePath("LOCAL.dvt")));
        QVERIFY(!fileExists(dir.filePath("Report")));
        QVERIFY(!fileExists(dir.filePath("missing.dvt")));
        QVERIFY(!fileExists(dir.filePath(".hidden")));
        QVERIFY(!fileExists(QString()));
    }

    void desktopServicesGoThroughTheSeam()
    {
        // Unanswered in test mode: nothing is shown, opened or started.
        QCOMPARE(browseForFolder(nullptr, "选择文件夹"), QString());
        QCOMPARE(browseForOpenFile(nullptr, "引入文件", "*.bak"), QString());
        QVERIFY(!openWithDesktop("Help.chm"));
        QVERIFY(!startProgram("update"));

        QString askedTitle;
        files::seam::setFolderPicker([&](QWidget *, const QString &title) {
            askedTitle = title;
            return QStringLiteral("/srv/backup");
        });
        QStringList started;
        // The program and its arguments are recorded in one list, and the returned true is what
        // startProgram must pass on.
        files::seam::setProgramStarter([&](const QString &program, const QStringList &args) {
            started << program << args;
            return true;
        });
        QCOMPARE(browseForFolder(nullptr, "选择文件夹"), QString("/srv/backup"));
        QCOMPARE(askedTitle, QString("选择文件夹"));
        // The answer depends on the filter, so getting the path back shows that the caller's
        // filter reached the handler.
        files::seam::setFilePicker([](QWidget *, const QString &, const QString &filter) {
            return filter == QLatin1String("*.bak") ? QStringLiteral("/srv/a.bak") : QString();
        });
        QCOMPARE(browseForOpenFile(nullptr, "引入文件", "*.bak"), QString("/srv/a.bak"));
        QVERIFY(startProgram("norlo", {"-x"}));
        QCOMPARE(started, QStringList({"norlo", "-x"}));
    }

    void centresInTheMainWindowsInnerArea()
    {
        QMainWindow main;
        // The main window needs an icon that is not null, or the check below that the child takes
        // it over would show nothing.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        main.setWindowIcon(QIcon(pixmap));
        auto *mdi = new QMdiArea;
        main.setCentralWidget(mdi);
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        auto *child = new QWidget;
        // The area wraps the child in a frame. The child is what gets passed for centring, but its
        // frame is what must move.
        QMdiSubWindow *sub = mdi->addSubWindow(child);
        sub->resize(300, 200);
        centerInMainWindow(child, &main);
        // The position is measured within the area's viewport, not the main window. A viewport of
        // 800 by 600 would put the frame at (250, 200).
        const QSize inner = mdi->viewport()->size();
        QCOMPARE(sub->pos(), QPoint((inner.width() - 300) / 2, (inner.height() - 200) / 2));
        QVERIFY(!child->windowIcon().isNull());
        // Equal cache keys mean the same icon, not merely some icon.
        QCOMPARE(child->windowIcon().cacheKey(), main.windowIcon().cacheKey());

        // Plain centring would give (w - (w + 100)) / 2 = -50 and push the left edge out of view.
        // Height is still centred as before.
        sub->resize(inner.width() + 100, 100); // wider than the area: left edge at 0
        centerInMainWindow(child, &main);
        QCOMPARE(sub->pos(), QPoint(0, (inner.height() - 100) / 2));
    }
};

NORLO_TEST(TestFiles)
#include "tst_files.moc"
