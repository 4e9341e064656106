// Purchasing on a book of a shop's shape: 1,000 goods, 100,000 receiving notes of 10 lines
// each (1,000,000 lines, most typed in and one in twenty from a received order; the goods G1 on
// one line in ten, 100,000 movements) and 1,000 purchase orders of 10 open lines each, made
// alike in a book of the embedded engine and in one of the PostgreSQL server that
// NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_purchasing
// Goals, each a goal line of medians beside the floor of the same run (goals::measure; a
// failed or missed case fails the bench): a 100-line receiving note saved (header, cost rule
// per line, lines, price memory, stock movements, one transaction) within twice its floor, one
// bare transaction writing the same rows (savefloor.h); a change of a note of G1 with 10,000 of
// G1's movements after it under 2 s, and of its first note, with some 100,000 after it, under
// 20 s, each beside that floor (every later movement of G1 walked again and written); the
// receiving-note list's first rows,
// read as the list window reads them, under 300 ms; the order-line picker's first rows (every
// order, the first lines) and its 10,000 open lines each under 150 ms.
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/documents/documentstore.h"
#include "purchasing/purchasingkinds.h"
#include "savefloor.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

using benchbook::numbers;
using benchbook::twoDigits;

const char BenchBook[] = "Dbench_purchasing";
constexpr int Goods = 1000;
const int Notes = benchbook::scaled(100000);
constexpr int LinesPerNote = 10;
constexpr int Orders = 1000; // open, of 2024
constexpr int LinesPerOrder = 10;
constexpr int FromOrder = 20; // one note line in twenty was copied from an order line
// As many order lines as note lines were copied.
const int ReceivedOrders = std::max(1, (Notes * LinesPerNote) / (FromOrder * LinesPerOrder));
constexpr int FirstRows = 50;
constexpr int PickerFirstRows = 200; // the tick grids' first rows (GridRowReader)

using benchbook::Book;

// The receiving notes the cases write: the saved ones and their floors'.
const QString SavedPrefix = QStringLiteral("RN-B");
const QString FloorPrefix = QStringLiteral("FL-N");
const savefloor::Numbers NoteNumbers{QStringLiteral("T002_ReceivingNoteA"),
                                     QStringLiteral("ReceivingNoteA_No"),
                                     {SavedPrefix, FloorPrefix}};

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    run(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓'), (2, '分仓')");
    run(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, "
            "Supplier_SelsID) VALUES (1, 'B001', '供应商甲', 1), (2, 'B002', '供应商乙', 2)");
    run(db, numbers(Goods) +
                "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                "Goods_BarCode, Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) "
                "SELECT i, 'G' || i, '货品' || i, '个', '69' || i, 5, 8, '移动加权平均法', "
                "'指定销售价' FROM n");
    // 100 notes a day over 1,000 days (28 a month).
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
    // Most lines typed in; one in twenty copied from a line of an order received in full.
    const QString orderLines = QString::number(Orders * LinesPerOrder);
    run(db,
        numbers(Notes * LinesPerNote) +
            "INSERT INTO T002_ReceivingNoteB (ReceivingNoteB_ID, ReceivingNoteB_No, Goods_No, "
            "PurchaseOrderB_ID, ReceivingNoteB_Qty, ReceivingNoteB_DPrice, "
            "ReceivingNoteB_OPrice, ReceivingNoteB_Amount) SELECT i, 'RN-H' || (1 + (i - 1) / " +
            QString::number(LinesPerNote) +
            "), CASE WHEN i % 10 = 1 THEN 'G1' ELSE 'G' || (1 + i % " + QString::number(Goods) +
            ") END, CASE WHEN i % " + QString::number(FromOrder) + " = 0 THEN " + orderLines +
            " + i / " + QString::number(FromOrder) + " ELSE 0 END, 1, 5, 5, 5 FROM n");
    // The orders the copied lines came from, of 2023, received.
    run(db, numbers(ReceivedOrders) +
                "INSERT INTO T002_PurchaseOrderA (PurchaseOrderA_ID, PurchaseOrderA_No, "
                "Supplier_NO, PurchaseOrderA_Date, PurchaseOrderA_Delivery, "
                "PurchaseOrderA_SumQty, PurchaseOrderA_Amount) SELECT " +
                QString::number(Orders) +
                " + i, 'PO-D' || i, 'B001', '2023-03-01', '2023-03-10', 10, 50 FROM n");
    run(db, numbers(ReceivedOrders * LinesPerOrder) +
                "INSERT INTO T002_PurchaseOrderB (PurchaseOrderB_ID, PurchaseOrderB_No, "
                "Goods_No, PurchaseOrderB_Qty, PurchaseOrderB_dPrice, PurchaseOrderB_OPrice, "
                "PurchaseOrderB_Amount) SELECT " +
                orderLines + " + i, 'PO-D' || (1 + (i - 1) / " + QString::number(LinesPerOrder) +
                "), 'G' || (1 + i % " + QString::number(Goods) + "), 1, 5, 5, 5 FROM n");
    rows.commit();
    stock::rebuildLedger(db);
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

documents::DocumentDraft hundredLines(int round)
{
    documents::DocumentDraft d;
    d.header = {{"ReceivingNoteA_No", SavedPrefix + QString::number(round)},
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
    const QString number = FloorPrefix + QString::number(round);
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
        costs.append({"FloorNote", number, goodsId, -(qint64(round) * 100 + i + 1), 5, 5});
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
void noteSave(benchmark::State &state, const Book &book)
{
    documents::DocumentStore store(purchasing::receivingNote(), book.db);
    goals::measure(state, {.timesFloor = 2.0}, 30,
                   savefloor::documentSteps(store, book.db, NoteNumbers, hundredLines,
                                            [&book](int n) { writeNoteFloor(book.db, n); }),
                   3);
}

// A change of a receiving note of G1 with `later` of G1's movements after its place (its first
// note, some 100,000; or one with 10,000 after it): its G1 line's price moved each round, so
// that every later movement of G1 (and of the note's other goods) is walked again and written,
// beside the floor of a note's save.
void changeOfThePast(benchmark::State &state, const Book &book, int later)
{
    // The note not audited (a third of them are) at or before the place `later` of G1's
    // movements from the last.
    const QString placed = QStringLiteral(
        "T005_StockLedger l JOIN T005_DocumentPlace p ON p.Place_Kind = l.Ledger_Kind AND "
        "p.Place_No = l.Ledger_No AND p.Place_Line = 0 WHERE l.Goods_No = 'G1'");
    const qint64 place =
        sql::scalar(book.db,
                    QStringLiteral("SELECT p.Place_Seq FROM %1 ORDER BY p.Place_Seq DESC LIMIT 1 "
                                   "OFFSET ?")
                        .arg(placed),
                    {std::min(later, Notes * LinesPerNote / 10 - 1)})
            .toLongLong();
    const QString number =
        sql::scalar(book.db,
                    QStringLiteral("SELECT l.Ledger_No FROM %1 AND l.Ledger_Kind = 'ReceivingNote' "
                                   "AND p.Place_Seq <= ? AND EXISTS (SELECT 1 FROM "
                                   "T002_ReceivingNoteA a WHERE a.ReceivingNoteA_No = l.Ledger_No "
                                   "AND a.ReceivingNoteA_CHECK = 0) ORDER BY p.Place_Seq DESC "
                                   "LIMIT 1")
                        .arg(placed),
                    {place})
            .toString();
    const qint64 id = sql::scalar(book.db,
                                  QStringLiteral("SELECT ReceivingNoteA_ID FROM "
                                                 "T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?"),
                                  {number})
                          .toLongLong();
    const qint64 after =
        sql::scalar(book.db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 AND p.Place_Seq > (SELECT Place_Seq "
                                   "FROM T005_DocumentPlace WHERE Place_Kind = 'ReceivingNote' "
                                   "AND Place_No = ? AND Place_Line = 0)")
                        .arg(placed),
                    {number})
            .toLongLong();
    goals::expectRows(after + 3, std::min<long long>(later, Notes * LinesPerNote / 10 - 1),
                      "later movements of G1");
    documents::DocumentDraft draft;
    draft.header = {{"ReceivingNoteA_No", number},
                    {"ReceivingNoteA_Date", QStringLiteral("2022-01-01")},
                    {"Supplier_NO", QStringLiteral("B002")},
                    {"Store_ID", 2},
                    {"ReceivingNoteA_Discount", 100},
                    {"ReceivingNoteA_Note", QStringLiteral("收据")},
                    {"ReceivingNoteA_PayDay", 30},
                    {"ReceivingNoteA_Executive", QString()}};
    QSqlQuery lines = sql::exec(book.db,
                                QStringLiteral("SELECT Goods_No, ReceivingNoteB_Qty FROM "
                                               "T002_ReceivingNoteB WHERE ReceivingNoteB_No = ? "
                                               "ORDER BY ReceivingNoteB_ID"),
                                {number});
    while (lines.next()) {
        documents::DocumentLine l;
        l.goodsNo = lines.value(0).toString();
        l.qty = lines.value(1).toDouble();
        draft.lines.append(l);
    }
    documents::DocumentStore store(purchasing::receivingNote(), book.db);
    int floor = NoteNumbers.nextRound(book.db);
    // G1's price moved to the other of 5 and 6 each round, from what the note holds (a book
    // kept from an earlier run holds that run's last).
    double price = sql::scalar(book.db,
                               QStringLiteral("SELECT ReceivingNoteB_DPrice FROM "
                                              "T002_ReceivingNoteB WHERE ReceivingNoteB_No = ? "
                                              "AND Goods_No = 'G1'"),
                               {number})
                       .toDouble();
    goals::measure(state, {.belowMs = later >= 100000 ? 20000.0 : 2000.0}, 5,
                   {.floor = [&](int) { writeNoteFloor(book.db, floor++); },
                    .work =
                        [&](int) {
                            price = price == 6 ? 5 : 6;
                            for (documents::DocumentLine &l : draft.lines) {
                                l.price = l.dprice = l.goodsNo == QLatin1String("G1") ? price : 5;
                                l.amount = l.qty * l.price;
                            }
                            const documents::SaveResult saved = store.change(id, draft);
                            if (!saved.saved()) {
                                throw std::runtime_error(saved.refusal->message.toStdString());
                            }
                        }},
                   1);
}

// The list's first rows, read as the list window reads them (on demand, on the server from a
// cursor).
void noteList(benchmark::State &state, const Book &book)
{
    goals::measure(state, {.belowMs = 300}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&book](int) {
                        benchbook::readFirstRows(
                            sql::callListProcedure(book.db, "P002_ReceivingNoteAList",
                                                   {QDate(2022, 1, 1), QDate(2030, 12, 31),
                                                    QStringLiteral("0"), QString()}),
                            FirstRows, Notes);
                    }});
}

const QVariantList PickerArgs{QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("B001")};

// What the picker reads before it shows: every order, and the first rows of its lines.
void orderLinePickerFirstRows(benchmark::State &state, const Book &book)
{
    goals::measure(state, {.belowMs = 150}, 20,
                   {.floor = goals::roundTrip(book.db), .work = [&book](int) {
                        benchbook::readRows(
                            sql::callProcedure(book.db, "P020_PurchaseOrder_Heads", PickerArgs));
                        benchbook::readFirstRows(
                            sql::callListProcedure(book.db, "P020_PurchaseOrder_Lines", PickerArgs),
                            PickerFirstRows, Orders * LinesPerOrder);
                    }});
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "ReceivingNote_save100Lines", noteSave);
    benchbook::addGoal(
        book, "ReceivingNote_changeUnder10000Later",
        [](benchmark::State &state, const Book &b) { changeOfThePast(state, b, 10000); });
    benchbook::addGoal(
        book, "ReceivingNote_changeUnder100000Later",
        [](benchmark::State &state, const Book &b) { changeOfThePast(state, b, 100000); });
    benchbook::addGoal(book, "ReceivingNoteList_firstRows", noteList);
    benchbook::addGoal(book, "PurchaseOrderLinePicker_firstRows", orderLinePickerFirstRows);
    benchbook::addGoal(book, "PurchaseOrderLinePicker_openLines",
                       benchbook::orderLinePicker({.procedure = "P020_PurchaseOrder_Lines",
                                                   .args = PickerArgs,
                                                   .lineTable = "T002_PurchaseOrderB",
                                                   .lineKey = "PurchaseOrderB_ID",
                                                   .openLines = Orders * LinesPerOrder}));
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv, {QLatin1String(BenchBook), fill, registerFor});
}
