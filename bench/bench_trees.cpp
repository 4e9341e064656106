// The goods-type tree on the embedded engine: opening the goods-type window and the goods-type
// picker over 100,110 types in four levels (to the first paint, the goal being under 200 ms),
// and adding a child under a parent of 900 children against one of a single child, which must
// cost the same (one read of the code's index, no scan of the children).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_trees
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
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const catalogs::TreeTable GoodsTypes{QStringLiteral("T001_GoodsType"),
                                     QStringLiteral("GoodsType_ID")};

QString serial(int n)
{
    return QString::number(n).rightJustified(3, u'0');
}

// 10 top-level types, 10 below each, 10 below those and 99 below those again: 100,110 types.
void fillTypes(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name, GoodsType_Remark) "
        "VALUES (?, ?, ?)"));
    const auto add = [&](const QString &code) {
        insert.addBindValue(code);
        insert.addBindValue(QStringLiteral("类别") + code);
        insert.addBindValue(QStringLiteral("说明 ") + code);
        if (!insert.exec()) {
            qFatal("insert failed");
        }
    };
    for (int a = 1; a <= 10; ++a) {
        const QString top = QStringLiteral("C") + serial(a);
        add(top);
        for (int b = 1; b <= 10; ++b) {
            const QString second = top + serial(b);
            add(second);
            for (int c = 1; c <= 10; ++c) {
                const QString third = second + serial(c);
                add(third);
                for (int d = 1; d <= 99; ++d) {
                    add(third + serial(d));
                }
            }
        }
    }
    transaction.commit();
}

void GoodsTypeWindow_firstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget *window = windows::open(QStringLiteral("M001_GoodsType"));
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->window()->grab());
        state.PauseTiming();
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
        msg::seam::onNextDialog([](QDialog *picker) {
            QApplication::processEvents();
            benchmark::DoNotOptimize(picker->grab());
        });
        benchmark::DoNotOptimize(windows::pickGoodsType());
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    paths::setProgramFolder(QStringLiteral(NORLO_SOURCE_DIR)); // its Report/ templates
    auto engine = std::make_unique<sql::EmbeddedEngine>(folder.filePath(QStringLiteral("data")));
    engine->create(QStringLiteral("Dbench"));
    sql::setEngine(std::move(engine));
    const QSqlDatabase db = book::openBook(QStringLiteral("Dbench"));
    fillTypes(db);

    msg::seam::enable();
    session().listRefreshOnSave = true; // the super user: every right
    catalogs::registerWindows();
    pickers::registerWindows();
    testhost::MainWindowHost host;
    windows::setHost(&host);
    host.show();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows::setHost(nullptr);
    return 0;
}
