// The report engine at the sizes the windows meet: the viewer's first screen of 100,000 rows,
// a PDF of 10,000 rows, an .xlsx of 100,000 rows by 10 columns. Each run fetches afresh from
// an SQLite table through fillReportFromRecordset, as the windows do.
#include "goals.h"
#include "movements.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace report;

namespace {

QSqlDatabase database()
{
    return QSqlDatabase::database(QStringLiteral("bench"));
}

// Ten columns of every field type over `rows` rows, ten rows a goods.
void makeTable(int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE v (T_ID INTEGER, T_Goods_No TEXT, T_Goods_Name TEXT, "
                          "T_Spec TEXT, T_Date TEXT, T_NO TEXT, T_Qty REAL, T_Price REAL, "
                          "T_AMOUNT REAL, T_CHECK TEXT)"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO v VALUES (?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(i + 1);
        q.addBindValue(QStringLiteral("G%1").arg(i / 10, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("货品名称%1").arg(i / 10));
        q.addBindValue(QStringLiteral("规格%1").arg(i % 7));
        q.addBindValue(
            QStringLiteral("2024-03-%1 10:20:30").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("RN-20240301%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(double(i % 50 + 1));
        q.addBindValue(12.5);
        q.addBindValue((i % 50 + 1) * 12.5);
        q.addBindValue(i % 2 ? QStringLiteral("已审") : QStringLiteral("未审"));
        q.exec();
    }
    db.commit();
}

// A report as a list window holds it: fetch from the table, date range before each post,
// the audit cell red.
void wire(Report &r, int rows)
{
    QObject::connect(&r, &Report::FetchRecord, &r, [&r, rows] {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM v LIMIT %1").arg(rows));
        fillReportFromRecordset(&r, q);
    });
    movements::handleAsAWindow(r);
}

// Peak resident memory since the last reset, in MB.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_XlsxExport100kBy10(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        Report r;
        r.setReportTemplate(movements::listTemplate(false));
        wire(r, 100000);
        r.exportExcel(file, false, false);
        peak = std::max(peak, peakMegabytes());
    }
    state.counters["VmHWM_MB"] = peak;
    state.counters["file_MB"] = QFile(file).size() / 1048576.0;
}

// The first screen holds the first batch of the 100,000 rows: a viewer that read fewer times an
// empty or a short screen, and fails the case.
bool showsItsRows(benchmark::State &state, const Report &r)
{
    if (r.recordCount() < Report::FirstBatch) {
        goals::failCase(state, QStringLiteral("%1 records read where the table holds 100000")
                                   .arg(r.recordCount())
                                   .toStdString());
        return false;
    }
    return true;
}

// From start (the fetch of 100,000 rows) to the first screen painted.
void viewerFirstScreen(benchmark::State &state, bool grouped)
{
    Report r;
    r.setReportTemplate(movements::listTemplate(grouped));
    wire(r, 100000);
    ReportViewer viewer;
    viewer.resize(1000, 700);
    viewer.setReport(&r);
    viewer.show();
    double fetch = 0;
    double paint = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        viewer.start();
        fetch += timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QPixmap shot = viewer.view()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
        paint += timer.nsecsElapsed() / 1e6;
        if (!showsItsRows(state, r)) {
            break;
        }
    }
    state.counters["bands"] = double(r.bands().size());
    state.counters["fetch_ms"] = fetch / double(state.iterations());
    state.counters["paint_ms"] = paint / double(state.iterations());
}

// The engine and the viewer alone: the rows come from memory instead of the database.
void BM_ViewerFirstScreen100kFromMemory(benchmark::State &state)
{
    QList<QVariantList> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM v"));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < 10; ++c) {
            row << q.value(c);
        }
        rows << row;
    }
    Report r;
    r.setReportTemplate(movements::listTemplate(false));
    QObject::connect(&r, &Report::FetchRecord, &r, [&r, &rows] {
        for (const QVariantList &row : std::as_const(rows)) {
            r.append();
            for (int c = 0; c < 10; ++c) {
                r.setFieldValue(c, row.at(c));
            }
            r.post();
        }
    });
    ReportViewer viewer;
    viewer.resize(1000, 700);
    viewer.setReport(&r);
    viewer.show();
    for (auto _ : state) {
        viewer.start();
        const QPixmap shot = viewer.view()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
        if (!showsItsRows(state, r)) {
            break;
        }
    }
}

void BM_ViewerFirstScreen100k(benchmark::State &state)
{
    viewerFirstScreen(state, false);
}

void BM_ViewerFirstScreenGrouped100k(benchmark::State &state)
{
    viewerFirstScreen(state, true);
}

void BM_Pdf10k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    Report r;
    r.setReportTemplate(movements::listTemplate(true));
    wire(r, 10000);
    for (auto _ : state) {
        r.exportPdf(file);
    }
    state.counters["file_MB"] = QFile(file).size() / 1048576.0;
}

} // namespace

BENCHMARK(BM_XlsxExport100kBy10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewerFirstScreen100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ViewerFirstScreen100kFromMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ViewerFirstScreenGrouped100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Pdf10k)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    makeTable(100000);
    goals::runCases(argc, argv);
    return goals::exitCode();
}
