// Purchasing on a book of 1,000 goods, 100,000 receiving notes and 1,000 purchase orders of 10
// open lines each, made alike in a book of the embedded engine and in one of the PostgreSQL
// server that NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   QT_QPA_PLATFORM=offscreen NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432
//       build/bench/bench_purchasing   (one command line)
// Targets: a 100-line receiving note saved (header, cost rule per line, lines, price memory,
// stock movements, one transaction) within twice its floor on each engine, the median of 30
// saves beside the median of 30 bare transactions writing the same rows (savefloor.h; a missed
// goal fails the bench); the
// receiving-note list over every note, its first screen, under 300 ms; the order-line picker's
// 10,000 open lines under 300 ms, and its first screen (every order, the first lines) under
// 150 ms on the server.
#include "benchbook.h"
#include "core/documents/documentstore.h"
#include "core/session.h"
#include "purchasing/purchasingkinds.h"
#include "savefloor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;
using benchbook::twoDigits;

const char BenchBook[] = "Dbench_purchasing";
constexpr int Goods = 1000;
constexpr int Notes = 100000;
constexpr int Orders = 1000;
constexpr int LinesPerOrder = 10;
constexpr int FirstScreen = 50;
constexpr int PickerFirstScreen = 200; // the tick grids' first rows (GridRowReader)

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
};

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fill(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    sql::Transaction rows(db);
    run(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓'), (2, '分仓')");
    run(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, "
            "Supplier_SelsID) VALUES (1, 'B001', '供应商甲', 1), (2, 'B002', '供应商乙', 2)");
    run(db, numbers(Goods) +
                "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                "Goods_BarCode, Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) "
                "SELECT i, 'G' || i, '货品' || i, '个', '69' || i, 5, 8, '移动加权平均法', "
                "'指定销售价' FROM n");
    // 100 notes a day over 1,000 days (28 a month), without lines: the list reads headers only.
    run(db, numbers(Notes) +
                "INSERT INTO T002_ReceivingNoteA (ReceivingNoteA_ID, ReceivingNoteA_No, "
                "Supplier_NO, ReceivingNoteA_Date, Store_ID, ReceivingNoteA_SumQty, "
                "ReceivingNoteA_Amount, ReceivingNoteA_CHECK) SELECT i, 'RN-H' || i, "
                "CASE WHEN i % 2 = 0 THEN 'B001' ELSE 'B002' END, "
                "CAST(CAST(2022 + (i - 1) / 33600 AS TEXT) || '-' || " +
                twoDigits("1 + ((i - 1) / 2800) % 12") + " || '-' || " +
                twoDigits("1 + ((i - 1) / 100) % 28") +
                " AS {date}), "
                "1 + i % 2, 10, 50, i % 3 FROM n");
    run(db, numbers(Orders) +
                "INSERT INTO T002_PurchaseOrderA (PurchaseOrderA_ID, PurchaseOrderA_No, "
                "Supplier_NO, PurchaseOrderA_Date, PurchaseOrderA_Delivery, "
                "PurchaseOrderA_SumQty, PurchaseOrderA_Amount) SELECT i, 'PO-H' || i, 'B001', "
                "'2024-06-01', '2024-06-10', 100, 500 FROM n");
    run(db, numbers(Orders * LinesPerOrder) +
                "INSERT INTO T002_PurchaseOrderB (PurchaseOrderB_ID, PurchaseOrderB_No, "
                "Goods_No, PurchaseOrderB_Qty, PurchaseOrderB_dPrice, PurchaseOrderB_OPrice, "
                "PurchaseOrderB_Amount) SELECT i, 'PO-H' || (1 + (i - 1) / " +
                QString::number(LinesPerOrder) + "), 'G' || (1 + i % " + QString::number(Goods) +
                "), 10, 5, 5, 50 FROM n");
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
    qInfo("filled in %lld ms", timer.elapsed());
}

documents::DocumentDraft hundredLines(int round)
{
    documents::DocumentDraft d;
    d.header = {{"ReceivingNoteA_No", QStringLiteral("RN-B%1").arg(round)},
                {"ReceivingNoteA_Date", QStringLiteral("2024-06-15")},
                {"Supplier_NO", QStringLiteral("B001")},
                {"Store_ID", 1},
                {"ReceivingNoteA_Discount", 100},
                {"ReceivingNoteA_Note", QStringLiteral("收据")},
                {"ReceivingNoteA_PayDay", 30},
                {"ReceivingNoteA_Executive", QString()}};
    for (int i = 0; i < 100; ++i) {
        documents::DocumentLine l;
        l.goodsNo = QStringLiteral("G%1").arg(1 + (round * 100 + i) % Goods);
        l.qty = 10;
        l.price = 6;
        l.dprice = 6;
        l.amount = 60;
        d.lines.append(l);
    }
    return d;
}

// The rows a 100-line note writes, in one bare transaction with one statement per table: its
// header and lines, the goods' costs, what the note did to each cost, the 100 movements and
// the supplier's price memory of the 100 goods. The movements and the price memory name goods
// the book does not have, the costs are written as they stand, so that nothing moves.
void writeNoteFloor(const QSqlDatabase &db, int round)
{
    using savefloor::nextFree;
    const QString number = QStringLiteral("FL-N%1").arg(round);
    const qint64 noteId = nextFree(db, "T002_ReceivingNoteA", "ReceivingNoteA_ID");
    const qint64 lineId = nextFree(db, "T002_ReceivingNoteB", "ReceivingNoteB_ID");
    QStringList goods;
    QList<QVariantList> lines;
    QList<QVariantList> ledger;
    QList<QVariantList> costs;
    QVariantList costUpdate;
    QStringList when;
    for (int i = 0; i < 100; ++i) {
        const int goodsId = 1 + (round * 100 + i) % Goods;
        goods.append(QStringLiteral("FL%1").arg(i));
        lines.append(
            {lineId + i, number, goods.constLast(), 0, 10, 100, 6, 6, 60, QString(), QString()});
        ledger.append(
            savefloor::ledgerRow("ReceivingNote", lineId + i, number, 1, goods.constLast(), 10, 6));
        costs.append({"FloorNote", number, goodsId, 0, 5, 5});
        when.append(QStringLiteral("WHEN ? THEN Goods_Cost"));
        costUpdate.append(goodsId);
    }
    sql::Transaction transaction(db);
    sql::insertRows(db, "T002_ReceivingNoteA",
                    {"ReceivingNoteA_ID", "ReceivingNoteA_No", "ReceivingNoteA_Date", "Supplier_NO",
                     "Store_ID", "ReceivingNoteA_Discount", "ReceivingNoteA_Note",
                     "ReceivingNoteA_PayDay", "ReceivingNoteA_Executive", "ReceivingNoteA_SumQty",
                     "ReceivingNoteA_Amount", "ReceivingNoteA_CHECK", "Upd_User", "Upd_Date"},
                    {{noteId, number, QDate(2024, 6, 15), "B001", 1, 100, "收据", 30, QString(),
                      1000, 6000, 0, "bench", QDateTime::currentDateTime()}});
    sql::insertRows(db, "T002_ReceivingNoteB",
                    {"ReceivingNoteB_ID", "ReceivingNoteB_No", "Goods_No", "PurchaseOrderB_ID",
                     "ReceivingNoteB_Qty", "ReceivingNoteB_Discount", "ReceivingNoteB_DPrice",
                     "ReceivingNoteB_OPrice", "ReceivingNoteB_Amount", "ReceivingNoteB_nos",
                     "ReceivingNoteB_Remark"},
                    lines);
    sql::exec(db,
              QStringLiteral("UPDATE T001_Goods SET Goods_Cost = CASE Goods_ID %1 END "
                             "WHERE Goods_ID IN (%2)")
                  .arg(when.join(u' '), QStringList(costUpdate.size(), "?").join(u',')),
              costUpdate + costUpdate);
    sql::insertRows(db, "T005_DocumentCost",
                    {"Cost_Kind", "Cost_No", "Goods_ID", "Cost_Seq", "Cost_Before", "Cost_After"},
                    costs);
    savefloor::writeLedger(db, ledger);
    savefloor::writePriceMemory(db, "B001", goods, 6);
    transaction.commit();
}

// The 100-line note, each line's cost averaged, beside its floor.
void measureNoteSave(benchmark::State &state, const Book &book)
{
    documents::DocumentStore store(purchasing::receivingNote(), book.db);
    static int next = 0; // the case runs again for its timing: numbers never repeat
    savefloor::measure(state, "ReceivingNote_save100Lines/" + book.name.toStdString(), 30, 2.0,
                       savefloor::documentSteps(store, next, hundredLines,
                                                [&book](int n) { writeNoteFloor(book.db, n); }));
}

void registerFor(const Book &book)
{
    const auto add = [&](const char *name, auto body) {
        const std::string full = (QLatin1String(name) + u'/' + book.name).toStdString();
        return benchmark::RegisterBenchmark(full.c_str(), body);
    };
    add("ReceivingNote_save100Lines",
        [book](benchmark::State &state) {
            for (auto _ : state) {
                measureNoteSave(state, book);
            }
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    add("ReceivingNoteList_firstScreen", [book](benchmark::State &state) {
        for (auto _ : state) {
            QSqlQuery rows = sql::callListProcedure(
                book.db, "P002_ReceivingNoteAList",
                {QDate(2022, 1, 1), QDate(2030, 12, 31), QStringLiteral("0"), QString()});
            benchbook::readFirstScreen(state, std::move(rows), FirstScreen);
        }
    })->Unit(benchmark::kMillisecond);
    // What the picker reads before it shows: every order, and its first screen of lines.
    add("PurchaseOrderLinePicker_firstScreen", [book](benchmark::State &state) {
        const QVariantList args{QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("B001")};
        for (auto _ : state) {
            QSqlQuery orders = sql::callProcedure(book.db, "P020_PurchaseOrder_Heads", args);
            int heads = 0;
            while (orders.next()) {
                benchmark::DoNotOptimize(orders.value(0));
                ++heads;
            }
            QSqlQuery rows = sql::callListProcedure(book.db, "P020_PurchaseOrder_Lines", args);
            int n = 0;
            while (n < PickerFirstScreen && rows.next()) {
                benchmark::DoNotOptimize(rows.value(8));
                ++n;
            }
            state.counters["orders"] = heads;
            state.counters["rows"] = n;
        }
    })->Unit(benchmark::kMillisecond);
    add("PurchaseOrderLinePicker_openLines", [book](benchmark::State &state) {
        for (auto _ : state) {
            QSqlQuery rows = sql::callProcedure(
                book.db, "P020_PurchaseOrder_Lines",
                {QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("B001")});
            benchbook::readAll(state, std::move(rows));
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    session().currentUserName = QStringLiteral("bench");
    const int ran = benchbook::runOnBothEngines<Book>(
        argc, argv, QLatin1String(BenchBook),
        [](const QString &name, const QSqlDatabase &db) {
            fill(db);
            return Book{name, db};
        },
        registerFor);
    return ran != 0 || savefloor::missed() ? 1 : 0;
}
