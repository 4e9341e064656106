#include "support/testmain.h"

#include "reportfixture.h"
#include "support/memorydatabase.h"

#include "platform/messages.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/sql/sql.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace report;

// A long list shown from its first records while the rest is read a slice at a time: what the
// viewer shows, the totals, the search texts and every output come out as from a list read
// whole. Several batches stand for a million rows; they take the same roads.
class TestReportReading : public QObject
{
    Q_OBJECT

private:
    static constexpr int Rows = 3 * Report::FirstBatch + 77;

    // Areas 1..count, amount i / 4.
    static void makeList(const QSqlDatabase &db, int count = Rows)
    {
        sql::exec(db, QStringLiteral("CREATE TABLE list (id INTEGER, name TEXT, amount REAL)"));
        sql::exec(db,
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                 "FROM n WHERE i < ?) INSERT INTO list SELECT i, '地区' || i, "
                                 "i / 4.0 FROM n"),
                  {count});
    }

    static double amountSum(int count = Rows) { return count * (count + 1) / 2 / 4.0; }

    // The list as a window shows it in its viewer: the rows of a query over a table of Rows
    // areas, a total of the amounts.
    struct ShownList
    {
        explicit ShownList(const QSqlDatabase &db)
        {
            makeList(db);
            r.setReportTemplate(ReportTemplate::fromColumns(
                {{"id", "编号", 60, FieldType::Integer},
                 {"name", "名称", 120},
                 {"amount", "金额", 80, FieldType::Float, "0.00", true}}));
            QObject::connect(&r, &Report::FetchRecord, &r, [this, db] {
                QSqlQuery rows = sql::exec(db, QStringLiteral("SELECT * FROM list ORDER BY id"));
                fillReportFromRecordset(&r, rows);
            });
            viewer.resize(600, 400);
            viewer.setReport(&r);
            viewer.show();
        }
        Report r;
        ReportViewer viewer;
    };

    static QSqlDatabase memory() { return QSqlDatabase::database(QStringLiteral("reading")); }

    static QString cell(const ReportViewer &viewer, int row, int column)
    {
        return viewer.view()->model()->index(row, column).data().toString();
    }

private slots:
    void init() { msg::seam::takeShown(); }

    void showsTheFirstRecordsAndReadsTheRestInTheBackground()
    {
        MemoryDatabase database(QStringLiteral("reading"));
        ShownList list(memory());
        Report &r = list.r;
        ReportViewer &viewer = list.viewer;
        QStringList processed;
        connect(&r, &Report::ProcessRecord, &r,
                [&] { processed << r.fieldAsText(QStringLiteral("name")); });
        QSignalSpy finished(&r, &Report::readingFinished);
        viewer.start();

        // The first screen: the first batch, the first record current, no total yet.
        QVERIFY(r.isReading());
        QCOMPARE(r.recordCount(), Report::FirstBatch);
        QCOMPARE(viewer.view()->model()->rowCount(), Report::FirstBatch);
        QCOMPARE(processed.size(), Report::FirstBatch);
        QCOMPARE(viewer.currentRecord(), 0);
        viewer.setCurrentRow(3);
        QCOMPARE(r.fieldAsText(QStringLiteral("name")), QStringLiteral("地区4"));

        // The rest follows from the event loop; the row the user chose stays current.
        QTRY_VERIFY(!r.isReading());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(r.recordCount(), Rows);
        QCOMPARE(viewer.view()->model()->rowCount(), Rows + 1);
        QCOMPARE(processed.size(), Rows);
        QCOMPARE(processed.last(), QStringLiteral("地区%1").arg(Rows));
        QCOMPARE(r.currentRecord(), 3);
        QCOMPARE(viewer.currentRecord(), 3);
        QCOMPARE(cell(viewer, Rows - 1, 1), QStringLiteral("地区%1").arg(Rows));
        QCOMPARE(cell(viewer, Rows, 2), QString::number(amountSum(), 'f', 2));

        // Scrolled to the end, the last rows are there to see.
        viewer.view()->scrollToBottom();
        QCOMPARE(viewer.view()->rowAt(viewer.view()->viewport()->height() - 2),
                 viewer.view()->model()->rowCount() - 1);
    }

    void scrollingToTheEndAndEveryOutputReadOnAtOnce()
    {
        MemoryDatabase database(QStringLiteral("reading"));
        ShownList list(memory());
        Report &r = list.r;
        ReportViewer &viewer = list.viewer;
        viewer.start();

        // Dragging the scroll bar to its end reads the next batch there and then.
        viewer.view()->scrollToBottom();
        QCOMPARE(r.recordCount(), 2 * Report::FirstBatch);
        QCOMPARE(viewer.view()->model()->rowCount(), 2 * Report::FirstBatch);
        // A row only the second batch brought is chosen; the outputs keep it current by its id.
        viewer.setKeyField(QStringLiteral("id"));
        const int chosen = Report::FirstBatch + 40;
        viewer.setCurrentRow(chosen);

        // An export in the middle of it fetches afresh and writes every row and the total.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.xlsx"));
        QVERIFY(r.exportExcel(file, false, false));
        QVERIFY(!r.isReading());
        const QString sheet =
            reportfixture::zipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QStringLiteral("<t>地区%1</t>").arg(Rows)));
        QVERIFY(sheet.contains(QStringLiteral("<row r=\"%1\"").arg(Rows + 1)));
        QVERIFY(!sheet.contains(QStringLiteral("<row r=\"%1\"").arg(Rows + 2)));
        QCOMPARE(viewer.view()->model()->rowCount(), Rows + 1);
        QCOMPARE(viewer.currentRecord(), chosen);
        QCOMPARE(r.fieldAsText(QStringLiteral("id")), QString::number(chosen + 1));

        // So does the PDF, after a new start for the screen.
        viewer.start();
        QVERIFY(r.isReading());
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(r.exportPdf(pdf));
        const QString text = reportfixture::pdfPages(pdf).join(u'\n');
        QVERIFY(text.contains(QStringLiteral("地区%1").arg(Rows)));
        QVERIFY(text.contains(QString::number(amountSum(), 'f', 2)));
        QVERIFY(msg::seam::shown().isEmpty());
    }

    void aStatementOnTheConnectionLetsTheReadFinishFirst()
    {
        MemoryDatabase database(QStringLiteral("reading"));
        const QSqlDatabase db = memory();
        ShownList list(db);
        Report &r = list.r;
        ReportViewer &viewer = list.viewer;
        QSignalSpy appended(&r, &Report::bandsAppended);
        viewer.start();
        QVERIFY(r.isReading());
        // A save elsewhere in the window: the list is read whole before it runs.
        sql::Transaction transaction(db);
        QVERIFY(!r.isReading());
        sql::exec(db, QStringLiteral("DELETE FROM list WHERE id = 1"));
        transaction.commit();
        QCOMPARE(r.recordCount(), Rows);
        QCOMPARE(viewer.view()->model()->rowCount(), Rows + 1);
        QCOMPARE(appended.size(), 1);
        QCOMPARE(appended.first().at(0).toInt(), Report::FirstBatch);
        QCOMPARE(r.value(Rows - 1, 0), QVariant(Rows));

        // The refresh after it shows what the save left.
        viewer.refresh();
        QTRY_VERIFY(!r.isReading());
        QCOMPARE(r.recordCount(), Rows - 1);
        QCOMPARE(r.value(0, 0), QVariant(2));
    }

    // A list read only as it is scrolled shows its total row right after the first screen,
    // from the sums its source works out, below the records read so far; records read later
    // come in above it, and once all are read the report's own sums stand there. A source
    // without sums leaves the report to read on in the background for its total.
    void aListReadAsScrolledShowsItsTotalAhead()
    {
        MemoryDatabase database(QStringLiteral("reading"));
        ShownList list(memory());
        Report &r = list.r;
        ReportViewer &viewer = list.viewer;
        QAbstractItemModel *model = viewer.view()->model();
        r.setReadsInBackground(false);
        QList<QList<SummaryRequest>> asked;
        r.setSummarySource([&](const QList<SummaryRequest> &wanted, Report::SummaryReply reply) {
            asked.append(wanted);
            // As the engine sums them, a moment later.
            QTimer::singleShot(10, &r, [reply] { reply({amountSum()}); });
        });
        viewer.start();
        QCOMPARE(model->rowCount(), Report::FirstBatch);
        QTRY_COMPARE(model->rowCount(), Report::FirstBatch + 1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().size(), 1);
        QCOMPARE(asked.first().first().field, QStringLiteral("amount"));
        QCOMPARE(asked.first().first().function, SummaryFunction::Sum);
        const QString total = QString::number(amountSum(), 'f', 2);
        QCOMPARE(cell(viewer, Report::FirstBatch, 2), total);
        QTest::qWait(50);
        QCOMPARE(r.recordCount(), Report::FirstBatch); // nothing read behind the user's back

        // Scrolled to the end: the next batch comes in above the total.
        viewer.view()->scrollToBottom();
        QCOMPARE(r.recordCount(), 2 * Report::FirstBatch);
        QCOMPARE(model->rowCount(), 2 * Report::FirstBatch + 1);
        QCOMPARE(cell(viewer, 2 * Report::FirstBatch - 1, 1),
                 QStringLiteral("地区%1").arg(2 * Report::FirstBatch));
        QCOMPARE(cell(viewer, 2 * Report::FirstBatch, 2), total);

        r.finishReading();
        QCOMPARE(model->rowCount(), Rows + 1);
        QCOMPARE(cell(viewer, Rows - 1, 1), QStringLiteral("地区%1").arg(Rows));
        QCOMPARE(cell(viewer, Rows, 2), total);
        QCOMPARE(asked.size(), 1);

        // A source that has no sums: the total comes by reading on.
        r.setSummarySource(
            [](const QList<SummaryRequest> &, Report::SummaryReply reply) { reply({}); });
        viewer.refresh();
        QTRY_VERIFY(!r.isReading());
        QCOMPARE(model->rowCount(), Rows + 1);
        QCOMPARE(cell(viewer, Rows, 2), total);
        QVERIFY(msg::seam::shown().isEmpty());
    }

    void aReadCutShortSaysSoAndKeepsWhatItHas()
    {
        QTemporaryDir dir;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "cut");
        db.setDatabaseName(dir.filePath(QStringLiteral("cut.db")));
        QVERIFY(db.open());
        {
            ShownList list(db);
            Report &r = list.r;
            ReportViewer &viewer = list.viewer;
            viewer.start();
            QVERIFY(r.isReading());
            db.close(); // the connection taken away under the list
            QTRY_VERIFY(!r.isReading());
            QCOMPARE(r.recordCount(), Report::FirstBatch + 1);
            QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("提示：列表没能读完")));
            QCOMPARE(viewer.view()->model()->rowCount(), Report::FirstBatch + 1 + 1);
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("cut"));
    }

    // Groups whose records fall into several batches: the bands, group rows and sums laid out
    // while reading equal those of the list read whole, GroupBegin seen once per group.
    void groupsAcrossBatchesComeOutAsFromAWholeRead()
    {
        MemoryDatabase database(QStringLiteral("reading"));
        const QSqlDatabase db = memory();
        sql::exec(db, QStringLiteral("CREATE TABLE moves (seq INTEGER, T_Goods_No TEXT, "
                                     "T_Qty REAL, T_AMOUNT REAL, T_NO TEXT)"));
        const QList<int> sizes{300, 700, 10, 1, 1200, 5};
        int seq = 0;
        {
            sql::Transaction transaction(db);
            for (int g = 0; g < sizes.size(); ++g) {
                for (int i = 1; i <= sizes.at(g); ++i) {
                    sql::exec(db, QStringLiteral("INSERT INTO moves VALUES (?, ?, ?, ?, ?)"),
                              {++seq, reportfixture::goodsNo(g), i, i * 1.5,
                               QStringLiteral("RN-%1").arg(seq)});
                }
            }
            transaction.commit();
        }
        Report r;
        r.setReportTemplate(ReportTemplate::fromJson(reportfixture::templateJson()));
        connect(&r, &Report::FetchRecord, &r, [&r, db] {
            QSqlQuery rows = sql::exec(db, QStringLiteral("SELECT * FROM moves ORDER BY seq"));
            fillReportFromRecordset(&r, rows);
        });
        QStringList began;
        connect(&r, &Report::GroupBegin, &r, [&](int) {
            const QString goods = r.fieldAsText(QStringLiteral("T_Goods_No"));
            began << goods;
            r.setParameter(QStringLiteral("T_Qty_sumb"), goods.right(1).toInt() * 10);
        });
        const auto laidOut = [&r] {
            QStringList out;
            for (int b = 0; b < r.bands().size(); ++b) {
                const Band &band = r.bands().at(b);
                QString line = QStringLiteral("%1/%2/%3")
                                   .arg(int(band.kind))
                                   .arg(int(band.group))
                                   .arg(band.record);
                if (band.kind != Band::Detail) {
                    const FormattedSection s = r.formatBand(b);
                    for (int i = 0; i < s.count(); ++i) {
                        line += u'|' + s.text(i);
                    }
                }
                out << line;
            }
            return out;
        };
        ReportViewer viewer;
        viewer.setReport(&r);
        viewer.start();
        QVERIFY(r.isReading());
        QTRY_VERIFY(!r.isReading());
        const QStringList screen = laidOut();
        const QStringList screenBegan = began;
        QCOMPARE(viewer.view()->model()->rowCount(), screen.size());

        began.clear();
        r.run(Report::Output::Export);
        QCOMPARE(screen, laidOut());
        QCOMPARE(screenBegan, began);
        QCOMPARE(began.size(), sizes.size());
        QVERIFY(screen.last().contains(QStringLiteral("|合计|")));
    }
};

NORLO_TEST(TestReportReading)
#include "tst_reportreading.moc"
