// Sales on a book of a shop's shape: 1,000 goods in stock, 20 goods sold loose from boxes,
// 100,000 sales bills of 10 lines each (1,000,000 sales lines, most typed in and one in twenty
// from a delivered order; the goods G1 on one line in ten, 100,000 movements), 1,000 sales
// orders of 10 open lines each and 100,000 express waybills, made alike in a book of the
// embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG)
// names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_sales
// Goals, each a goal line of medians beside the floor of the same run (goals::measure; a
// failed or missed case fails the bench): a 100-line sales bill that unpacks 20 goods saved
// (header, unpacking documents, lines, stock movements, price memory, one transaction) within
// twice its floor, one bare transaction writing the same rows (savefloor.h); the sales-bill
// list's first rows, read as the list window reads them, under 300 ms; the sales-order line
// picker's 10,000 open lines under 150 ms; the goods sales summary with its gross profit over
// every goods and the whole 1,000,000 lines under 1 s (its window fetched and painted to its
// first screen), beside the lines' amounts summed by goods over their one table.
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/documents/documentstore.h"
#include "reportcase.h"
#include "sales/saleskinds.h"
#include "savefloor.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

using benchbook::numbers;
using benchbook::twoDigits;

const char BenchBook[] = "Dbench_sales";
constexpr int Goods = 1000;
constexpr int Boxed = 20; // L1 .. L20, sold loose, 10 to a box of X1 .. X20
const int Bills = benchbook::scaled(100000);
constexpr int LinesPerBill = 10;
constexpr int Orders = 1000; // open, of 2024
constexpr int LinesPerOrder = 10;
constexpr int FromOrder = 20; // one bill line in twenty was copied from an order line
// As many order lines as bill lines were copied.
const int DeliveredOrders = std::max(1, (Bills * LinesPerBill) / (FromOrder * LinesPerOrder));
const int Waybills = benchbook::scaled(100000);
constexpr int FirstRows = 50;

using benchbook::Book;

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    run(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓'), (2, '箱仓')");
    run(db, "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Client_SelsID) "
            "VALUES (1, 'K001', '客户甲', 1), (2, 'K002', '客户乙', 2)");
    const QString goods = "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                          "Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) ";
    run(db, numbers(Goods) + goods +
                "SELECT i, 'G' || i, '货品' || i, '个', 5, 8, '移动加权平均法', '指定销售价' "
                "FROM n");
    run(db, numbers(Boxed) + goods +
                "SELECT 10000 + i, 'L' || i, '散件' || i, '个', 1, 2, '移动加权平均法', "
                "'指定销售价' FROM n");
    run(db, numbers(Boxed) + goods +
                "SELECT 20000 + i, 'X' || i, '整箱' || i, '箱', 10, 20, '移动加权平均法', "
                "'指定销售价' FROM n");
    run(db, numbers(Boxed) +
                "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                "SELECT i, 'X' || i, 2, 'L' || i, 1, 10 FROM n");
    // Plenty of every goods and box; none of the loose ones, so every bill opens boxes.
    run(db, numbers(Goods) +
                "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, "
                "Store_ID, Goods_No, InitialStorage_Qty, InitialStorage_Cost, "
                "InitialStorage_Amount, InitialStorage_CHECK) "
                "SELECT i, '2022-01-01', 1, 'G' || i, 1000000, 5, 5000000, 1 FROM n");
    run(db, numbers(Boxed) +
                "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, "
                "Store_ID, Goods_No, InitialStorage_Qty, InitialStorage_Cost, "
                "InitialStorage_Amount, InitialStorage_CHECK) "
                "SELECT 10000 + i, '2022-01-01', 2, 'X' || i, 1000000, 10, 10000000, 1 FROM n");
    // 100 bills a day over 1,000 days (28 a month), without lines: the list reads headers only.
    run(db, numbers(Bills) +
                "INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_No, Client_NO, "
                "SalesBillA_Date, Store_ID, SalesBillA_SumQty, SalesBillA_Total, "
                "SalesBillA_CHECK) SELECT i, 'SB-H' || i, "
                "CASE WHEN i % 2 = 0 THEN 'K001' ELSE 'K002' END, "
                "CAST(CAST(2022 + (i - 1) / 33600 AS TEXT) || '-' || " +
                twoDigits("1 + ((i - 1) / 2800) % 12") + " || '-' || " +
                twoDigits("1 + ((i - 1) / 100) % 28") +
                " AS {date}), "
                "1, 10, 80, i % 3 FROM n");
    // Most lines typed in; one in twenty copied from a line of an order delivered in full.
    const QString orderLines = QString::number(Orders * LinesPerOrder);
    run(db, numbers(Bills * LinesPerBill) +
                "INSERT INTO T003_SalesBillB (SalesBillB_ID, SalesBillB_No, Goods_No, "
                "SalesOrderB_ID, SalesBillB_Qty, SalesBillB_DPrice, SalesBillB_Price, "
                "SalesBillB_Amount) SELECT i, 'SB-H' || (1 + (i - 1) / " +
                QString::number(LinesPerBill) +
                "), CASE WHEN i % 10 = 1 THEN 'G1' ELSE 'G' || (1 + i % " + QString::number(Goods) +
                ") END, CASE WHEN i % " + QString::number(FromOrder) + " = 0 THEN " + orderLines +
                " + i / " + QString::number(FromOrder) + " ELSE 0 END, 1, 8, 8, 8 FROM n");
    run(db, numbers(Orders) +
                "INSERT INTO T003_SalesOrderA (SalesOrderA_ID, SalesOrderA_No, Client_NO, "
                "SalesOrderA_Date, SalesOrderA_Delivery, SalesOrderA_SumQty, SalesOrderA_Total) "
                "SELECT i, 'SO-H' || i, 'K001', '2024-06-01', '2024-06-10', 100, 800 FROM n");
    run(db, numbers(Orders * LinesPerOrder) +
                "INSERT INTO T003_SalesOrderB (SalesOrderB_ID, SalesOrderB_No, Goods_No, "
                "SalesOrderB_Qty, SalesOrderB_dPrice, SalesOrderB_Price, SalesOrderB_Amount) "
                "SELECT i, 'SO-H' || (1 + (i - 1) / " +
                QString::number(LinesPerOrder) + "), 'G' || (1 + i % " + QString::number(Goods) +
                "), 10, 8, 8, 80 FROM n");
    // The orders the copied lines came from, of 2023, delivered.
    run(db, numbers(DeliveredOrders) +
                "INSERT INTO T003_SalesOrderA (SalesOrderA_ID, SalesOrderA_No, Client_NO, "
                "SalesOrderA_Date, SalesOrderA_Delivery, SalesOrderA_SumQty, SalesOrderA_Total) "
                "SELECT " +
                QString::number(Orders) +
                " + i, 'SO-D' || i, 'K001', '2023-03-01', "
                "'2023-03-10', 10, 80 FROM n");
    run(db, numbers(DeliveredOrders * LinesPerOrder) +
                "INSERT INTO T003_SalesOrderB (SalesOrderB_ID, SalesOrderB_No, Goods_No, "
                "SalesOrderB_Qty, SalesOrderB_dPrice, SalesOrderB_Price, SalesOrderB_Amount) "
                "SELECT " +
                orderLines + " + i, 'SO-D' || (1 + (i - 1) / " + QString::number(LinesPerOrder) +
                "), 'G' || (1 + i % " + QString::number(Goods) + "), 1, 8, 8, 8 FROM n");
    // 100 waybills a day, numbered as the waybill page numbers them.
    run(db, numbers(Waybills) +
                "INSERT INTO T021_QuickPrintA (QP_ID, QP_DanHao, QP_SetFile_Company, "
                "QP_SetFile_Name, QP_SetFile_Tel, QP_SetFile_Address, QP_RecFile_Company, "
                "QP_RecFile_Name, QP_RecFile_Tel, QP_RecFile_Address, QP_SentCont, QP_Price, "
                "QP_MoneysLei, QP_Date) SELECT i, 'QP-' || CAST(2022 + (i - 1) / 33600 AS TEXT) "
                "|| " +
                twoDigits("1 + ((i - 1) / 2800) % 12") + " || " +
                twoDigits("1 + ((i - 1) / 100) % 28") + " || '00' || " +
                twoDigits("(i - 1) % 100") +
                ", '本公司', '张敏', '020-1', '广州', '客户' || (i % 500), '收件人', '139', "
                "'地址' || i, '货品', '12', '寄付', '2024-06-15' FROM n");
    rows.commit();
    stock::rebuildLedger(db);
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

// The bills the case writes: the saved ones and their floors'.
const QString SavedPrefix = QStringLiteral("SB-B");
const QString FloorPrefix = QStringLiteral("FL-B");
const savefloor::Numbers BillNumbers{
    QStringLiteral("T003_SalesBillA"), QStringLiteral("SalesBillA_No"), {SavedPrefix, FloorPrefix}};

// 80 lines of goods in stock and 20 of loose goods, each of which opens a box.
documents::DocumentDraft hundredLines(int round)
{
    documents::DocumentDraft d;
    d.header = {{"SalesBillA_No", SavedPrefix + QString::number(round)},
                {"SalesBillA_Date", QStringLiteral("2024-06-15")},
                {"Client_NO", QStringLiteral("K001")},
                {"Store_ID", 1},
                {"SalesBillA_Discount", 100},
                {"SalesBillA_Note", QStringLiteral("收据")},
                {"SalesBillA_Prompt", 30},
                {"SalesBillA_Executive", QString()}};
    for (int i = 0; i < 100; ++i) {
        documents::DocumentLine l;
        l.goodsNo = i < Boxed ? QStringLiteral("L%1").arg(1 + i)
                              : QStringLiteral("G%1").arg(1 + (round * 100 + i) % Goods);
        l.qty = 10;
        l.price = 8;
        l.dprice = 8;
        l.amount = 80;
        d.lines.append(l);
    }
    return d;
}

// The rows a 100-line bill that opens 20 boxes writes, in one bare transaction with one
// statement per table: its header and lines, the 20 other issues and entries with their lines,
// the 140 movements and the client's price memory of the 100 goods. The goods are none the book
// has, so that no stock moves.
void writeBillFloor(const QSqlDatabase &db, int round)
{
    using savefloor::nextFree;
    const QString number = FloorPrefix + QString::number(round);
    const qint64 billId = nextFree(db, "T003_SalesBillA", "SalesBillA_ID");
    const qint64 lineId = nextFree(db, "T003_SalesBillB", "SalesBillB_ID");
    const qint64 issueId = nextFree(db, "T004_StoreEOutA", "StoreEOutA_ID");
    const qint64 issueLineId = nextFree(db, "T004_StoreEOutB", "StoreEOutB_ID");
    const qint64 entryId = nextFree(db, "T004_StoreOEntryA", "StoreOEntryA_ID");
    const qint64 entryLineId = nextFree(db, "T004_StoreOEntryB", "StoreOEntryB_ID");
    const QDateTime now = QDateTime::currentDateTime();
    QStringList goods;
    QList<QVariantList> lines;
    QList<QVariantList> ledger;
    for (int i = 0; i < 100; ++i) {
        goods.append(QStringLiteral("FL%1").arg(i));
        lines.append(
            {lineId + i, number, goods.constLast(), 0, 10, 100, 8, 8, 80, QString(), QString()});
        ledger.append(
            savefloor::ledgerRow("SalesBill", lineId + i, number, 1, goods.constLast(), -10, 8));
    }
    QList<QVariantList> issues;
    QList<QVariantList> issueLines;
    QList<QVariantList> entries;
    QList<QVariantList> entryLines;
    for (int i = 0; i < Boxed; ++i) {
        const QString box = QStringLiteral("FL-BOX-%1-%2").arg(round).arg(i);
        issues.append({issueId + i, QDate(2024, 6, 15), box, 0, 2, 1, 20, QString(), "bench",
                       QDate(2024, 6, 15), QString()});
        issueLines.append(
            {issueLineId + i, box, QStringLiteral("FLX%1").arg(i), 1, 0, 0, 20, 20, QString()});
        entries.append({entryId + i, QDate(2024, 6, 15), box, 0, 1, 10, 20, QString(), "bench",
                        QDate(2024, 6, 15)});
        entryLines.append(
            {entryLineId + i, box, QStringLiteral("FLL%1").arg(i), 10, 0, 0, 2, 20, QString()});
        ledger.append(savefloor::ledgerRow("StoreEOut", issueLineId + i, box, 2,
                                           QStringLiteral("FLX%1").arg(i), -1, 20));
        ledger.append(savefloor::ledgerRow("StoreOEntry", entryLineId + i, box, 1,
                                           QStringLiteral("FLL%1").arg(i), 10, 2));
    }
    sql::Transaction transaction(db);
    sql::insertRows(db, "T003_SalesBillA",
                    {"SalesBillA_ID", "SalesBillA_No", "SalesBillA_Date", "Client_NO", "Store_ID",
                     "SalesBillA_Discount", "SalesBillA_Note", "SalesBillA_Prompt",
                     "SalesBillA_Executive", "SalesBillA_SumQty", "SalesBillA_Total",
                     "SalesBillA_CHECK", "Upd_User", "Upd_Date"},
                    {{billId, number, QDate(2024, 6, 15), "K001", 1, 100, "收据", 30, QString(),
                      1000, 8000, 0, "bench", now}});
    sql::insertRows(db, "T003_SalesBillB",
                    {"SalesBillB_ID", "SalesBillB_No", "Goods_No", "SalesOrderB_ID",
                     "SalesBillB_Qty", "SalesBillB_Discount", "SalesBillB_DPrice",
                     "SalesBillB_Price", "SalesBillB_Amount", "SalesBillB_NOB",
                     "SalesBillB_Remark"},
                    lines);
    sql::insertRows(db, "T004_StoreEOutA",
                    {"StoreEOutA_ID", "StoreEOutA_Date", "StoreEOutA_No", "StoreEOutA_CHECK",
                     "Store_ID", "StoreEOutA_SumQty", "StoreEOutA_Total", "StoreEOutA_Remark",
                     "Upd_User", "Upd_Date", "StoreEOutA_Executive"},
                    issues);
    const QStringList lineColumns = {"B_ID",     "B_No",    "Goods_No", "B_Qty",   "B_Discount",
                                     "B_DPrice", "B_Price", "B_Amount", "B_Remark"};
    const auto prefixed = [&lineColumns](const QString &noun) {
        QStringList columns;
        for (const QString &c : lineColumns) {
            columns.append(c == QLatin1String("Goods_No") ? c : noun + c);
        }
        return columns;
    };
    sql::insertRows(db, "T004_StoreEOutB", prefixed("StoreEOut"), issueLines);
    sql::insertRows(db, "T004_StoreOEntryA",
                    {"StoreOEntryA_ID", "StoreOEntryA_Date", "StoreOEntryA_No",
                     "StoreOEntryA_CHECK", "Store_ID", "StoreOEntryA_SumQty", "StoreOEntryA_Total",
                     "StoreOEntryA_Remark", "Upd_User", "Upd_Date"},
                    entries);
    sql::insertRows(db, "T004_StoreOEntryB", prefixed("StoreOEntry"), entryLines);
    savefloor::writeLedger(db, ledger);
    savefloor::writePriceMemory(db, "K001", goods, 8);
    transaction.commit();
}

// The 100-line bill of 20 boxes opened, beside its floor.
void billSave(benchmark::State &state, const Book &book)
{
    documents::DocumentStore store(sales::salesBill(), book.db);
    const auto opened = [&book] {
        return sql::scalar(book.db, QStringLiteral("SELECT COUNT(*) FROM T004_StoreEOutA "
                                                   "WHERE StoreEOutA_No LIKE 'BOX-%'"))
            .toInt();
    };
    int before = 0;
    goals::measure(state, {.timesFloor = 2.0}, 30,
                   savefloor::documentSteps(
                       store, book.db, BillNumbers, hundredLines,
                       [&book](int n) { writeBillFloor(book.db, n); }, [&] { before = opened(); },
                       [&] {
                           if (opened() - before != Boxed) {
                               throw std::runtime_error(
                                   "the bill did not open a box of each loose goods");
                           }
                       }),
                   3);
}

// The list's first rows, read as the list window reads them (on demand, on the server from a
// cursor).
void billList(benchmark::State &state, const Book &book)
{
    goals::measure(state, {.belowMs = 300}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&book](int) {
                        benchbook::readFirstRows(
                            sql::callListProcedure(book.db, "P003_SalesBillAList",
                                                   {QDate(2022, 1, 1), QDate(2030, 12, 31),
                                                    QStringLiteral("0"), QString()}),
                            FirstRows, Bills);
                    }});
}

// The goods sales summary window with its gross profit over every goods and the whole
// 1,000,000 lines, to its first screen, beside the lines' amounts summed by goods over their
// one table.
void grossProfit(benchmark::State &state, const Book &book)
{
    const benchbook::MainConnectionTo main(book);
    const std::unique_ptr<QWidget> window = reportcase::make(QStringLiteral("M005_Goods_SOSUM"));
    reportcase::firstScreen(state, book, window.get(), QDate(2022, 1, 1), QDate(2030, 12, 31),
                            {.belowMs = 1000}, 5, [&book](int) {
                                benchbook::readRows(sql::exec(
                                    book.db, QStringLiteral("SELECT Goods_No, "
                                                            "SUM(SalesBillB_Amount) FROM "
                                                            "T003_SalesBillB GROUP BY Goods_No")));
                            });
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "SalesBill_save100LinesUnpacking20", billSave);
    benchbook::addGoal(book, "SalesBillList_firstRows", billList);
    benchbook::addGoal(book, "SalesOrderLinePicker_openLines",
                       benchbook::orderLinePicker({.procedure = "P020_SalesOrder_Lines",
                                                   .args = {QDate(2024, 1, 1), QDate(2024, 12, 31),
                                                            QStringLiteral("K001")},
                                                   .lineTable = "T003_SalesOrderB",
                                                   .lineKey = "SalesOrderB_ID",
                                                   .openLines = Orders * LinesPerOrder}));
    benchbook::addGoal(book, "GoodsSalesSummary_grossProfitAllGoods_firstScreen", grossProfit);
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv,
                          {.database = QLatin1String(BenchBook),
                           .fill = fill,
                           .registerFor = registerFor,
                           .setUp = reportcase::setUp});
}
