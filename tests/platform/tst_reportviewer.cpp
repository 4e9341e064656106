#include "support/testmain.h"

#include "reportfixture.h"

#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/report/values.h"

#include <QBrush>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace report;

// The viewer GR as a list window uses it: start and refresh fetch, the window follows the
// current record and the double-click by the report's fields.
class TestReportViewer : public QObject
{
    Q_OBJECT

private:
    int m_fetches = 0;

    void setUp(Report &r, int goods = reportfixture::GoodsCount)
    {
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        connect(&r, &Report::FetchRecord, &r, [this, &r, goods] {
            ++m_fetches;
            reportfixture::fill(r, goods);
        });
        connect(&r, &Report::SectionFormat, &r, [&r](FormattedSection *s) {
            if (s->isDetail()) {
                const bool audited = r.fieldAsText(QStringLiteral("X_CHECK")) == u"已审";
                s->setTextColor(QStringLiteral("X_CHECK"),
                                winColor(audited && r.state() == 1 ? 255 : 0));
            }
        });
    }

    static QString cell(const QTableView *view, int row, int column, int role = Qt::DisplayRole)
    {
        return view->model()->index(row, column).data(role).toString();
    }

private slots:
    void init() { m_fetches = 0; }

    void showsColumnsGroupRowsAndSums()
    {
        Report r;
        setUp(r);
        ReportViewer viewer;
        QCOMPARE(viewer.objectName(), QStringLiteral("GR"));
        viewer.setReport(&r);
        QSignalSpy changed(&viewer, &ReportViewer::currentRecordChanged);
        viewer.start();
        QCOMPARE(m_fetches, 1);
        const QTableView *view = viewer.view();
        QCOMPARE(view->model()->rowCount(), 120 + 6 + 1);
        QCOMPARE(view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("金额"));
        QCOMPARE(cell(view, 0, 0), QStringLiteral("货品：G001 期初：0.00"));
        QCOMPARE(view->columnSpan(0, 0), 7);
        QCOMPARE(cell(view, 1, 3), QStringLiteral("RN-202403010001"));
        QCOMPARE(cell(view, 1, 2), QStringLiteral("2024-03-02"));
        QCOMPARE(cell(view, 41, 0), QStringLiteral("小计"));
        QCOMPARE(cell(view, 41, 5), QStringLiteral("2050.00"));
        QCOMPARE(cell(view, 126, 5), QStringLiteral("8610.00"));
        // The window's SectionFormat paints the audited cell red on screen.
        QCOMPARE(view->model()->index(2, 6).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        QCOMPARE(view->model()->index(1, 6).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::black));

        // The first record is current after the fetch, and the window is told.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
        QCOMPARE(viewer.currentRecord(), 0);
        QCOMPARE(r.currentRecord(), 0);
    }

    void followsTheCurrentRowAndTheDoubleClick()
    {
        Report r;
        setUp(r);
        ReportViewer viewer;
        viewer.resize(800, 600);
        viewer.setReport(&r);
        viewer.show();
        viewer.start();
        QSignalSpy changed(&viewer, &ReportViewer::currentRecordChanged);
        QSignalSpy doubleClicked(&viewer, &ReportViewer::recordDoubleClicked);
        QTableView *view = viewer.view();

        view->selectRow(5);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 4);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_NO")), QStringLiteral("RN-202403010005"));
        view->selectRow(0); // the group header stands for its first record
        QCOMPARE(changed.takeFirst().at(0).toInt(), 0);

        const QRect rect = view->visualRect(view->model()->index(10, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(doubleClicked.size(), 1);
        QCOMPARE(doubleClicked.first().at(0).toInt(), 9);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_NO")), QStringLiteral("RN-202403010010"));
        changed.clear();

        // A preview fetches afresh but keeps the chosen row, without a row change.
        r.run(Report::Output::Preview);
        QCOMPARE(m_fetches, 2);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(viewer.currentRecord(), 9);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_NO")), QStringLiteral("RN-202403010010"));

        // A refresh starts again at the first record.
        viewer.refresh();
        QCOMPARE(m_fetches, 3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), 0);
        QCOMPARE(view->currentIndex().row(), 1);
    }

    // With a key field a preview keeps the record by its key wherever it moved, and leaves
    // none current when it is gone.
    void keyFieldKeepsTheRecordNotItsPlace()
    {
        Report r;
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        QStringList numbers = {"A", "B", "C", "D"};
        connect(&r, &Report::FetchRecord, &r, [&] {
            for (const QString &no : std::as_const(numbers)) {
                r.append();
                r.setFieldText(QStringLiteral("T_NO"), no);
                r.post();
            }
        });
        ReportViewer viewer;
        viewer.setReport(&r);
        viewer.setKeyField(QStringLiteral("t_no"));
        viewer.start();
        viewer.setCurrentRow(viewer.rowOfRecord(2));
        QSignalSpy changed(&viewer, &ReportViewer::currentRecordChanged);

        numbers.removeFirst(); // a record above the current one went
        r.run(Report::Output::Preview);
        QCOMPARE(r.fieldAsText(QStringLiteral("T_NO")), QStringLiteral("C"));
        QCOMPARE(viewer.currentRecord(), 1);
        QCOMPARE(changed.size(), 0);

        numbers.removeOne(QStringLiteral("C"));
        r.run(Report::Output::Export);
        QCOMPARE(viewer.currentRecord(), -1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), -1);
    }

    void emptyFetchShowsNoRowAndNoRecord()
    {
        Report r;
        setUp(r, 0);
        ReportViewer viewer;
        viewer.setReport(&r);
        QSignalSpy changed(&viewer, &ReportViewer::currentRecordChanged);
        viewer.start();
        QCOMPARE(m_fetches, 1);
        QCOMPARE(viewer.view()->model()->rowCount(), 0);
        QCOMPARE(viewer.currentRecord(), -1);
        QCOMPARE(r.currentRecord(), -1);
        QCOMPARE(changed.size(), 0);
    }
};

NORLO_TEST(TestReportViewer)
#include "tst_reportviewer.moc"
