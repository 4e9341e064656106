#include "support/testmain.h"

#include "core/shell/reportdesign.h"
#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/report/design/reportdesignerdialog.h"
#include "platform/report/design/reporttutorialdialog.h"
#include "platform/report/report.h"
#include "support/bookfixture.h"

#include <QFileDialog>
#include <QTest>
#include <QToolButton>

#include <memory>

// The report layer's windows reached through the window registry, as the subsystems reach
// them: by name, the designer's members set by name; its waybill styles land in the book.
class TestReportWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

    // Saves the open designer as a new waybill style into the file `style`.
    static void saveAsStyle(QDialog *designer, const QString &style)
    {
        msg::seam::onNextDialog([style](QDialog *d) {
            QVERIFY(qobject_cast<QFileDialog *>(d));
            static_cast<QFileDialog *>(d)->selectFile(style);
            d->accept();
        });
        auto *save = designer->findChild<QToolButton *>(QStringLiteral("Cmd_Save"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
    }

private slots:
    void init()
    {
        msg::seam::reset();
        f = std::make_unique<BookFixture>();
        windows::clearRegistry();
        windows::registerReportWindows();
    }
    void cleanup()
    {
        windows::clearRegistry();
        f.reset();
    }

    void designerOpensByNameWithItsTemplate()
    {
        const QString own = f->path(QStringLiteral("R_Own.grf"));
        const report::ReportTemplate layout = report::ReportTemplate::fromColumns(
            {{QStringLiteral("Goods_No"), QStringLiteral("编号"), 80}}, QStringLiteral("货品"));
        QVERIFY(layout.save(own));
        bool shown = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            auto *designer = qobject_cast<report::ReportDesignerDialog *>(d);
            QVERIFY(designer);
            QCOMPARE(d->objectName(), QStringLiteral("F020_ReportSeting"));
            QCOMPARE(designer->RePath, own);
            QCOMPARE(designer->IsJobID, 1);
            QCOMPARE(designer->report()->reportTemplate(), layout);
            shown = true;
        });
        windows::openReportDesigner(nullptr, own, 1);
        QVERIFY(shown);

        msg::seam::onNextDialog([&](QDialog *d) {
            QVERIFY(qobject_cast<report::ReportTutorialDialog *>(d));
            QCOMPARE(d->objectName(), QStringLiteral("F020_ReportSeting_Show"));
        });
        windows::open(QStringLiteral("F020_ReportSeting_Show"));
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
    }

    // Job 2 through the registry: with no book open it says so and adds nothing; with the
    // book open the saved file is one new row of T021_QuickPrintB.
    void waybillStyleLandsInTheBook()
    {
        const QString style = f->path(QStringLiteral("快递单.grf"));
        const QString own = f->path(QStringLiteral("R_Own.grf"));
        msg::seam::onNextDialog([&](QDialog *d) { saveAsStyle(d, style); });
        windows::openReportDesigner(nullptr, own, 2);
        QCOMPARE(msg::seam::lastText(), QStringLiteral("快递单格式添加失败：没有打开帐套。"));
        QVERIFY(QFile::remove(style)); // saved before the store refused; asked for again below

        const QSqlDatabase db = f->openEmpty();
        msg::seam::onNextDialog([&](QDialog *d) { saveAsStyle(d, style); });
        windows::openReportDesigner(nullptr, own, 2);
        QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功添加"));
        QSqlQuery q = sql::exec(db, QStringLiteral("SELECT QP_Report_Lei, QP_Report_File, "
                                                   "QP_Report_Ext, QP_Report_FilesPath "
                                                   "FROM T021_QuickPrintB "
                                                   "WHERE QP_Report_FilesPath IS NULL"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("aa"));
        QFile saved(style);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(q.value(1).toByteArray(), saved.readAll());
        QCOMPARE(q.value(2).toString(), QStringLiteral("grf"));
        QVERIFY(q.value(3).isNull());
        QVERIFY(!q.next());
    }
};

NORLO_TEST(TestReportWindows)
#include "tst_reportwindows.moc"
