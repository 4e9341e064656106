// The views made from the table of document kinds, on a book of 20,000 goods, 1,000 suppliers,
// 1,000 clients and 1,000,000 document lines of mixed kinds (opening stock, receiving notes,
// purchase returns, cash purchases, sales bills, other entries and issues), made alike in a
// book of the embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or
// NORLO_TEST_PG) names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_kinds
// Goals, each a goal line of medians beside the floor of the same run (goals::measure; a
// failed or missed case fails the bench): the stock balance of all goods
// (StockBalance_allGoods), the payables of all suppliers (Payables_allSuppliers) and the
// receivables of all clients (Receivables_allClients) within 3x of the single-table grouped sum
// over as many rows; a book made by the build before the table of kinds, of 100,000 documents,
// opened as the program opens a book (its upgrade window showing each step) within 2x of that
// build's own making of the same ledger in the same run, its floor (Upgrade_previousBuild, one
// run); and a book of as many documents as the previous release left it, opened so within 2x
// of writing its ledger again (Upgrade_previousRelease).
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/startup/bookupgradewindow.h"
#include "support/previousrelease.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::Book;
using benchbook::numbers;
using benchbook::readRows;

const char BenchBook[] = "Dbench_kinds";
const int Goods = benchbook::scaled(20000);
const int Suppliers = benchbook::scaled(1000);
const int Clients = benchbook::scaled(1000);
const int Documents = benchbook::scaled(40000); // per kind
// six kinds + 20,000 opening rows: 1,000,000 lines
const int LinesPerKind = benchbook::scaled(163334);
const int UpgradeDocuments = benchbook::scaled(100000);
// of which purchase returns, each of a goods of its own (a goods taken out walks the cost rule)
const int UpgradeReturns = benchbook::scaled(3000);

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fillGoodsAndPartners(const QSqlDatabase &db)
{
    run(db, numbers(Goods) +
                "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, GoodsType_ID, Goods_Unit, "
                "Goods_Cost, Goods_Price) SELECT i, 'G' || i, '货品' || i, 'C001', '个', 5, 8 "
                "FROM n");
    run(db, numbers(Suppliers) +
                "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name) "
                "SELECT i, 'S' || i, '供应商' || i FROM n");
    run(db, numbers(Suppliers) +
                "INSERT INTO T001_SupplierSF (SupplierSF_ID, Supplier_NO, SupplierSF_Moneyf, "
                "SupplierSF_Moneys) SELECT i, 'S' || i, 1000, 0 FROM n");
    run(db, numbers(Clients) + "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) "
                               "SELECT i, 'C' || i, '客户' || i FROM n");
    run(db, numbers(Clients) +
                "INSERT INTO T001_ClientSF (ClientSF_ID, Client_NO, ClientSF_Moneys, "
                "ClientSF_Moneyf) SELECT i, 'C' || i, 1000, 0 FROM n");
}

// Whose documents a kind's are: none, a supplier's or a client's.
enum class Partner { None, Supplier, Client };

// Documents of one kind with a partner and a store: headers of kind `noun`, `lines` lines.
void fillKind(const QSqlDatabase &db, const QString &table, const QString &noun,
              const QString &prefix, int documents, int lines, Partner partner)
{
    const QString a = noun + u'A';
    const QString b = noun + u'B';
    const QString amount =
        noun.startsWith(QLatin1String("Store")) || noun == QLatin1String("SalesBill")
            ? QStringLiteral("_Total")
            : QStringLiteral("_Amount");
    const bool client = partner == Partner::Client;
    run(db, numbers(documents) +
                QStringLiteral("INSERT INTO %1%2 (%2_ID, %2_Date, %2_No, Store_ID%3, %2%4) "
                               "SELECT i, '2024-02-01', '%5' || i, 1 + i % 3%6, 100 FROM n")
                    .arg(table, a,
                         partner == Partner::None ? QString()
                         : client                 ? QStringLiteral(", Client_NO")
                                                  : QStringLiteral(", Supplier_NO"),
                         amount, prefix,
                         partner == Partner::None
                             ? QString()
                             : QStringLiteral(", '%1' || (1 + i % %2)")
                                   .arg(client ? QStringLiteral("C") : QStringLiteral("S"))
                                   .arg(client ? Clients : Suppliers)));
    const QString price = noun.startsWith(QLatin1String("Store")) ? QStringLiteral("_Price")
                                                                  : QStringLiteral("_DPrice");
    run(db,
        numbers(lines) + QStringLiteral("INSERT INTO %1%2 (%2_ID, %2_No, Goods_No, %2_Qty, %2%3, "
                                        "%2_Amount) SELECT i, '%4' || (1 + i % %5), "
                                        "'G' || (1 + ((i % %6) * 7919) % %6), 3, 5, 15 FROM n")
                             .arg(table, b, price, prefix)
                             .arg(documents)
                             .arg(Goods));
}

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    fillGoodsAndPartners(db);
    run(db, numbers(Goods) +
                "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, "
                "Store_ID, Goods_No, InitialStorage_Qty, InitialStorage_Cost, "
                "InitialStorage_Amount) SELECT i, '2024-01-01', 1 + i % 3, 'G' || i, 100, 5, 500 "
                "FROM n");
    fillKind(db, "T002_", "ReceivingNote", "RN-", Documents, LinesPerKind, Partner::Supplier);
    fillKind(db, "T002_", "PurchaseReturn", "RP-", Documents, LinesPerKind, Partner::Supplier);
    fillKind(db, "T002_", "CashOrder", "CO-", Documents, LinesPerKind, Partner::Supplier);
    fillKind(db, "T003_", "SalesBill", "SB-", Documents, LinesPerKind, Partner::Client);
    fillKind(db, "T004_", "StoreOEntry", "SOE-", Documents, LinesPerKind, Partner::None);
    fillKind(db, "T004_", "StoreEOut", "SEO-", Documents, LinesPerKind, Partner::None);
    stock::rebuildLedger(db);
    benchbook::makeFloor(db);
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

// The build before the table of kinds made its ledger so.
const char PreviousLedgerRebuild[] =
    "DELETE FROM T005_StockLedger;"
    "INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_No, Ledger_Type, "
    "Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price, Ledger_Amount, Ledger_Partner) "
    "SELECT Move_Kind, Move_LineID, Move_No, Move_Type, Move_Date, Store_ID, Goods_No, Move_Qty, "
    "Move_Price, Move_Amount, Move_Partner FROM V005_StockMovement";

// A procedure's rows for every goods or partner, within 3x of the floor.
void beside3xFloor(benchmark::State &state, const Book &book, const char *procedure,
                   const QVariantList &args)
{
    goals::measure(
        state, {.timesFloor = 3.0}, 10,
        {.floor = [&book](int) { readRows(sql::exec(book.db, benchbook::FloorStatement)); },
         .work = [&](int) { readRows(sql::callProcedure(book.db, procedure, args)); }});
}

void stockBalance(benchmark::State &state, const Book &book)
{
    beside3xFloor(state, book, "P005_StoreGoodsAll", {"-1", ""});
}

void payables(benchmark::State &state, const Book &book)
{
    beside3xFloor(state, book, "P005_AccPayCount", {"2024-02-01", "2024-12-31", "-1", ""});
}

void receivables(benchmark::State &state, const Book &book)
{
    beside3xFloor(state, book, "P005_ReceiveSL", {"2024-02-01", "2024-12-31", "-1", ""});
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "StockBalance_allGoods", stockBalance);
    benchbook::addGoal(book, "Payables_allSuppliers", payables);
    benchbook::addGoal(book, "Receivables_allClients", receivables);
}

// A book of the scripts of the build before the table of kinds, its goods under the cost
// rule, 97,000 receiving notes of three lines, 3,000 purchase returns of one and their ledger,
// brought up to date. The upgrade rebuilds what that build's ledger held and more (the kept
// stock, each movement valued at its cost), so it is held to a multiple of that build making
// its own ledger of the same book on the same machine in the same minute, not to a fixed time
// that a slower or busier machine misses.
//
// The same documents in a book as the previous release left it (Upgrade_previousRelease): its
// scripts run, each goods' movements numbered as its saves numbered them, what its documents
// did to the costs kept as it kept them (previousrelease.h), and its returns valued at the
// cost, as its saves valued a return onto a stock; brought up to date, every statement of a
// real upgrade of such a book runs. Held to the same multiple of that book writing its ledger
// once again (LedgerWrittenAgain), in the same run.

// Every movement of the book written once into a table the shape of its ledger, with its
// indexes.
const char LedgerWrittenAgain[] =
    "CREATE TABLE Bench_Ledger AS SELECT * FROM T005_StockLedger WHERE 1 = 0;"
    "CREATE INDEX Bench_Ledger_Document ON Bench_Ledger (Ledger_Kind, Ledger_No);"
    "CREATE INDEX Bench_Ledger_Goods ON Bench_Ledger (Goods_No, Store_ID, Ledger_Date, "
    "Ledger_Qty, Ledger_Amount, Ledger_AtCost);"
    "CREATE INDEX Bench_Ledger_GoodsDocument ON Bench_Ledger (Goods_No, Ledger_Date, Ledger_No, "
    "Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_Amount);"
    "INSERT INTO Bench_Ledger (Ledger_Kind, Ledger_LineID, Ledger_No, Ledger_Type, Ledger_Date, "
    "Store_ID, Goods_No, Ledger_Qty, Ledger_Price, Ledger_Amount, Ledger_Partner) "
    "SELECT Move_Kind, Move_LineID, Move_No, Move_Type, Move_Date, Store_ID, Goods_No, Move_Qty, "
    "Move_Price, Move_Amount, Move_Partner "
    "FROM V005_StockMovement";

// The documents of the books to upgrade, with their goods and partners.
void fillUpgradeDocuments(const QSqlDatabase &db)
{
    fillGoodsAndPartners(db);
    // A shop's goods are costed (the goods window's first choice).
    run(db, "UPDATE T001_Goods SET Goods_CostType = '移动加权平均法'");
    fillKind(db, "T002_", "ReceivingNote", "RN-", UpgradeDocuments - UpgradeReturns,
             3 * (UpgradeDocuments - UpgradeReturns), Partner::Supplier);
    fillKind(db, "T002_", "PurchaseReturn", "RP-", UpgradeReturns, UpgradeReturns,
             Partner::Supplier);
}

void makeUpgradeBook(const QSqlDatabase &db, bool previousRelease)
{
    if (!previousRelease) {
        book::migrate(db, book::Schema::Book, 90);
        sql::Transaction rows(db);
        fillUpgradeDocuments(db);
        rows.commit();
        return;
    }
    // Saved as this build saves them, then taken back to what the previous release kept of the
    // same saves.
    book::migrate(db, book::Schema::Book);
    {
        sql::Transaction rows(db);
        fillUpgradeDocuments(db);
        rows.commit();
    }
    stock::rebuildLedger(db);
    previousrelease::make(db);
    run(db, "UPDATE T005_StockLedger SET Ledger_AtCost = 1 "
            "WHERE LOWER(Ledger_Kind) = 'purchasereturn'");
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

// What the upgrade showed in its window: each word of it, and whether the window came up.
struct Shown
{
    int words = 0;
    int done = 0;
    int steps = 0;
};

// The upgraded book holds every movement of its documents, each document placed, and has
// nothing left to run; its window showed the upgrade to its last step.
void checkUpgraded(const QString &database, sql::Engine &engine, const Shown &shown)
{
    if (shown.words == 0 || shown.steps == 0 || shown.done != shown.steps) {
        throw std::runtime_error(
            QStringLiteral("the upgrade window showed %1 of %2 steps in %3 words")
                .arg(shown.done)
                .arg(shown.steps)
                .arg(shown.words)
                .toStdString());
    }
    sql::ScopedConnection upgraded(database, engine);
    goals::expectRows(
        sql::scalar(upgraded.db(), QStringLiteral("SELECT COUNT(*) FROM T005_StockLedger"))
            .toLongLong(),
        3LL * (UpgradeDocuments - UpgradeReturns) + UpgradeReturns, "ledger rows");
    goals::expectRows(
        sql::scalar(upgraded.db(), QStringLiteral("SELECT COUNT(*) FROM T005_DocumentPlace"))
            .toLongLong(),
        UpgradeDocuments, "documents placed");
    if (sql::scalar(upgraded.db(), QStringLiteral("SELECT COUNT(*) FROM TSchema_Tasks")).toInt() >
        0) {
        throw std::runtime_error("the upgrade left a task to run");
    }
}

// The book opened as the program opens the chosen book (book::openBook, on the bench's engine),
// its upgrade window shown at the upgrade's first word and at each step.
void openAsTheProgramDoes(const QString &database, sql::Engine &engine, Shown &shown)
{
    const QString connection = QStringLiteral("bench_upgrade_opened");
    {
        std::unique_ptr<BookUpgradeWindow> window;
        const book::UpgradeProgress progress = BookUpgradeWindow::shownIn(window);
        const QSqlDatabase db = engine.open(database, connection);
        book::migrate(db, book::Schema::Book, -1, [&](int done, int steps, double within) {
            ++shown.words;
            shown.done = done;
            shown.steps = steps;
            progress(done, steps, within);
        });
    }
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

void registerUpgrade(sql::Engine &engine, const QString &name, bool previousRelease)
{
    const std::string full =
        ((previousRelease ? "Upgrade_previousRelease/" : "Upgrade_previousBuild/") + name)
            .toStdString();
    benchmark::RegisterBenchmark(
        full.c_str(),
        [&engine, full, previousRelease](benchmark::State &state) {
            goals::currentCase() = full;
            const QString database = QStringLiteral("Dbench_upgrade");
            std::unique_ptr<sql::ScopedConnection> made;
            Shown shown;
            for (auto _ : state) {
                goals::measure(state, {.timesFloor = 2}, 1,
                               {.prepare =
                                    [&](int) {
                                        if (engine.exists(database)) {
                                            engine.drop(database);
                                        }
                                        engine.create(database);
                                        made = std::make_unique<sql::ScopedConnection>(database,
                                                                                       engine);
                                        makeUpgradeBook(made->db(), previousRelease);
                                    },
                                .floor =
                                    [&](int) {
                                        {
                                            sql::Transaction rows(made->db());
                                            if (previousRelease) {
                                                // Taken back: the work upgrades the book as it was
                                                // left.
                                                run(made->db(), LedgerWrittenAgain);
                                            } else {
                                                run(made->db(), PreviousLedgerRebuild);
                                                rows.commit();
                                            }
                                        }
                                        made.reset();
                                    },
                                .work = [&](int) { openAsTheProgramDoes(database, engine, shown); },
                                .check =
                                    [&](int) {
                                        checkUpgraded(database, engine, shown);
                                        engine.drop(database);
                                    }},
                               0);
            }
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void registerUpgrades(sql::Engine &engine, const QString &name)
{
    registerUpgrade(engine, name, false);
    registerUpgrade(engine, name, true);
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv,
                          {.database = QLatin1String(BenchBook),
                           .fill = fill,
                           .registerFor = registerFor,
                           .registerForEngine = registerUpgrades});
}
