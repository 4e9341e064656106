// Receipts on a book of 10,000 open sales bills and 1,000 returns of one client, made alike in
// a book of the embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or
// NORLO_TEST_PG) names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_salessettlement
// Goals, each a goal line of medians beside a trivial statement's round trip measured in the
// same run (goals::measure; a failed or missed case fails the bench): the client settlement
// picker's open documents (10,000 bills, the returns), read to their end as the picker reads
// them, under 300 ms; a 100-line receipt saved (header, lines, the returns' offset flags, one
// transaction) under 50 ms embedded and 150 ms on the server.
#include "benchbook.h"
#include "core/documents/documentstore.h"
#include "sales/saleskinds.h"
#include "savefloor.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using benchbook::numbers;

const char BenchBook[] = "Dbench_salessettlement";
constexpr int Bills = 10000;
constexpr int Returns = 1000;

using benchbook::Book;

// A day of 2024 (1 January to 28 December) from a whole number expression, as a date.
QString dayOf(const QString &expression)
{
    const QString day = QStringLiteral("((%1) % 336)").arg(expression);
    const auto padded = [](const QString &e) {
        return QStringLiteral("CASE WHEN %1 < 10 THEN '0' ELSE '' END || CAST(%1 AS TEXT)").arg(e);
    };
    return QStringLiteral("CAST('2024-' || %1 || '-' || %2 AS {date})")
        .arg(padded("(1 + " + day + " / 28)"), padded("(1 + " + day + " % 28)"));
}

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    // The pay type and the account the receipts name: a save finds every row its header names.
    sql::runScript(db, "INSERT INTO T001_PayType (PayType_ID, PayType_Name) VALUES (1, '现金') "
                       "ON CONFLICT DO NOTHING");
    sql::runScript(db, "INSERT INTO T001_Account (Account_ID, Account_Name) VALUES (1, '现金') "
                       "ON CONFLICT DO NOTHING");
    sql::runScript(db, "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, "
                       "Client_SelsID) VALUES (1, 'K001', '客户甲', 1), (2, 'K002', '客户乙', 2)");
    // Bills of K001 over 2024, ten a day, and as many of K002 the picker must pass over.
    sql::runScript(db, numbers(2 * Bills) +
                           "INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_No, "
                           "Client_NO, SalesBillA_Date, Store_ID, SalesBillA_SumQty, "
                           "SalesBillA_Total) SELECT i, 'SB-H' || i, CASE WHEN i % 2 = 0 "
                           "THEN 'K001' ELSE 'K002' END, " +
                           dayOf("i / 2") + ", 1, 10, 100 FROM n");
    sql::runScript(db, numbers(Returns) +
                           "INSERT INTO T003_SalesReturnA (SalesReturnA_ID, SalesReturnA_No, "
                           "Client_NO, SalesReturnA_Date, Store_ID, SalesReturnA_Type, "
                           "SalesReturnA_SumQty, SalesReturnA_Total) SELECT i, 'SRT-H' || i, "
                           "'K001', " +
                           dayOf("i") + ", 1, '冲抵往来', 1, 10 FROM n");
    rows.commit();
    sql::runScript(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

// A receipt settling 90 bills and 10 returns in part, so that every round finds them open.
documents::DocumentDraft hundredLines(int round)
{
    documents::DocumentDraft d;
    d.header = {{"SalesReceiveA_No", QStringLiteral("SRE-B%1").arg(round)},
                {"SalesReceiveA_Date", QStringLiteral("2024-12-28")},
                {"Client_NO", QStringLiteral("K001")},
                {"PayType_ID", 1},
                {"Account_ID", 1}};
    for (int i = 0; i < 100; ++i) {
        const bool isReturn = i % 10 == 0;
        const int n = 1 + (round * 100 + i) % (isReturn ? Returns : Bills / 2);
        documents::DocumentLine l;
        l.gridRow = i + 1;
        l.sourceNo =
            isReturn ? QStringLiteral("SRT-H%1").arg(n) : QStringLiteral("SB-H%1").arg(2 * n);
        // As the picker read them: the fill numbers each document by its id.
        l.sourceTable =
            isReturn ? QStringLiteral("T003_SalesReturnA") : QStringLiteral("T003_SalesBillA");
        l.sourceId = isReturn ? n : 2 * n;
        const double total = isReturn ? -10 : 100;
        l.values = {{"SalesReceiveB_Total", total},      {"SalesReceiveB_Receipt", 0},
                    {"SalesReceiveB_Unreceived", total}, {"SalesReceiveB_Gether", total / 100},
                    {"SalesReceiveB_Discount", 100},     {"SalesReceiveB_Actual", total / 100}};
        d.lines.append(l);
    }
    return d;
}

void settlementPicker(benchmark::State &state, const Book &book)
{
    const QVariantList args{QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("K001"),
                            QString()};
    // The open documents, counted by the engine over the same call.
    QSqlQuery count = sql::callProcedureOver(book.db, "P020_SR_List", args, "COUNT(*)");
    const long long held = count.next() ? count.value(0).toLongLong() : 0;
    goals::measure(state, {.belowMs = 300}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&](int) {
                        goals::expectRows(benchbook::readRows(sql::callListProcedure(
                                              book.db, "P020_SR_List", args)),
                                          held, "open documents");
                    }});
}

void receiptSave(benchmark::State &state, const Book &book)
{
    documents::DocumentStore store(sales::salesReceive(), book.db);
    const int first = savefloor::Numbers{QStringLiteral("T003_SalesReceiveA"),
                                         QStringLiteral("SalesReceiveA_No"),
                                         {QStringLiteral("SRE-B")}}
                          .nextRound(book.db);
    goals::measure(state, {.belowMs = book.name == QLatin1String("server") ? 150.0 : 50.0}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&](int round) {
                        const documents::SaveResult saved = store.add(hundredLines(first + round));
                        if (!saved.saved()) {
                            throw std::runtime_error(saved.refusal->message.toStdString());
                        }
                    }});
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "ClientSettlementPicker_openDocuments", settlementPicker);
    benchbook::addGoal(book, "SalesReceive_save100Lines", receiptSave);
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv, {QLatin1String(BenchBook), fill, registerFor});
}
