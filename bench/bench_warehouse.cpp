// The warehouse documents on a book of 1,000 goods in stock and 100,000 documents of each of
// the seven kinds, made alike in a book of the embedded engine and in one of the PostgreSQL
// server that NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_warehouse
// Goals, each a goal line of medians beside a trivial statement's round trip measured in the
// same run (goals::measure; a failed or missed case fails the bench): a 100-line transfer
// saved (header, lines, a stock movement out of one store and one into the other per line, one
// transaction) under 50 ms embedded and 150 ms on the server; each kind's list's first rows,
// read as the list window reads them, under 300 ms.
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/documents/documentstore.h"
#include "savefloor.h"
#include "warehouse/warehousekinds.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using benchbook::numbers;
using benchbook::twoDigits;

const char BenchBook[] = "Dbench_warehouse";
constexpr int Goods = 1000;
const int Documents = benchbook::scaled(100000);
constexpr int FirstRows = 50;

using benchbook::Book;

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    sql::runScript(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓'), "
                       "(2, '门市')");
    // The handler the transfers name: a save finds every row its header names.
    sql::runScript(db, "INSERT INTO T001_Employee (Employee_ID, Employee_No, Employee_Name) "
                       "VALUES (9001, 'E9001', '王强')");
    sql::runScript(db, numbers(Goods) +
                           "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                           "Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) "
                           "SELECT i, 'G' || i, '货品' || i, '个', 5, 8, '移动加权平均法', "
                           "'指定销售价' FROM n");
    sql::runScript(db, numbers(Goods) +
                           "INSERT INTO T001_InitialStorage (InitialStorage_ID, "
                           "InitialStorage_Date, Store_ID, Goods_No, InitialStorage_Qty, "
                           "InitialStorage_Cost, InitialStorage_Amount, InitialStorage_CHECK) "
                           "SELECT i, '2022-01-01', 1, 'G' || i, 1000000, 5, 5000000, 1 FROM n");
    // 100 documents a day over 1,000 days, without lines: the lists read headers only.
    const QString date = "CAST(CAST(2022 + (i - 1) / 33600 AS TEXT) || '-' || " +
                         twoDigits("1 + ((i - 1) / 2800) % 12") + " || '-' || " +
                         twoDigits("1 + ((i - 1) / 100) % 28") + " AS {date})";
    for (const documents::DocumentKind *k : warehouse::warehouseKinds()) {
        const bool transfer = k->noun == QLatin1String("StoreTransfer");
        const QString a = k->noun + u'A';
        sql::runScript(
            db,
            numbers(Documents) +
                QStringLiteral("INSERT INTO %1 (%2_ID, %2_No, %2_Date, %3, %2_SumQty, "
                               "%2_Total, %2_CHECK) SELECT i, 'H' || i, %4, %5, "
                               "10, 80, i % 2 FROM n")
                    .arg(k->headerTable, a,
                         transfer ? QStringLiteral("Store_ID_Out, Store_ID_Entry")
                                  : QStringLiteral("Store_ID, Store_Name"),
                         date, transfer ? QStringLiteral("1, 2") : QStringLiteral("1, '总仓'")));
    }
    rows.commit();
    stock::rebuildLedger(db);
    sql::runScript(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

documents::DocumentDraft hundredLineTransfer(int round)
{
    documents::DocumentDraft d;
    d.header = {{"StoreTransferA_No", QStringLiteral("T-B%1").arg(round)},
                {"StoreTransferA_Date", QStringLiteral("2024-06-15")},
                {"Store_ID_Out", 1},
                {"Store_ID_Entry", 2},
                {"StoreTransferA_Operator", QStringLiteral("王强")}};
    for (int i = 0; i < 100; ++i) {
        documents::DocumentLine l;
        l.goodsNo = QStringLiteral("G%1").arg(1 + (round * 100 + i) % Goods);
        l.qty = 10;
        l.price = 8;
        l.dprice = 8;
        l.discount = 100;
        l.amount = 80;
        d.lines.append(l);
    }
    return d;
}

void transferSave(benchmark::State &state, const Book &book)
{
    documents::DocumentStore store(warehouse::storeTransfer(), book.db);
    const int first = savefloor::Numbers{QStringLiteral("T004_StoreTransferA"),
                                         QStringLiteral("StoreTransferA_No"),
                                         {QStringLiteral("T-B")}}
                          .nextRound(book.db);
    goals::measure(state, {.belowMs = book.name == QLatin1String("server") ? 150.0 : 50.0}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&](int round) {
                        const documents::SaveResult saved =
                            store.add(hundredLineTransfer(first + round));
                        if (!saved.saved()) {
                            throw std::runtime_error(saved.refusal->message.toStdString());
                        }
                    }});
}

// Each kind's list's first rows, read as the list window reads them (on demand, on the server
// from a cursor).
void kindList(benchmark::State &state, const Book &book, const QString &procedure)
{
    goals::measure(state, {.belowMs = 300}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&](int) {
                        benchbook::readFirstRows(
                            sql::callListProcedure(book.db, procedure,
                                                   {QDate(2022, 1, 1), QDate(2030, 12, 31),
                                                    QStringLiteral("0"), QString()}),
                            FirstRows, Documents);
                    }});
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "StoreTransfer_save100Lines", transferSave);
    for (const documents::DocumentKind *k : warehouse::warehouseKinds()) {
        const QString procedure = k->listProcedure;
        benchbook::addGoal(
            book, (k->noun + QStringLiteral("List_firstRows")).toStdString(),
            [procedure](benchmark::State &state, const Book &b) { kindList(state, b, procedure); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv, {QLatin1String(BenchBook), fill, registerFor});
}
