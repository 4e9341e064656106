// The stock as it is now over a shop's book of 300,000 goods and 10,000,000 stock-ledger rows
// (opening stock and lines of every kind that moves stock, spread over the year; one goods with
// some 100,000 movements; a third of the goods below their lower stock limit; purchase and sales
// order lines due; receiving notes and sales bills, a tenth of them unsettled past their days),
// made alike in a book of the embedded engine and in one of the PostgreSQL server that
// NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_stocknow
// Goals, each a goal line of medians beside the floor of the same run (goals.h; a failed or
// missed case fails the bench):
//  - StockNow_allGoods, StockNow_byStore: 实际库存汇总表 (F005_StoreGoodsAll) refreshed to its
//    first screen, every goods and searched by a store, under 300 ms; the floor is the first
//    screen's goods read from their table alone;
//  - StockNow_goodsPicker: the goods picker opened to its first screen under 300 ms, beside a
//    round trip;
//  - SignIn_withAlert: 登录 pressed in the sign-in window until the main window is painted with
//    预警提示 over it, as the shipped settings bring it up, under 1 s, and the peak memory of
//    that program under 150 MiB; each beside the same sign-in without the alert window (the
//    floor), each round a process of its own, in turns.
#include "app/programwindows.h"
#include "benchbook.h"
#include "benchfigures.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/goodspicker.h"
#include "core/reports/reportwindow.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "core/startup/signinwindow.h"
#include "core/startup/startuproad.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/protect.h"
#include "platform/report/report.h"
#include "platform/sql/embedded_engine.h"
#include "stockkinds.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using benchbook::Book;
using benchbook::numbers;
using benchbook::readRows;

const char BenchBook[] = "Dbench_stocknow";
const int Goods = benchbook::scaled(300000);
const int Documents = benchbook::scaled(80000); // per kind
// 300,000 opening rows, eleven kinds' lines and a transfer's two sides: 10,000,002 ledger rows
const int LinesPerKind = benchbook::scaled(746154);
// G1's, per kind: with a transfer's two sides, 100,009
const int OneGoodsLines = benchbook::scaled(7693);
const int DueOrders = benchbook::scaled(2000); // five lines each, of either kind
const int OperatorId = 21;
const char Password[] = "123";

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

QString dayOf(const QSqlDatabase &db, const char *first, const QString &offset)
{
    return sql::isServer(db)
               ? QStringLiteral("CAST('%1' AS DATE) + (%2)").arg(QLatin1String(first), offset)
               : QStringLiteral("date('%1', '+' || (%2) || ' days')")
                     .arg(QLatin1String(first), offset);
}

void fill(const QSqlDatabase &db)
{
    // Ten million ledger rows go into five indexes: the embedded engine's fill keeps them in
    // memory meanwhile, and gives the memory back after (the engine's own cache size).
    if (!sql::isServer(db)) {
        run(db, "PRAGMA cache_size = -1000000");
    }
    sql::Transaction rows(db);
    run(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '仓库1'), (2, '仓库2'), "
            "(3, '仓库3') ON CONFLICT DO NOTHING");
    // A third of the goods kept above 120 units: below it they alert.
    stockkinds::fillGoods(db, Goods, QStringLiteral("Goods_DownQty"),
                          QStringLiteral("CASE WHEN i % 3 = 0 THEN 120 ELSE 0 END"));
    run(db, numbers(500) + "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name) "
                           "SELECT i, 'S' || i, '供应商' || i FROM n");
    run(db, numbers(500) + "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) "
                           "SELECT i, 'C' || i, '客户' || i FROM n");
    // Documents spread over the year, the first lines of every kind G1's; receiving notes and
    // sales bills with their partner, days and amount.
    stockkinds::fill(db, Documents, LinesPerKind, OneGoodsLines, Goods,
                     [](const QString &stem) -> std::pair<QString, QString> {
                         if (stem == QLatin1String("T002_ReceivingNote")) {
                             return {QStringLiteral("Supplier_NO, ReceivingNoteA_PayDay, "
                                                    "ReceivingNoteA_Amount"),
                                     QStringLiteral("'S' || (1 + i % 500), 30, 150")};
                         }
                         if (stem == QLatin1String("T003_SalesBill")) {
                             return {QStringLiteral("Client_NO, SalesBillA_Prompt, "
                                                    "SalesBillA_Total"),
                                     QStringLiteral("'C' || (1 + i % 500), 30, 240")};
                         }
                         return {};
                     });
    // Nine of ten notes paid and bills received in full, the tenth past its days.
    run(db, numbers(Documents) +
                "INSERT INTO T002_PaymentA (PaymentA_ID, PaymentA_No, PaymentA_Date, Supplier_NO) "
                "SELECT i, 'PY-' || i, '2024-12-31', 'S' || (1 + i % 500) FROM n WHERE i % 10 > 0");
    run(db, numbers(Documents) +
                "INSERT INTO T002_PaymentB (PaymentB_ID, PaymentB_No, ReceivingNoteB_No, "
                "PaymentB_APay) SELECT i, 'PY-' || i, 'ReceivingNote-' || i, 150 FROM n "
                "WHERE i % 10 > 0");
    run(db, numbers(Documents) +
                "INSERT INTO T003_SalesReceiveA (SalesReceiveA_ID, SalesReceiveA_No, "
                "SalesReceiveA_Date, Client_NO) SELECT i, 'RC-' || i, '2024-12-31', "
                "'C' || (1 + i % 500) FROM n WHERE i % 10 > 0");
    run(db, numbers(Documents) +
                "INSERT INTO T003_SalesReceiveB (SalesReceiveB_ID, SalesReceiveB_No, "
                "SalesBillB_No, SalesReceiveB_Gether) SELECT i, 'RC-' || i, 'SalesBill-' || i, "
                "240 FROM n WHERE i % 10 > 0");
    // Order lines due over the year, nothing of them received or delivered.
    const QString delivery = dayOf(db, "2024-01-15", QStringLiteral("i % 300"));
    for (const auto &[stem, partner] : {std::pair{"T002_PurchaseOrder", "Supplier_NO, 'S'"},
                                        std::pair{"T003_SalesOrder", "Client_NO, 'C'"}}) {
        const QString noun = QLatin1String(stem).mid(5);
        const QStringList who = QString::fromLatin1(partner).split(QStringLiteral(", "));
        run(db,
            numbers(DueOrders) +
                QStringLiteral("INSERT INTO %1A (%2A_ID, %2A_No, %2A_Date, %2A_Delivery, %3) "
                               "SELECT i, '%2-' || i, %4, %5, %6 || (1 + i % 500) FROM n")
                    .arg(QLatin1String(stem), noun, who.at(0),
                         dayOf(db, "2024-01-01", QStringLiteral("i % 300")), delivery, who.at(1)));
        run(db, numbers(DueOrders * 5) +
                    QStringLiteral("INSERT INTO %1B (%2B_ID, %2B_No, Goods_No, %2B_Qty, "
                                   "%2B_dPrice, %2B_Amount) SELECT i, '%2-' || (1 + i % %3), "
                                   "'G' || (1 + (CAST(i AS BIGINT) * 7919) % %4), 10, 5, "
                                   "50 FROM n")
                        .arg(QLatin1String(stem), noun)
                        .arg(DueOrders)
                        .arg(Goods));
    }
    // The operator who signs in, with every right.
    sql::exec(db,
              "INSERT INTO T001_UserInfo (user_id, user_no, user_name, User_Password) "
              "VALUES (?, 'bench', '测试员', ?)",
              {OperatorId, protect::hashPassword(QLatin1String(Password))});
    sql::exec(db,
              "INSERT INTO T001_Right (user_id, Menu_id, right_str) SELECT ?, Menu_Key, "
              "'111111111' FROM T001_MENU",
              {OperatorId});
    stock::rebuildLedger(db);
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE; PRAGMA cache_size = -32768");
    const int ledger = sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger").toInt();
    const int alerting =
        sql::scalar(db, "SELECT COUNT(*) FROM T001_Goods g JOIN T005_GoodsStock s "
                        "ON s.Goods_No = g.Goods_No WHERE s.Stock_Qty < g.Goods_DownQty")
            .toInt();
    qInfo("%d ledger rows, %d goods below their lower limit", ledger, alerting);
}

// ---- the stock now, in this process

// The first screen's goods read from their table alone, in the summary's order.
void firstGoods(const Book &book)
{
    readRows(
        sql::exec(book.db, QStringLiteral("SELECT Goods_No, Goods_Name, Goods_Spec, Goods_Unit, "
                                          "Goods_Cost FROM T001_Goods ORDER BY LENGTH(Goods_No), "
                                          "Goods_No LIMIT %1")
                               .arg(report::Report::FirstBatch)));
}

// 实际库存汇总表 searched by the field at `field` (-1: none) for `text`, refreshed to its first
// screen each round.
benchbook::Case stockNow(int field, const QString &text)
{
    return [field, text](benchmark::State &state, const Book &book) {
        const benchbook::MainConnectionTo main(book);
        std::unique_ptr<QWidget> window(
            windows::findByMenuKey(QStringLiteral("M005_StoreGoodsAll"))->create(nullptr));
        auto *report = qobject_cast<reports::ReportWindow *>(window.get());
        report->resize(1200, 800);
        report->show();
        QApplication::processEvents();
        auto *fields = report->findChild<QComboBox *>(QStringLiteral("C_Search_Field"));
        auto *texts = report->findChild<QComboBox *>(QStringLiteral("C_Search_Text"));
        auto *search = report->findChild<QToolButton *>(QStringLiteral("CMD_Search"));
        if (!fields || !texts || !search) {
            throw std::runtime_error("实际库存汇总表 has no search bar");
        }
        if (field >= 0) {
            fields->setCurrentIndex(field);
            emit fields->activated(field);
        }
        texts->setEditText(text);
        goals::measure(state, {.belowMs = 300}, 20,
                       {.floor = [&book](int) { firstGoods(book); },
                        .work =
                            [&](int) {
                                search->click();
                                QApplication::processEvents();
                                benchmark::DoNotOptimize(report->grab());
                            },
                        .check =
                            [&](int) {
                                // Every goods (or a third, by store) has stock: a screen's worth.
                                const int shown = report->report()->recordCount();
                                if (shown < report::Report::FirstBatch) {
                                    throw std::runtime_error(
                                        "the window shows too few rows: " + std::to_string(shown) +
                                        " (" + msg::seam::lastText().toStdString() + ")");
                                }
                                // The total row's sums, worked out beside the screen, end first.
                                QElapsedTimer settling;
                                settling.start();
                                while (settling.elapsed() < 50) {
                                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                                }
                            }});
        state.counters["first_rows"] = report->report()->recordCount();
    };
}

void goodsPicker(benchmark::State &state, const Book &book)
{
    const benchbook::MainConnectionTo main(book);
    int shown = 0;
    goals::measure(state, {.belowMs = 300}, 10,
                   {.floor = goals::roundTrip(book.db), .work = [&shown](int) {
                        msg::seam::onNextDialog([&shown](QDialog *picker) {
                            benchmark::DoNotOptimize(picker->grab());
                            auto *grid = picker->findChild<Grid *>(QStringLiteral("VSFG"));
                            shown = grid ? grid->rows() - 1 : 0;
                        });
                        windows::pickGoods({QStringLiteral("F003_SalesBill_Auto")});
                        if (shown < 100) {
                            throw std::runtime_error("the picker shows too few goods");
                        }
                    }});
}

// ---- the sign-in, each a process of its own

// The program's data folder of the embedded book, or empty for the server's.
QString dataFolder(const Book &book)
{
    auto *embedded = dynamic_cast<sql::EmbeddedEngine *>(book.engine);
    return embedded ? embedded->dataFolder() : QString();
}

void signIn(benchmark::State &state, const Book &book)
{
    const auto signInOnce = [&book](bool alert) {
        const benchfigures::Figures figures = benchfigures::runCase(
            {QStringLiteral("--sign-in"), book.name, dataFolder(book), book.database,
             alert ? QStringLiteral("alert") : QStringLiteral("none")});
        if (figures.failed()) {
            throw std::runtime_error("a sign-in failed");
        }
        return std::pair{figures.value("sign_in_ms"), figures.value("peak_mib")};
    };
    std::vector<double> times, floorTimes, memory, floorMemory;
    constexpr int Rounds = 5;
    try {
        for (int round = 0; round <= Rounds; ++round) { // the first warms the caches
            const auto [floorMs, floorMib] = signInOnce(false);
            const auto [ms, mib] = signInOnce(true);
            if (round > 0) {
                floorTimes.push_back(floorMs);
                floorMemory.push_back(floorMib);
                times.push_back(ms);
                memory.push_back(mib);
            }
        }
    } catch (const std::exception &e) {
        goals::failCase(state, e.what());
        return;
    }
    goals::judge(state, {.belowMs = 1000}, times, floorTimes, "ms", "_time");
    goals::judge(state, {.belowMs = 150}, memory, floorMemory, "MiB", "_memory");
}

// The child: signs in as the program does, as the bench's operator, and reports the time from
// 登录 to the main window painted (with the alert window when it comes up) and the process's
// peak memory.
int signInChild(const QStringList &args)
{
    const QString engineName = args.value(0);
    const QString folder = args.value(1);
    const QString database = args.value(2);
    const bool alert = args.value(3) == QLatin1String("alert");
    paths::setProgramFolder(QStringLiteral(NORLO_PROGRAM_DIR));
    if (engineName == QLatin1String("server")) {
        sql::setEngine(benchbook::serverEngine(benchbook::serverSetting()));
    } else {
        sql::setEngine(std::make_unique<sql::EmbeddedEngine>(folder));
    }
    registerProgramWindows();
    core::readGridFlags();
    core::registerStartupWindows();
    QApplication::setQuitOnLastWindowClosed(false);
    book::openBook(database);
    session().currentDatabase = database;
    session().currentBookName = QStringLiteral("bench");
    session().messOff = alert ? 0 : 1;
    SignInWindow *window = core::road::showSignIn();
    QApplication::processEvents();
    window->findChild<QLineEdit *>(QStringLiteral("T_User_No"))->setText(QStringLiteral("bench"));
    window->findChild<QLineEdit *>(QStringLiteral("T_User_Password"))
        ->setText(QLatin1String(Password));
    auto *login = window->findChild<QToolButton *>(QStringLiteral("CMD_Login"));
    QElapsedTimer clock;
    clock.start();
    login->click();
    // The main window loads (and brings the alert up) before the sign-in's click returns.
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("MDIFrm_Main") && w->isVisible()) {
            main = w;
        }
    }
    QWidget *alertWindow =
        main ? main->findChild<QWidget *>(QStringLiteral("F005_Message")) : nullptr;
    if (!main || alert != bool(alertWindow)) {
        std::fprintf(stderr, "no main window%s after the sign-in\n", alert ? " with alerts" : "");
        return 1;
    }
    QApplication::processEvents();
    benchmark::DoNotOptimize(main->grab());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    benchfigures::put("sign_in_ms", ms);
    benchfigures::put("peak_mib", benchfigures::peakMiB());
    if (alertWindow) {
        auto *stock = alertWindow->findChild<Grid *>(QStringLiteral("FG1"));
        benchfigures::put("alert_stock_rows", stock ? stock->rows() - 1 : -1);
    }
    return 0;
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "StockNow_allGoods", stockNow(-1, QString()));
    benchbook::addGoal(book, "StockNow_byStore", stockNow(5, QStringLiteral("仓库2")));
    benchbook::addGoal(book, "StockNow_goodsPicker", goodsPicker);
    benchbook::addGoal(book, "SignIn_withAlert", signIn);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--sign-in") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QApplication app(argc, argv);
        benchbook::applySettings();
        msg::seam::enable();
        QStringList args;
        for (int i = 2; i < argc; ++i) {
            args.append(QString::fromLocal8Bit(argv[i]));
        }
        try {
            return signInChild(args);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the sign-in failed: %s\n", e.what());
            return 1;
        }
    }
    return benchbook::run(argc, argv,
                          {.database = QLatin1String(BenchBook),
                           .fill = fill,
                           .registerFor = registerFor,
                           .setUp = [] {
                               msg::seam::enable();
                               registerProgramWindows();
                               paths::setProgramFolder(QStringLiteral(NORLO_PROGRAM_DIR));
                           }});
}
