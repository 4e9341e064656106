// The goods-type tree as the book grows: opening the goods-type window and the goods-type picker
// (to the first paint, the goal being under 200 ms) over 100,110 or 1,000,110 types in four
// levels with a few codes typed in by hand out of the three-character steps, and adding a child
// under a parent of 900 children against one of a single child, which must cost the same (one
// read of the code's index, no scan of the children). On the embedded engine and on the
// PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG) names, each in a process of its own:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 QT_QPA_PLATFORM=offscreen
//   build/bench/bench_trees [--rows 100000|1000000] [--engine embedded|server]
#include "benchbook.h"
#include "book/book.h"
#include "catalogs/catalogs.h"
#include "catalogs/treecode.h"
#include "core/goodstypepicker.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "pickers/pickers.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/sql/embedded_engine.h"
#include "support/testhost.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

const catalogs::TreeTable GoodsTypes{QStringLiteral("T001_GoodsType"),
                                     QStringLiteral("GoodsType_ID")};

QString serial(int n)
{
    return QString::number(n).rightJustified(3, u'0');
}

// Codes typed in by hand outside the three-character steps (and one too short to show): the
// tree still shows them, hung under the root or under their nearest ancestor among them.
const QStringList OutOfStep{QStringLiteral("C0019"),        QStringLiteral("C0019001"),
                            QStringLiteral("C00100100105"), QStringLiteral("C00500001"),
                            QStringLiteral("Z00012"),       QStringLiteral("Z01")};

// 10 top-level types, 10 below each, rows / 10,000 below those and 99 below those again
// (100,110 types for 100,000 rows, 1,000,110 for 1,000,000), then the codes out of step. Each
// level is one INSERT ... SELECT from the level above, the same text on both engines.
void fillTypes(const QSqlDatabase &db, int rows)
{
    sql::Transaction transaction(db);
    const QString serialOf = QStringLiteral("CASE WHEN n.i < 10 THEN '00' WHEN n.i < 100 THEN '0' "
                                            "ELSE '' END || CAST(n.i AS TEXT)");
    sql::exec(db, benchbook::numbers(10) +
                      QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name, "
                                     "GoodsType_Remark) SELECT 'C' || %1, '类别C' || %1, "
                                     "'说明 C' || %1 FROM n")
                          .arg(serialOf));
    const int fanOut[] = {10, std::max(1, rows / 10000), 99};
    int length = 4;
    for (const int count : fanOut) {
        sql::exec(db, benchbook::numbers(count) +
                          QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID, "
                                         "GoodsType_Name, GoodsType_Remark) "
                                         "SELECT t.GoodsType_ID || %1, '类别' || t.GoodsType_ID "
                                         "|| %1, '说明 ' || t.GoodsType_ID || %1 "
                                         "FROM T001_GoodsType t CROSS JOIN n "
                                         "WHERE LENGTH(t.GoodsType_ID) = %2")
                              .arg(serialOf)
                              .arg(length));
        length += 3;
    }
    for (const QString &code : OutOfStep) {
        sql::exec(db,
                  QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) "
                                 "VALUES (?, ?)"),
                  {code, QStringLiteral("手工") + code});
    }
    transaction.commit();
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE T001_GoodsType"));
    }
    QSqlQuery count = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM T001_GoodsType"));
    count.next();
    std::printf("%s: %d goods types, %d of them typed in by hand\n",
                sql::isServer(db) ? "server" : "embedded", count.value(0).toInt(),
                int(OutOfStep.size()));
    std::fflush(stdout);
}

// The top-level types the book holds, each of which the tree's root shows at its first paint
// (with the codes out of step that have no ancestor): a tree that shows fewer times an empty
// window and fails the case.
bool showsEveryTopType(benchmark::State &state, QWidget *window)
{
    static const int held =
        sql::scalar(sql::mainConnection(),
                    QStringLiteral("SELECT COUNT(*) FROM T001_GoodsType WHERE LENGTH(GoodsType_ID) "
                                   "= 4"))
            .toInt();
    const auto *tree = window->findChild<QTreeWidget *>();
    const int shown =
        tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->childCount() : 0;
    if (shown < held || !msg::seam::takeShown().isEmpty()) {
        goals::failCase(state, QStringLiteral("%1 top-level types shown where the book holds %2, "
                                              "or a message shown")
                                   .arg(shown)
                                   .arg(held)
                                   .toStdString());
        return false;
    }
    return true;
}

void GoodsTypeWindow_firstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget *window = windows::open(QStringLiteral("M001_GoodsType"));
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->window()->grab());
        state.PauseTiming();
        if (!showsEveryTopType(state, window)) {
            break;
        }
        static_cast<testhost::MainWindowHost *>(windows::host())->closeAll();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 200;
}
BENCHMARK(GoodsTypeWindow_firstPaint)->Unit(benchmark::kMillisecond);

void GoodsTypePicker_firstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        bool shown = true;
        msg::seam::onNextDialog([&](QDialog *picker) {
            QApplication::processEvents();
            benchmark::DoNotOptimize(picker->grab());
            state.PauseTiming();
            shown = showsEveryTopType(state, picker);
            state.ResumeTiming();
        });
        benchmark::DoNotOptimize(windows::pickGoodsType());
        if (!shown) {
            break;
        }
    }
    state.counters["goal_ms"] = 200;
}
BENCHMARK(GoodsTypePicker_firstPaint)->Unit(benchmark::kMillisecond);

// One add as the edit window saves it: the code taken and the row written in one transaction
// (rolled back, so every round adds under the same children).
void addChild(benchmark::State &state, const QString &parent)
{
    const QSqlDatabase db = sql::mainConnection();
    static const bool parents = [&db] {
        // After the opening benches: a parent of 900 children and one of a single child.
        sql::Transaction rows(db);
        for (int n = 0; n <= 900; ++n) {
            sql::exec(db, QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID) VALUES (?)"),
                      {QStringLiteral("C016") + (n ? serial(n) : QString())});
        }
        sql::exec(db, QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID) VALUES "
                                     "('C017'), ('C017001'), ('C018')"));
        rows.commit();
        return true;
    }();
    benchmark::DoNotOptimize(parents);
    for (auto _ : state) {
        sql::Transaction save(db);
        const std::optional<QString> code = catalogs::nextTreeCode(db, GoodsTypes, parent);
        sql::exec(db,
                  QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) "
                                 "VALUES (?, ?)"),
                  {code.value(), QStringLiteral("新类别")});
    }
}

void AddChild_under900(benchmark::State &state)
{
    addChild(state, QStringLiteral("C016"));
}
BENCHMARK(AddChild_under900)->Unit(benchmark::kMicrosecond);

void AddChild_underOne(benchmark::State &state)
{
    addChild(state, QStringLiteral("C017"));
}
BENCHMARK(AddChild_underOne)->Unit(benchmark::kMicrosecond);

// One engine's run, in this process: the book made, filled, benched and dropped.
int runOn(int argc, char **argv, const QString &engineName, int rows)
{
    QTemporaryDir folder;
    paths::setProgramFolder(QStringLiteral(NORLO_SOURCE_DIR)); // its Report/ templates
    const bool server = engineName == QLatin1String("server");
    if (server && benchbook::serverSetting().isEmpty()) {
        std::fprintf(stderr, "no server: set NORLO_BENCH_PG\n");
        return 1;
    }
    sql::setEngine(
        server ? benchbook::serverEngine(benchbook::serverSetting())
               : std::make_unique<sql::EmbeddedEngine>(folder.filePath(QStringLiteral("data"))));
    const QString name = QStringLiteral("Dbench_trees");
    if (sql::engine().exists(name)) {
        sql::engine().drop(name);
    }
    sql::engine().create(name);
    fillTypes(book::openBook(name), rows);

    msg::seam::enable();
    session().listRefreshOnSave = true; // the super user: every right
    catalogs::registerWindows();
    pickers::registerWindows();
    {
        testhost::MainWindowHost host;
        windows::setHost(&host);
        host.show();
        goals::runCases(argc, argv);
        windows::setHost(nullptr);
    }
    sql::engine().drop(name);
    return goals::exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchbook::raiseServerBound();
    const QStringList args = app.arguments();
    const auto option = [&](const char *name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const int rows = option("--rows").isEmpty() ? 1000000 : option("--rows").toInt();
    try {
        if (!option("--engine").isEmpty()) {
            return runOn(argc, argv, option("--engine"), rows);
        }
        // Each engine in a process of its own, so that one's memory and caches do not weigh on
        // the other's figures.
        int status = 0;
        for (const QString &engineName : {QStringLiteral("embedded"), QStringLiteral("server")}) {
            if (engineName == QLatin1String("server") && benchbook::serverSetting().isEmpty()) {
                std::printf("server: not run (NORLO_BENCH_PG is not set)\n");
                continue;
            }
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(QCoreApplication::applicationFilePath(),
                      args.mid(1) + QStringList{QStringLiteral("--engine"), engineName});
            run.waitForFinished(-1);
            status =
                std::max(status, run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1);
        }
        return status;
    } catch (const sql::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
